#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need from Debian's packages, when
# it is missing. Sourced by run-program.sh and run-tests.sh.
# shellcheck disable=SC2034 # the lists are read by the scripts that source this
set -euo pipefail

MELVARO_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-wayland libcups2-dev libfontconfig-dev
    fonts-wine fonts-liberation qt6-translations-l10n
    # Speech and sound (the speech module): Qt's speech library finds its
    # CMake package only with Qt Qml's; the German voice is espeak-ng's
    # through speech-dispatcher.
    qt6-speech-dev qt6-declarative-dev qt6-multimedia-dev
    qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    # The German dictionary the checker looks a set's words up in, through libhunspell
    libhunspell-dev hunspell-de-de
    # Zip archives, for the H5P packages the converter reads
    libzip-dev
)
MELVARO_TEST_PACKAGES=(
    xvfb xdotool xclip x11-apps x11-utils x11-xkb-utils imagemagick openbox dbus
    cups cups-client printer-driver-cups-pdf poppler-utils valgrind python3 weston locales
    lintian appstream desktop-file-utils man-db pngquant optipng
    clang-format shellcheck
    python3-pyatspi at-spi2-core
    redis-server strace acl faketime
    # A sound server of the tests' own with a null sink, its recorder, and sox for test sounds
    pulseaudio pulseaudio-utils sox
    # libFuzzer and its runtime, for the harnesses of scripts/fuzz.sh
    clang libclang-rt-14-dev
)
# The xAPI validator and the learning record store the tests run come from
# the npm registry; Debian's Node.js and npm install them, unless the
# machine already has its own.
MELVARO_NODE_PACKAGES=(nodejs npm)
# The regional settings the tests print dates under; the C library has a
# locale only once it is generated.
MELVARO_TEST_LOCALES=(de_DE.UTF-8 en_GB.UTF-8)
# Only for bench/run.sh: Xlib for the outside watchers, DAMAGE to see a
# page's pixels land and XTEST to click.
MELVARO_BENCH_PACKAGES=(
    libx11-dev libxdamage-dev libxtst-dev
)

melvaro_install() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Generates the named locales (de_DE.UTF-8 ...) in the C library when it
# lacks them, the Debian way: their lines in /etc/locale.gen, then locale-gen.
melvaro_generate_locales() {
    local missing=()
    local locale
    for locale in "$@"; do
        locale -a 2>/dev/null | grep -qix "${locale%%.*}.utf8" || missing+=("$locale")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    for locale in "${missing[@]}"; do
        "${sudo[@]}" sed -i "s/^# *${locale} UTF-8\$/${locale} UTF-8/" /etc/locale.gen 2>/dev/null || true
        grep -qx "${locale} UTF-8" /etc/locale.gen 2>/dev/null \
            || echo "${locale} UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    done
    echo "Generating locales: ${missing[*]}"
    "${sudo[@]}" locale-gen
}

MELVARO_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
