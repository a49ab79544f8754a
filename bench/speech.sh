#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon speech and a recording are heard (bench/speech.cpp), from a
# Release build with the benchmarks: `bench/speech.sh [starts] [rounds]`.
# Each start has its own PulseAudio and speech-dispatcher, so the first
# sentence of a run is measured once per start.
set -euo pipefail
source="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${BENCH_BUILD:-$source/build-bench}
starts=${1:-5}
rounds=${2:-10}
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_BENCH=ON -DMELVARO_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target bench_speech >/dev/null
for ((start = 1; start <= starts; start++)); do
    echo "start $start"
    "$build/bench/bench_speech" "$rounds"
done
