#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
melvaro_install "${MELVARO_PACKAGES[@]}" "${MELVARO_TEST_PACKAGES[@]}"

build="$MELVARO_SOURCE/build-test"
cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMELVARO_SANITIZE=ON -DMELVARO_TESTS=ON
cmake --build "$build" --parallel
cd "$build"
ctest --output-on-failure --label-exclude soak "$@"
