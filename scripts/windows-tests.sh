#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's tests, run by run-tests.sh when the cached Qt for
# Windows is there (its first build takes 45-90 minutes, more than CI has):
# builds the program, its offscreen suites, the zip and the installer
# (scripts/build-windows.sh), runs the suites under Wine offscreen, takes
# the program through every screen under Wine on Xvfb (displays :71 and :72),
# and installs and removes the program silently (/S) in Wine.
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
# One Wine server for all the suites, none left from an earlier run.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT

# A suite that hangs in its exit under Wine, after its last test passed,
# times out and runs once more (tests/CMakeLists.txt).
(cd "$build" && ctest --output-on-failure --parallel 2 --label-regex offscreen --repeat after-timeout:2)

# The program with Wine's own Windows platform on a real X server, driven
# from outside as a pupil (tests/e2e): every screen, Stage B with mouse
# drags, the title, Stage B and Stage D compared with their layouts. A new
# Wine desktop for each X server.
program="$build/melvaro2-wine"
printf '#!/bin/sh\nexec %s "%s"\n' "$WINE64" "$build/Melvaro2-win64/Melvaro2.exe" >"$program"
chmod +x "$program"
for road in 1024x768:71 1920x1080:72; do
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
    /usr/lib/wine/wineserver -p
    python3 "$MELVARO_SOURCE/tests/e2e/e2e.py" tour --program "$program" --display "${road#*:}" \
        --out "$build/e2e/tour_${road%:*}" --screen "${road%:*}"
done

# The installer as an administrator pushes it: silent, then silent removal.
installer=$(ls "$build"/Melvaro2-*-win64-setup.exe)
installed="$WINEPREFIX/drive_c/Program Files/Melvaro2"
"$WINE64" "$installer" /S
for file in Melvaro2.exe Qt6Widgets.dll platforms/qwindows.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "windows-tests: the silent install left no $file" >&2; exit 1; }
done
"$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Melvaro2' /v QuietUninstallString >/dev/null
"$WINE64" "$installed/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself and returns at once.
for _ in $(seq 100); do
    [ -e "$installed" ] || break
    sleep 0.2
done
[ ! -e "$installed" ] || { echo "windows-tests: the silent removal left $installed" >&2; exit 1; }
echo "windows-tests: installed silently and removed silently"
