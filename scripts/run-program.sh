#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts it.
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
melvaro_install "${MELVARO_PACKAGES[@]}"

build="$MELVARO_SOURCE/build"
cmake -S "$MELVARO_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVARO_TESTS=OFF -DMELVARO_WERROR=OFF
cmake --build "$build" --parallel
exec "$build/Melvaro2"
