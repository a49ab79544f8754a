#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wine set up as a school PC's Windows for the Windows build
# (scripts/build-windows.sh): its own prefix, the Windows fonts the layouts
# name, Qt's and MinGW's DLLs on the path. Sourced by windows-tests.sh;
# by hand:
#   source scripts/wine.sh && melvaro_wine build-windows && wine64 build-windows/Melvaro2.exe
# shellcheck disable=SC2034 # WINE64 is for the scripts that source this

WINE64=/usr/lib/wine/wine64

# A Windows path for Wine's Z: drive, which is the root of this machine.
melvaro_windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# Prepares and exports the Wine environment for the Windows build in $1.
melvaro_wine() {
    local build
    build=$(realpath "$1")
    local qt
    qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ -n "$qt" ] || qt=$(sed -n 's/^Qt6_DIR:[A-Z]*=\(.*\)\/lib\/cmake\/Qt6$/\1/p' "$build/CMakeCache.txt")
    export WINEPREFIX="$build/wine"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No Mono or Gecko: nothing here needs .NET or a browser, and there is
    # no network to fetch them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    local path=("$qt/bin"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
    local joined="" dir
    for dir in "${path[@]}"; do
        joined+="${joined:+;}$(melvaro_windows_path "$dir")"
    done
    export WINEPATH="$joined"
    # Qt's offscreen platform on Windows reads its fonts from one folder:
    # the faces the program asks for, as on Linux.
    local fonts="$build/offscreen-fonts"
    mkdir -p "$fonts"
    cp -u /usr/share/wine/fonts/ms_sans_serif.ttf /usr/share/wine/fonts/tahoma.ttf \
        /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$fonts/"
    export WINEQT_QPA_FONTDIR
    WINEQT_QPA_FONTDIR=$(melvaro_windows_path "$fonts")
    export WINEQT_FORCE_STDERR_LOGGING=1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine: a new prefix in $WINEPREFIX"
        "$WINE64" wineboot --init >/dev/null 2>&1
        /usr/lib/wine/wineserver -w
        # Windows has its fonts in C:\windows\Fonts; Debian's Wine keeps
        # its own (MS Sans Serif, Tahoma) outside the prefix, and Arial's
        # metric twin is Liberation Sans. Only the TrueType faces: with
        # Wine's raster sserife.fon beside them Qt takes MS Sans Serif for
        # a family of fixed sizes and draws 11 px text at its 13 px size.
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
        "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
        /usr/lib/wine/wineserver -w
    fi
}

# A Wine server of its own for the programs that follow, kept running, none
# left from an earlier run.
melvaro_wineserver() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
    /usr/lib/wine/wineserver -p
}

# Windows' services (services.exe, winedevice.exe, plugplay.exe, ...)
# started on that server now. The first program of a server starts them,
# and they keep that program's standard output and error open for as long
# as the server runs: CTest, which reads a suite's output to its end, saw
# the first suite of a run go on past its last test until its timeout.
# Started here by wineboot, they hold /dev/null. Not before a program on an
# X server: started without one, they left the tour's program with no
# window shown.
melvaro_wine_services() {
    "$WINE64" wineboot </dev/null >/dev/null 2>&1
}
