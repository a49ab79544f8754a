#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes small copies of four screenshots of the end-to-end suite's first
# road (the title, Stage A, Stage B and the result) for the README:
#
#     scripts/screenshots.sh [SCREENS [OUT]]
#
# SCREENS defaults to the road's folder in build-test (run the tests first),
# OUT to docs/screenshots. Each copy must stay under 100 KB.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
melvaro_install pngquant optipng

screens=${1:-$MELVARO_SOURCE/build-test/tests/e2e/road1/screens}
out=${2:-$MELVARO_SOURCE/docs/screenshots}
limit=$((100 * 1024))
mkdir -p "$out"

for pair in 01-title:title 04-stage-a:stage-a 06-stage-b:stage-b 12-result:result; do
    source_png="$screens/${pair%%:*}.png"
    copy="$out/${pair##*:}.png"
    [ -f "$source_png" ] || { echo "no screenshot $source_png" >&2; exit 1; }
    # The screens are flat colours and text: 256 colours lose nothing a
    # reader sees, and optipng then finds the smallest encoding.
    pngquant --force --strip --speed 1 --output "$copy" 256 -- "$source_png"
    optipng -quiet -strip all -o5 "$copy"
    size=$(stat -c %s "$copy")
    if [ "$size" -ge "$limit" ]; then
        echo "$copy is $size bytes, not under $limit" >&2
        exit 1
    fi
    echo "$copy: $size bytes"
done
