#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the house rules (scripts/lint.sh), builds
# the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then runs one whole road under
# valgrind's memcheck from a plain build.
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
melvaro_install "${MELVARO_PACKAGES[@]}" "${MELVARO_TEST_PACKAGES[@]}"
command -v npm >/dev/null || melvaro_install "${MELVARO_NODE_PACKAGES[@]}"
"$MELVARO_SOURCE/scripts/lint.sh"
melvaro_generate_locales "${MELVARO_TEST_LOCALES[@]}"

build="$MELVARO_SOURCE/build-test"
cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMELVARO_SANITIZE=ON -DMELVARO_TESTS=ON -DMELVARO_WERROR=ON
cmake --build "$build" --parallel
(cd "$build" && ctest --output-on-failure --parallel 2 --label-exclude soak "$@")

# valgrind cannot run a sanitized program: one offscreen road from a plain build.
plain="$MELVARO_SOURCE/build-memcheck"
cmake -S "$MELVARO_SOURCE" -B "$plain" -DCMAKE_BUILD_TYPE=Debug -DMELVARO_TESTS=ON -DMELVARO_MEMCHECK=ON -DMELVARO_WERROR=ON
cmake --build "$plain" --parallel --target tst_road
(cd "$plain" && ctest --output-on-failure --label-regex memcheck)
