#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's tests, run by run-tests.sh when the cached Qt for
# Windows is there (its first build takes 45-90 minutes, more than CI has):
# builds the program, its offscreen suites, the zip and the installer
# (scripts/build-windows.sh), runs the suites under Wine offscreen, takes
# the program through every screen under Wine on Xvfb (displays :71 and :72),
# and installs and removes the program silently in Wine, with the NSIS
# installer (/S) and the Windows Installer package (msiexec /qn).
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=wine.sh
source "$(dirname "$0")/wine.sh"

status=0
"$MELVARO_SOURCE/scripts/build-windows.sh" --if-cached || status=$?
if [ "$status" -eq 75 ]; then
    echo "windows-tests: the Windows suites did not run: no cached Qt for Windows (scripts/build-windows.sh builds it)"
    exit 0
fi
[ "$status" -eq 0 ] || exit "$status"

build="$MELVARO_SOURCE/build-windows"
melvaro_wine "$build"
# One Wine server for all the suites, its services started before them.
melvaro_wineserver
melvaro_wine_services
# A sound server of the suites' own with a null sink, which Wine's sound
# driver plays the recordings of the speech suites into; ended by its pid.
sound=$(mktemp -d)
XDG_RUNTIME_DIR=$sound pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=nul" --load=module-native-protocol-unix 2>/dev/null
end_sound() {
    [ ! -f "$sound/pulse/pid" ] || kill "$(cat "$sound/pulse/pid")" 2>/dev/null || true
    rm -rf "$sound"
}
trap '/usr/lib/wine/wineserver -k || true; end_sound' EXIT

(cd "$build" && PULSE_SERVER="unix:$sound/pulse/native" ctest --output-on-failure --parallel 2 --label-regex offscreen)

# The program with Wine's own Windows platform on a real X server, driven
# from outside as a pupil (tests/e2e): every screen, Stage B with mouse
# drags, the title, Stage B and Stage D compared with their layouts. A new
# Wine desktop for each X server; the program starts the services itself,
# on its X server, with its output in the road's log.
program="$build/melvaro2-wine"
printf '#!/bin/sh\nexec %s "%s"\n' "$WINE64" "$build/Melvaro2-win64/Melvaro2.exe" >"$program"
chmod +x "$program"
for road in 1024x768:71 1920x1080:72; do
    melvaro_wineserver
    python3 "$MELVARO_SOURCE/tests/e2e/e2e.py" tour --program "$program" --display "${road#*:}" \
        --out "$build/e2e/tour_${road%:*}" --screen "${road%:*}"
done

# Both installers put their shortcuts into the start menu of all users, as
# Windows does with them. Wine files the NSIS installer's (SetShellVarContext
# all) there, under C:\ProgramData, but its msiexec takes ProgramMenuFolder
# for the installing user's start menu even in a per-machine package, so the
# package's shortcuts are looked for where Wine puts them.
common_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
user_menu="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcuts=("Melvaro 2.lnk" "Melvaro 2 – Auswertung.lnk" "Melvaro 2 – Vorschau einer Übung.lnk"
    "Melvaro 2 – Anleitung für Lehrkräfte.lnk")
# The teacher's two windows are the program with their option, which the
# shortcut holds among its strings in UTF-16.
declare -A shortcut_options=(["Melvaro 2 – Auswertung.lnk"]=--auswertung-fenster
    ["Melvaro 2 – Vorschau einer Übung.lnk"]=--vorschau-fenster)
installed="$WINEPREFIX/drive_c/Program Files/Melvaro2"
installed_files=(Melvaro2.exe Qt6Widgets.dll melvaro2-network.dll melvaro2-print.dll Qt6Network.dll
    melvaro2-speech.dll melvaro2-dictionary.dll de_DE.aff de_DE.dic de_DE-lizenz.txt
    Qt6PrintSupport.dll platforms/qwindows.dll richtlinien/Melvaro2.admx
    richtlinien/de-DE/Melvaro2.adml richtlinien/en-US/Melvaro2.adml uebungen/standard.txt
    translations/qtbase_de.qm lehrkraefte.txt)

