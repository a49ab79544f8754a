#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on large displays, side by side with the bare Qt floor programs
# of the same size, each on its own Xvfb of that size, watched from outside:
#   - start-up to the first paint of the title screen (bench_xstart);
#   - a page turn: the title screen's "Beginnen" clicked through XTEST, from
#     the release of the button to the last pixel of the instructions screen
#     landing on the X server (bench_pageturn, through DAMAGE); the floor
#     turns between two full-screen pages of the same size;
#   - on the largest display, a drag frame: a pointer move while a tile of
#     Stage B is dragged, from the move to the last change it brings on the
#     X server (bench_drag: damage, or the pointer's shape); the floor drags
#     a rectangle of a tile's size with the pointer.
# Every round starts each program afresh; the order alternates. At the end
# every goal is checked on the paired medians.
#
#   bench/displays.sh [ROUNDS]   (default 20; bench/run.sh runs it too)
#
# BENCH_BUILD, BENCH_DISPLAY as for bench/run.sh; BENCH_SIZES (default
# "1920x1080 2560x1440 3840x2160"); BENCH_DRAG_SIZE (default 3840x2160).
set -euo pipefail
source "$(dirname "$0")/../scripts/setup.sh"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    melvaro_install "${MELVARO_PACKAGES[@]}" "${MELVARO_TEST_PACKAGES[@]}" "${MELVARO_BENCH_PACKAGES[@]}"
    exec dbus-run-session -- "$0" "$@"
fi

rounds=${1:-20}
build=${BENCH_BUILD:-$MELVARO_SOURCE/build-bench}
display=${BENCH_DISPLAY:-:50}
sizes=${BENCH_SIZES:-1920x1080 2560x1440 3840x2160}
drag_size=${BENCH_DRAG_SIZE:-3840x2160}

cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target Melvaro2 melvaro_floor bench_xstart melvaro_pageturn_floor \
    bench_pageturn bench_stageb_program melvaro_drag_floor bench_drag >/dev/null

program=$build/Melvaro2
floor=$build/bench/melvaro_floor
turning_floor=$build/bench/melvaro_pageturn_floor
dragging_program=$build/bench/bench_stageb_program
dragging_floor=$build/bench/melvaro_drag_floor
results=$build/bench-displays.txt
: >"$results"

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
export DISPLAY=$display
xvfb_pid=
xvfb_down() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
}
cleanup() {
    xvfb_down
    rm -rf "$work"
}
trap cleanup EXIT

xvfb_up() {
    Xvfb "$display" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb could not start on $display (in use?): set BENCH_DISPLAY" >&2
    exit 1
}

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
record() { echo "$1 $2" >>"$results"; }
values() { awk -v key="$1" '$1 == key { print $2 }' "$results"; }
one() { values "$1" | median; }
pairs() { paste <(values "$1") <(values "$2") | awk '{ print $1 / $2 }' | median | xargs printf '%.2f'; }

# The display pixel in the middle of a design pixel, as the program maps it:
# s = min(W / 1024, H / 768), the design area centred.
on_display() {
    awk -v size="$1" -v x="$2" -v y="$3" 'BEGIN {
        split(size, d, "x"); s = d[1] / 1024 < d[2] / 768 ? d[1] / 1024 : d[2] / 768
        left = int((d[1] - int(s * 1024 + 0.5)) / 2); top = int((d[2] - int(s * 768 + 0.5)) / 2)
        printf "%d,%d", left + int(s * (x + 0.5)), top + int(s * (y + 0.5)) }'
}

