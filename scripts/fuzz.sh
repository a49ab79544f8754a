#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The parsers under libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own built with
# clang (the test build uses g++):
#
#   scripts/fuzz.sh build FOLDER                 configure and build the harnesses
#   scripts/fuzz.sh run FOLDER HARNESS SECONDS   run one of them for so long
#
# HARNESS is fuzz_set_format, fuzz_run_record, fuzz_settings, fuzz_word_box,
# fuzz_word_list, fuzz_h5p_content, fuzz_wave_file or fuzz_learning_words. A run starts
# from the committed seeds (tests/fuzz/corpus/HARNESS; the example sets of
# uebungen/ too for the set format) and the inputs earlier runs in FOLDER
# found; it fails on the first crash, leak, hang or excess of memory and
# leaves the input in FOLDER/findings/HARNESS/.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
action=${1:?build or run}
folder=${2:?the fuzzing build folder}

case "$action" in
build)
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    CC=clang CXX=clang++ cmake -S "$source" -B "$folder" -DCMAKE_BUILD_TYPE=Debug -DMELVARO_FUZZ=ON \
        -DMELVARO_TESTS=OFF "${launcher[@]}" >/dev/null
    cmake --build "$folder" --parallel 2 --target fuzzers
    ;;
run)
    harness=${3:?the harness}
    seconds=${4:?how many seconds}
    seeds=("$source/tests/fuzz/corpus/$harness")
    [ "$harness" = fuzz_set_format ] && seeds+=("$source/uebungen")
    # The words of its format, where it has a list of them.
    dictionary=()
    words="$source/tests/fuzz/${harness#fuzz_}.dict"
    [ -f "$words" ] && dictionary=(-dict="$words")
    corpus="$folder/corpus/$harness"
    findings="$folder/findings/$harness"
    mkdir -p "$corpus" "$findings"
    # Two frames of each allocation's stack: ASan keeps every distinct stack
    # for good, and with Qt's deep ones a long run grew by 40 MB a minute
    # until it hit the limit of memory. Run the harness on a finding alone
    # (build-fuzz/tests/fuzz/HARNESS FILE) for whole stacks.
    ASAN_OPTIONS=detect_leaks=1:malloc_context_size=2 \
        LSAN_OPTIONS="suppressions=$source/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        QT_QPA_PLATFORM=offscreen \
        "$folder/tests/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dictionary[@]}" "$corpus" "${seeds[@]}"
    ;;
*)
    echo "scripts/fuzz.sh: build or run, not $action" >&2
    exit 2
    ;;
esac
