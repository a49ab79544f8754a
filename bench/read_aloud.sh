#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon a page read aloud is heard (bench/read_aloud.cpp), from a Release
# build with the benchmarks: `bench/read_aloud.sh [starts] [rounds]`. Each
# start has its own PulseAudio and speech-dispatcher.
set -euo pipefail
source="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${BENCH_BUILD:-$source/build-bench}
starts=${1:-3}
rounds=${2:-10}
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_BENCH=ON -DMELVARO_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target bench_read_aloud >/dev/null
for ((start = 1; start <= starts; start++)); do
    echo "start $start"
    MELVARO_BENCH_ROUNDS=$rounds "$build/bench/bench_read_aloud" -silent
done