for size in $sizes; do
    echo "$size: $rounds interleaved rounds of first paint and page turn (Xvfb $display)..."
    xvfb_up "$size"
    # "Beginnen" on the title screen: 496, 376, 97 x 33 in design pixels.
    beginnen=$(on_display "$size" 544 392)
    middle=$(awk -v size="$size" 'BEGIN { split(size, d, "x"); printf "%d,%d", d[1] / 2, d[2] / 2 }')
    for round in $(seq "$rounds"); do
        if [ $((round % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
        for who in $order; do
            if [ "$who" = floor ]; then
                record "paint_floor_$size" "$(QT_QPA_PLATFORM=xcb "$build/bench/bench_xstart" -- "$floor" \
                    2>/dev/null | field first_paint_ms)"
                record "turn_floor_$size" "$(QT_QPA_PLATFORM=xcb "$build/bench/bench_pageturn" --at "$middle" \
                    -- "$turning_floor" 2>/dev/null | field turn_ms)"
            else
                record "paint_program_$size" "$(QT_QPA_PLATFORM=xcb "$build/bench/bench_xstart" -- "$program" \
                    2>/dev/null | field first_paint_ms)"
                record "turn_program_$size" "$(QT_QPA_PLATFORM=xcb "$build/bench/bench_pageturn" --at "$beginnen" \
                    -- "$program" 2>/dev/null | field turn_ms)"
            fi
        done
    done
    if [ "$size" = "$drag_size" ]; then
        echo "$size: $rounds interleaved rounds of a drag across Stage B..."
        # From the tile "Pessimismus" (448, 544, 105 x 26) straight up across
        # the gaps, 8 design pixels a move, the pointer's shape changing as
        # it enters and leaves them.
        tile=$(on_display "$size" 470 557)
        step=$(awk -v size="$size" 'BEGIN { split(size, d, "x"); s = d[1] / 1024 < d[2] / 768 ? d[1] / 1024 : d[2] / 768
            printf "0,%d", -int(8 * s + 0.5) }')
        for round in $(seq "$rounds"); do
            if [ $((round % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
            for who in $order; do
                if [ "$who" = floor ]; then dragged=$dragging_floor; else dragged=$dragging_program; fi
                record "drag_${who}_$size" "$(QT_QPA_PLATFORM=xcb "$build/bench/bench_drag" --colour E6FFCC \
                    --from "$tile" --step "$step" --moves 56 -- "$dragged" 2>/dev/null | field frame_ms)"
            done
        done
    fi
    xvfb_down
done

echo
printf '%-44s %12s %12s %8s %s\n' "" program floor ratio goal
unmet=()
# A goal: the figure, its limit, what it is.
goal() { awk -v v="$1" -v limit="$2" 'BEGIN { exit !(v != "" && v <= limit) }' || unmet+=("$3"); }
for size in $sizes; do
    paint=$(pairs "paint_program_$size" "paint_floor_$size")
    turn=$(pairs "turn_program_$size" "turn_floor_$size")
    printf '%-44s %12s %12s %8s %s\n' "first paint at $size, median ms" "$(one "paint_program_$size")" \
        "$(one "paint_floor_$size")" "$paint" "<= 1.25 (paired median)"
    printf '%-44s %12s %12s %8s %s\n' "page turn at $size, median ms" "$(one "turn_program_$size")" \
        "$(one "turn_floor_$size")" "$turn" "<= 1.5 (paired median)$([ "$size" = 3840x2160 ] && echo '; program under 16.7 ms')"
    goal "$paint" 1.25 "first paint at $size"
    goal "$turn" 1.5 "page turn at $size against the floor"
    # One frame of a 60 Hz display, on the largest display.
    [ "$size" = 3840x2160 ] && goal "$(one "turn_program_$size")" 16.69 "page turn at $size within a frame"
    if [ "$size" = "$drag_size" ]; then
        drag=$(pairs "drag_program_$size" "drag_floor_$size")
        printf '%-44s %12s %12s %8s %s\n' "drag frame at $size, median ms" "$(one "drag_program_$size")" \
            "$(one "drag_floor_$size")" "$drag" "<= 1.5 (paired median); program under 8 ms"
        goal "$drag" 1.5 "drag frame at $size against the floor"
        goal "$(one "drag_program_$size")" 7.99 "drag frame at $size under 8 ms"
    fi
done
echo
if [ ${#unmet[@]} -eq 0 ]; then
    echo "Every goal met."
else
    printf 'Goal not met: %s\n' "${unmet[@]}"
fi
echo "Raw figures: $results"
