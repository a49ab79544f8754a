#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house rules a machine can check, run by run-tests.sh before the build:
# every C++ source formatted by .clang-format, the shell scripts clean
# (shellcheck), the kit free of the screens (screenkit/ includes nothing
# from screens/), and each screen keeping to its own widgets.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# Our files, not those of the build folders.
ours() {
    find . -mindepth 1 \( -name '.*' -o -name 'build*' \) -prune -o -type f \( "$@" \) -print | sort
}

mapfile -t sources < <(ours -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "lint: run clang-format -i on the files above" >&2
    status=1
fi

mapfile -t scripts < <(ours -name '*.sh')
scripts+=(.ci/run)
if ! shellcheck --external-sources "${scripts[@]}"; then
    status=1
fi

if grep -rnE '#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?(screens/|results/|Unit[0-9]+\.h|Program\.h|Startup\.h)' screenkit/; then
    echo "lint: screenkit/ must not include screens/ or results/ (main.cpp -> screens/ -> results/ -> session/ -> screenkit/ -> Qt)" >&2
    status=1
fi
if grep -rnE '#[[:space:]]*include[[:space:]]*"(screens|results|exercises)/' session/ screenkit/ || grep -rnE '#[[:space:]]*include[[:space:]]*"(screens|exercises)/' results/; then
    echo "lint: session/ and screenkit/ must not include results/, exercises/ or screens/, results/ neither exercises/ nor screens/" >&2
    status=1
fi
# The sets' parser sits beside results/, below the screens.
if grep -rnE '#[[:space:]]*include[[:space:]]*"(screens|results)/' exercises/; then
    echo "lint: exercises/ must not include screens/ or results/ (screens/ -> exercises/ -> session/)" >&2
    status=1
fi
# A screen calls another's entry points (program.stageD->restart()), never
# its widgets (program.stageD->Edit1).
if grep -rnE 'program(\.|->)[A-Za-z]+->(Label|Edit|edit|Button|Image|Timer)[0-9]' screens/; then
    echo "lint: a screen reaches a widget of another screen; give that screen an entry point" >&2
    status=1
fi
exit $status
