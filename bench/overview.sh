#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's side over 200 and over 2,000 runs (a large school's year),
# and over those 2,000 with 16 hostile records of nearly 4 MB among them:
# the time to make the table and the overview (with the page of the kinds
# of mistake), and the peak memory, from a Release build, and the time the
# runs took to sort their wrong answers into their kinds; and over 2,000
# runs of an older version, whose wrong answers the teacher's side sorts. The goal: 2,000 runs in under 1 second and 64 MiB, with
# or without the hostile records.
#
#   bench/overview.sh        BENCH_BUILD: build folder (default build-bench)
set -euo pipefail
# shellcheck source=../scripts/setup.sh
source "$(dirname "$0")/../scripts/setup.sh"
melvaro_install "${MELVARO_PACKAGES[@]}" "${MELVARO_BENCH_PACKAGES[@]}"
build=${BENCH_BUILD:-$MELVARO_SOURCE/build-bench}
cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target bench_overview >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for runs in 200 2000; do
    echo "$runs runs: $("$build/bench/bench_overview" make "$work/$runs" "$runs")"
    # Once to warm the file cache, then measured.
    "$build/bench/bench_overview" read "$work/$runs" >/dev/null
    echo "$runs runs: $("$build/bench/bench_overview" read "$work/$runs" | tail -n 1)"
done
# The same runs as an older version wrote them, without kinds.
"$build/bench/bench_overview" older "$work/older" 2000 >/dev/null
"$build/bench/bench_overview" read "$work/older" >/dev/null
echo "2000 runs of an older version, sorted as they are read: $("$build/bench/bench_overview" read "$work/older" | tail -n 1)"
"$build/bench/bench_overview" hostile "$work/2000" 16
"$build/bench/bench_overview" read "$work/2000" >/dev/null 2>&1 || true
echo "2000 runs and 16 hostile records: $("$build/bench/bench_overview" read "$work/2000" 2>/dev/null | tail -n 1)"