# $1 what, $2 the start menu folder; the files and shortcuts are there and
# the installed program starts.
expect_installed() {
    local file shortcut
    for file in "${installed_files[@]}"; do
        [ -f "$installed/$file" ] || { echo "windows-tests: $1 left no $file" >&2; exit 1; }
    done
    for shortcut in "${shortcuts[@]}"; do
        [ -f "$2/$shortcut" ] || { echo "windows-tests: $1 left no $2/$shortcut" >&2; exit 1; }
    done
    for shortcut in "${!shortcut_options[@]}"; do
        python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
            "$2/$shortcut" "${shortcut_options[$shortcut]}" \
            || { echo "windows-tests: $1 left $2/$shortcut without ${shortcut_options[$shortcut]}" >&2; exit 1; }
    done
    [ "$("$WINE64" "$installed/Melvaro2.exe" --version | tr -d '\r')" = "Melvaro2 $version" ] \
        || { echo "windows-tests: the program $1 installed does not start" >&2; exit 1; }
}

# $1 what, $2 the start menu folder; nothing is left.
expect_removed() {
    local shortcut
    [ ! -e "$installed" ] || { echo "windows-tests: $1 left $installed" >&2; exit 1; }
    for shortcut in "${shortcuts[@]}"; do
        [ ! -e "$2/$shortcut" ] || { echo "windows-tests: $1 left $2/$shortcut" >&2; exit 1; }
    done
}

version=$(sed -n 's/^project(Melvaro2 VERSION \([0-9.]*\) .*/\1/p' "$MELVARO_SOURCE/CMakeLists.txt")

# The installer as an administrator pushes it: silent, then silent removal.
installer=$(ls "$build"/Melvaro2-*-win64-setup.exe)
"$WINE64" "$installer" /S
expect_installed "the silent install" "$common_menu"
[ -f "$installed/Uninstall.exe" ] || { echo "windows-tests: the silent install left no Uninstall.exe" >&2; exit 1; }
"$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Melvaro2' /v QuietUninstallString >/dev/null
"$WINE64" "$installed/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself and returns at once.
for _ in $(seq 100); do
    [ -e "$installed" ] || break
    sleep 0.2
done
expect_removed "the silent removal" "$common_menu"
echo "windows-tests: installed silently and removed silently"

# The Windows Installer package as Group Policy pushes it. A package of a
# newer version (the same folder, the version's last part one up) replaces
# it, so one product of the upgrade code is left, and its removal leaves
# nothing.
msi=$(ls "$build"/Melvaro2-*-win64.msi)
msi_version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')
case "$msi_version" in
"$version" | "$version".0 | "$version".0.0) ;;
*) echo "windows-tests: the package's version is $msi_version, not $version" >&2; exit 1 ;;
esac
"$WINE64" msiexec /i "$(melvaro_windows_path "$msi")" /qn
expect_installed "msiexec /i /qn" "$user_menu"
newer="$build/msi-newer/Melvaro2-newer.msi"
mkdir -p "$(dirname "$newer")"
(cd "$build" && wixl -a x64 -D "Version=${msi_version%.*}.$((${msi_version##*.} + 1))" -D Stage=Melvaro2-win64 \
    -D Win64=yes -o "$newer" "$MELVARO_SOURCE/packaging/windows/Melvaro2.wxs" msi-files.wxs)
"$WINE64" msiexec /i "$(melvaro_windows_path "$newer")" /qn
products=$("$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s \
    | grep -c 'DisplayName.*Melvaro 2' || true)
[ "$products" -eq 1 ] || { echo "windows-tests: $products products of Melvaro 2 after the upgrade" >&2; exit 1; }
expect_installed "the upgrade" "$user_menu"
"$WINE64" msiexec /x "$(melvaro_windows_path "$newer")" /qn
expect_removed "msiexec /x /qn" "$user_menu"
echo "windows-tests: the package installed, upgraded and removed silently"
