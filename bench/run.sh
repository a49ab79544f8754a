#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its benchmarks (Release) and measures the program
# side by side with the bare Qt floor program, in one run:
#   - start-up to the first paint of the title screen, on Xvfb (watched from
#     outside) and offscreen: medians of interleaved rounds;
#   - callgrind instructions to the first paint (offscreen);
#   - peak memory (VmHWM) after start-up;
#   - idle CPU on the title screen and on Stage A with its blinking caret
#     and the session clock running;
#   - the time of every handler along a whole offscreen road;
#   - first paint and a page turn at 1920 x 1080, 2560 x 1440 and
#     3840 x 2160, and a drag frame at 3840 x 2160 (bench/displays.sh).
#
#   bench/run.sh [ROUNDS]        (default 20)
#
# BENCH_BUILD (build folder, default build-bench in the source folder),
# BENCH_DISPLAY (Xvfb display, default :50), BENCH_IDLE_SECONDS (default 20).
set -euo pipefail
# shellcheck source=../scripts/setup.sh
source "$(dirname "$0")/../scripts/setup.sh"

# Without a session bus libdbus forks a failing dbus-launch at start-up.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    melvaro_install "${MELVARO_PACKAGES[@]}" "${MELVARO_TEST_PACKAGES[@]}" "${MELVARO_BENCH_PACKAGES[@]}"
    exec dbus-run-session -- "$0" "$@"
fi

rounds=${1:-20}
build=${BENCH_BUILD:-$MELVARO_SOURCE/build-bench}
display=${BENCH_DISPLAY:-:50}
idle=${BENCH_IDLE_SECONDS:-20}

cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target Melvaro2 melvaro_floor bench_xstart bench_firstpaint_program \
    bench_firstpaint_floor bench_handlers >/dev/null

program=$build/Melvaro2
floor=$build/bench/melvaro_floor
watch=$build/bench/bench_xstart
offscreen="offscreen:configfile=$MELVARO_SOURCE/tests/offscreen.json"
results=$build/bench-results.txt
: >"$results"

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
done
if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb could not start on $display (in use?): set BENCH_DISPLAY" >&2
    exit 1
fi

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
record() { echo "$1 $2" >>"$results"; }
values() { awk -v key="$1" '$1 == key { print $2 }' "$results"; }

xvfb_start() {
    local line
    line=$(QT_QPA_PLATFORM=xcb "$watch" -- "$1" 2>/dev/null)
    record "xvfb_ms_$2" "$(field first_paint_ms <<<"$line")"
    record "xvfb_kib_$2" "$(field vmhwm_kib <<<"$line")"
}

offscreen_start() {
    local line
    line=$(QT_QPA_PLATFORM=$offscreen "$watch" --exit -- "$1" 2>/dev/null | tr '\n' ' ')
    record "off_ms_$2" "$(field first_paint_ms <<<"$line")"
    record "off_kib_$2" "$(field vmhwm_kib <<<"$line")"
}

