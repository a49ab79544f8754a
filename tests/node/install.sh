#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the test tools of package-lock.json into a build's folder:
#   install.sh TARGET
# Skipped when TARGET already holds exactly that lock's packages.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")" && pwd)"
target="$1"
mkdir -p "$target"
if cmp -s "$source_dir/package-lock.json" "$target/package-lock.json" && [ -d "$target/node_modules" ]; then
    exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$target/"
cd "$target"
npm ci --no-audit --no-fund --loglevel=error
