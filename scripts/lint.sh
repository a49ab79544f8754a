#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house rules a machine can check, run by run-tests.sh before the build:
# every C++ source formatted by .clang-format, the shell scripts clean
# (shellcheck), each layer including only the layers below it, and each
# screen keeping to its own widgets.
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

# The layers, each including only those below it:
#   app/ -> screens/ -> screenkit/ -> platform/ -> Qt
#   app/ -> teacher/ -> exercises/, results/ -> session/ -> platform/
#   screens/ -> exercises/, results/, session/
# The core (platform/, session/, exercises/, results/) and the teacher's
# modes (teacher/) sit below the screen kit: none of them includes it, and
# none includes Qt Widgets (CMake checks that none links it).
include_of() { # the folders a layer must not include
    local layer=$1
    shift
    local pattern
    pattern=$(IFS='|'; echo "$*")
    if grep -rnE "#[[:space:]]*include[[:space:]]*\"($pattern)/" "$layer/"; then
        echo "lint: $layer/ must not include $*" >&2
        status=1
    fi
}
include_of platform screenkit session results exercises teacher screens app
include_of session screenkit results exercises teacher screens app
include_of results screenkit exercises teacher screens app
include_of exercises screenkit results teacher screens app
include_of teacher screenkit screens app
include_of screenkit session results exercises teacher screens app
include_of screens teacher app
if grep -rnE '#[[:space:]]*include[[:space:]]*"(Unit[0-9]+|Program|Startup)\.h"' platform/ screenkit/ session/ results/ exercises/ teacher/; then
    echo "lint: only the screens and the start-up know the program and its start" >&2
    status=1
fi
# The desktop's part of the platform is Qt Widgets': below the screen kit
# no file but its own includes it.
if grep -rnE '#[[:space:]]*include[[:space:]]*"(platform/)?Desktop\.h"' platform/ session/ results/ exercises/ teacher/ \
    | grep -v '^platform/Desktop\.cpp:'; then
    echo "lint: below the screen kit only platform/Desktop.cpp includes Desktop.h" >&2
    status=1
fi
# Qt Widgets' headers, by the names Qt installs them under; only the
# desktop's part of the platform (platform/Desktop.cpp) includes them below
# the screen kit.
widgets=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)/QtWidgets
if [[ -d $widgets ]]; then
    mapfile -t widget_headers < <(find "$widgets" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf '%f\n' | sort)
    widget_pattern=$(IFS='|'; echo "QtWidgets/.*|${widget_headers[*]}")
    if grep -rnE "#[[:space:]]*include[[:space:]]*<($widget_pattern)>" platform/ session/ results/ exercises/ teacher/ \
        | grep -v '^platform/Desktop\.cpp:'; then
        echo "lint: below the screen kit only platform/Desktop.cpp includes Qt Widgets" >&2
        status=1
    fi
else
    echo "lint: Qt Widgets' headers not found (qtpaths6); their includes not checked" >&2
fi
# A screen calls the entry points of a screen it was given (stage.restart()),
# never its widgets (stage.Edit1); its own it names bare.
if grep -rnE '[A-Za-z_)]+(\.|->)(Label|Edit|edit|Button|Image|Timer)[0-9]+([^A-Za-z0-9_]|$)' screens/; then
    echo "lint: a screen reaches a widget of another screen; give that screen an entry point" >&2
    status=1
fi
exit $status