echo "Start-up: $rounds interleaved rounds (Xvfb $display and offscreen)..."
for round in $(seq "$rounds"); do
    # The order alternates so that neither side always runs on a warmer cache.
    if [ $((round % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
    for who in $order; do
        if [ "$who" = floor ]; then
            xvfb_start "$floor" floor
            offscreen_start "$build/bench/bench_firstpaint_floor" floor
        else
            xvfb_start "$program" program
            offscreen_start "$build/bench/bench_firstpaint_program" program
        fi
    done
done
paste <(values xvfb_ms_program) <(values xvfb_ms_floor) | awk '{ print $1 / $2 }' | sed 's/^/xvfb_pair /' >>"$results"
paste <(values off_ms_program) <(values off_ms_floor) | awk '{ print $1 / $2 }' | sed 's/^/off_pair /' >>"$results"

echo "Instructions to the first paint (callgrind, offscreen)..."
instructions() {
    QT_QPA_PLATFORM=$offscreen valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$2" "$1" 2>&1 \
        | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
record ir_floor "$(instructions "$build/bench/bench_firstpaint_floor" floor)"
record ir_program "$(instructions "$build/bench/bench_firstpaint_program" program)"

echo "Idle CPU, ${idle} s each..."
idle_run() {
    local line
    line=$(QT_QPA_PLATFORM=xcb "$watch" --idle "$idle" ${3:+--then "$3"} -- "$1" 2>/dev/null)
    record "idle_$2" "$(field idle_ms_per_min <<<"$line")"
    record "idle_fine_$2" "$(field idle_sched_ms_per_min <<<"$line")"
}
# Title -> instructions -> practice -> Stage A, whose answer field holds the
# focus with a blinking caret while the session clock runs.
to_stage_a='xdotool mousemove 544 392 click 1 && sleep 0.3 &&
    xdotool mousemove 488 456 click 1 && sleep 0.3 &&
    xdotool mousemove 475 544 click 1 && sleep 0.5 &&
    import -window root -crop 1x1+2+2 -depth 8 txt:- | grep -qi "#FFE8FF"'
idle_run "$floor" floor
idle_run "$program" title
idle_run "$program" stage "$to_stage_a"

one() { values "$1" | median; }
ms_program=$(one xvfb_ms_program)
ms_floor=$(one xvfb_ms_floor)
off_program=$(one off_ms_program)
off_floor=$(one off_ms_floor)
ir_program=$(one ir_program)
ir_floor=$(one ir_floor)
kib_program=$(one xvfb_kib_program)
kib_floor=$(one xvfb_kib_floor)
okib_program=$(one off_kib_program)
okib_floor=$(one off_kib_floor)
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo
printf '%-44s %12s %12s %8s %s\n' "" program floor ratio goal
printf '%-44s %12s %12s %8s %s\n' "first paint on Xvfb, median ms" "$ms_program" "$ms_floor" \
    "$(values xvfb_pair | median | xargs printf '%.2f')" "<= 1.25 (paired median)"
printf '%-44s %12s %12s %8s %s\n' "first paint offscreen, median ms" "$off_program" "$off_floor" \
    "$(values off_pair | median | xargs printf '%.2f')" "(paired median)"
printf '%-44s %12s %12s %8s %s\n' "instructions to first paint (callgrind)" "$ir_program" "$ir_floor" \
    "$(ratio "$ir_program" "$ir_floor")" "<= 4"
printf '%-44s %12s %12s %8s %s\n' "peak RSS after start-up on Xvfb, MiB" "$(mib "$kib_program")" "$(mib "$kib_floor")" \
    "$(ratio "$kib_program" "$kib_floor")" "<= 1.25"
printf '%-44s %12s %12s %8s %s\n' "peak RSS after start-up offscreen, MiB" "$(mib "$okib_program")" "$(mib "$okib_floor")" \
    "$(ratio "$okib_program" "$okib_floor")" ""
printf '%-44s %12s %12s %8s %s\n' "idle CPU, title screen, ms/min" "$(one idle_title)" "$(one idle_floor)" "" \
    "<= 20 (per-thread run time: $(one idle_fine_title))"
printf '%-44s %12s %12s %8s %s\n' "idle CPU, Stage A with caret and clock, ms/min" "$(one idle_stage)" "" "" \
    "<= 150 (per-thread run time: $(one idle_fine_stage))"
handlers=$(QT_QPA_PLATFORM="$offscreen" "$build/bench/bench_handlers" 2>/dev/null | grep ': handlers:')
while IFS= read -r line; do
    printf '%-44s %s\n' "handler cost along a whole road (offscreen)" "$line; goal: slowest < 2 ms"
done <<<"$handlers"
echo "$handlers" >>"$results"
echo
echo "Raw figures: $results"

# The large displays, each on an Xvfb of its own size on the same display number.
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
echo
"$MELVARO_SOURCE/bench/displays.sh" "$rounds"
