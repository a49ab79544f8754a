#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for 64-bit Windows on Debian 12: installs MinGW-w64,
# Wine and NSIS, builds Qt for Windows from Debian's own qt6-base sources
# (once: the installed Qt is cached and reused), cross-builds the program and
# its offscreen suites, and lays out Melvaro2-win64/ as a zip, as an
# installer (silent with /S) and as a Windows Installer package for Group
# Policy (msiexec /i ... /qn).
#
#   scripts/build-windows.sh              everything
#   scripts/build-windows.sh --qt-only    only the cached Qt
#   scripts/build-windows.sh --if-cached  everything but Qt's first build:
#                                         exits 75 when Qt is not cached
#
# The first Qt build takes 45 minutes of two cores, well over an hour on a
# busy machine; it runs at the lowest priority with two jobs.
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"

# Qt's own build needs the host Qt's tools (moc, rcc, uic) at the version of
# the sources, so the sources are taken at the version of the host Qt.
MELVARO_WINDOWS_PACKAGES=(
    cmake ninja-build dpkg-dev xz-utils debian-archive-keyring
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev
    wine wine64 fonts-wine fonts-liberation nsis zip wixl msitools qt6-translations-l10n
    libhunspell-dev hunspell-de-de
)

only_qt=0
if_cached=0
case "${1:-}" in
--qt-only) only_qt=1 ;;
--if-cached) if_cached=1 ;;
"") ;;
*)
    echo "usage: $0 [--qt-only | --if-cached]" >&2
    exit 2
    ;;
esac

melvaro_install qt6-base-dev
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
cache_root=${MELVARO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/melvaro2}
cache="$cache_root/qt-6.4.2-mingw64"
qt="$cache/qt"
# The installed Qt refers to this file by its absolute path: it stays here.
toolchain="$cache/toolchain-mingw64.cmake"
work="$cache_root/qt-6.4.2-mingw64-work"
mkdir -p "$cache"

# The smallest Qt the program needs: Core, Gui, Widgets, PrintSupport, Test
# and Network (TLS through Windows' own Schannel, no OpenSSL). Direct 2D
# stays on: without it Qt 6.4.2's PrintSupport does not link (its Windows
# print engine calls the DirectWrite font engine, built only with Direct 2D).
# The +dfsg sources lack the tablet code; Debian's cross patch turns on
# androiddeployqt.
qt_configure=(
    -prefix "$qt" -xplatform win32-g++ -qt-host-path /usr -release -shared
    -nomake examples -nomake tests -no-opengl -no-dbus -no-zstd -no-pkg-config
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
    -no-feature-sql -no-feature-concurrent -no-feature-xml
    -schannel -no-openssl
    -no-feature-androiddeployqt -no-feature-tabletevent
    -- -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$toolchain"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
qt_key="qt6-base $qt_version; ${qt_configure[*]}"

qt_cached() {
    [ -f "$cache/key" ] && [ "$(cat "$cache/key")" = "$qt_key" ] && [ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]
}
# A prepared copy of the cache beside the project (../shared/cache, a
# tarball of this cache folder with its key) spares the first Qt build: it
# is unpacked when the cache does not hold this key yet and its own key is
# this one.
prepared="$MELVARO_SOURCE/../shared/cache/qt-6.4.2-mingw64.tar.xz"
if ! qt_cached && [ -f "$prepared" ] \
    && [ "$(tar -xJOf "$prepared" qt-6.4.2-mingw64/key 2>/dev/null)" = "$qt_key" ]; then
    echo "build-windows: Qt for Windows from the prepared copy $prepared"
    rm -rf "$cache"
    tar -xJf "$prepared" -C "$cache_root"
fi
cat >"$toolchain.new" <<'EOF'
# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmp -s "$toolchain.new" "$toolchain" 2>/dev/null || mv "$toolchain.new" "$toolchain"
rm -f "$toolchain.new"
if [ "$if_cached" -eq 1 ] && ! qt_cached; then
    echo "build-windows: no Qt for Windows in $cache yet (scripts/build-windows.sh builds it once, 45-90 minutes)"
    exit 75
fi
melvaro_install "${MELVARO_WINDOWS_PACKAGES[@]}"

# Debian's source package $1 at version $2, unpacked into the folder $3
# (the downloads beside it), through an apt folder of our own, so the
# machine's own sources and lists stay as they are.
debian_source() {
    local package=$1 version=$2 into=$3
    local apt="$cache_root/apt"
    local codename site
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # The archive this machine already installs Debian's packages from.
    # shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
    site=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 'Label: Debian' \
        | awk -v r="$codename" '$2 == r { print $1; exit }')
    [ -n "$site" ] || { echo "build-windows: no Debian $codename archive in apt's sources" >&2; exit 1; }
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $site $codename main" >"$apt/sources.list"
    apt_own=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${apt_own[@]}" update
    local downloads
    downloads=$(dirname "$into")
    mkdir -p "$downloads"
    (cd "$downloads" && apt-get "${apt_own[@]}" source --download-only "$package=$version")
    rm -rf "$into"
    # apt checked the files against the archive's signed lists.
    dpkg-source --no-check -x "$downloads/${package}_${version#*:}.dsc" "$into"
}

build_qt() {
    if qt_cached; then
        echo "build-windows: Qt for Windows from the cache ($qt)"
        return 0
    fi
    echo "build-windows: building Qt for Windows into $qt (the first time takes 45-90 minutes)"
    local started=$SECONDS
    mkdir -p "$work"
    # A build folder of the same key goes on where it stopped.
    if [ ! -f "$work/key" ] || [ "$(cat "$work/key")" != "$qt_key" ]; then
        rm -rf "$work" "$qt" "$cache/key"
        mkdir -p "$work"
        debian_source qt6-base "$qt_version" "$work/qtbase"
        mkdir -p "$work/build"
        (cd "$work/build" && "$work/qtbase/configure" "${qt_configure[@]}")
        printf '%s' "$qt_key" >"$work/key"
    fi
    nice -n 19 cmake --build "$work/build" --parallel 2
    cmake --install "$work/build"
    printf '%s' "$qt_key" >"$cache/key"
    echo "build-windows: Qt for Windows built in $(((SECONDS - started) / 60)) minutes"
    # The build folder is over a gigabyte; only the installed Qt is kept.
    rm -rf "$work"
}

build_qt
[ "$only_qt" -eq 1 ] && exit 0

# The German dictionary's library, hunspell, from Debian's source of the
# version this machine has (the build compiles it into the dictionary
# module); fetched once, about a megabyte.
hunspell_version=$(dpkg-query -W -f='${source:Version}' libhunspell-dev)
hunspell="$cache_root/hunspell-$hunspell_version/hunspell"
if [ ! -f "$hunspell/src/hunspell/hunspell.hxx" ]; then
    debian_source hunspell "$hunspell_version" "$hunspell"
fi

# The pictures, recorded from their SVGs where Qt SVG exists: this host.
host="$MELVARO_SOURCE/build-windows-host"
pictures="$host/recorded-pictures"
cmake -S "$MELVARO_SOURCE" -B "$host" -DCMAKE_BUILD_TYPE=Release -DMELVARO_TESTS=OFF -DMELVARO_WERROR=OFF
cmake --build "$host" --parallel 2 --target record_pictures
mkdir -p "$pictures"
QT_QPA_PLATFORM=offscreen "$host/record_pictures" "$pictures"

# The program and its offscreen suites for Windows. Qt's own toolchain file
# brings ours and the host tools; CTest runs the suites through Wine.
build="$MELVARO_SOURCE/build-windows"
cmake -S "$MELVARO_SOURCE" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_TOOLCHAIN_FILE=$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DMELVARO_TESTS=ON -DMELVARO_WERROR=ON "-DMELVARO_RECORDED_PICTURES=$pictures" \
    "-DMELVARO_HUNSPELL_SOURCE=$hunspell" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64
cmake --build "$build" --parallel 2

# Melvaro2-win64/: the program, its modules, the DLLs they load (found by
# walking the imports from the .exe, the modules and the plugins), Qt's plugins for the screen, the
# style and the images, Qt's German texts, the licence, the Group Policy
# templates, the example sets and the teachers' guide.
version=$(sed -n 's/^project(Melvaro2 VERSION \([0-9.]*\) .*/\1/p' "$MELVARO_SOURCE/CMakeLists.txt")
stage="$build/Melvaro2-win64"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/Melvaro2.exe" "$stage/"
# The parts it loads only when a run prints, sends to a record store or
# speaks.
cp "$build"/melvaro2-*.dll "$stage/"
# Windows' printing is part of Qt6PrintSupport.dll itself. A set's preview
# draws its pages offscreen, never on the teacher's display.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
    imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/$plugin"
done
dll_dirs=("$qt/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
pending=("$stage/Melvaro2.exe" "$stage"/melvaro2-*.dll "$stage"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$stage/$dll" ] && continue
        for dir in "${dll_dirs[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$stage/$dll"
                pending+=("$stage/$dll")
                break
            fi
        done
        # What is found nowhere here is Windows' own (KERNEL32.dll, ...).
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
# HTTPS, once the program talks to a record store, through Windows' Schannel.
if [ -f "$stage/Qt6Network.dll" ]; then
    mkdir -p "$stage/tls"
    cp "$qt/plugins/tls/qschannelbackend.dll" "$stage/tls/"
fi
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
cp "$MELVARO_SOURCE/LICENSE" "$stage/LICENSE.txt"
# The checker's German dictionary (igerman98, GPL-2+) and hunspell, built
# into the dictionary module, each with its licence as Debian states it.
cp "$build/de_DE.aff" "$build/de_DE.dic" "$stage/"
cp /usr/share/doc/hunspell-de-de/copyright "$stage/de_DE-lizenz.txt"
cp "$hunspell/debian/copyright" "$stage/hunspell-lizenz.txt"
cp -r "$MELVARO_SOURCE/packaging/windows/richtlinien" "$stage/richtlinien"
# The example sets, beside the program.
cp -r "$MELVARO_SOURCE/uebungen" "$stage/uebungen"
# Qt's German texts, where the program looks for them on Windows.
cp -r "$build/translations" "$stage/translations"
# The teachers' guide, as a text file that Windows opens by itself.
cp "$MELVARO_SOURCE/docs/lehrkraefte.md" "$stage/lehrkraefte.txt"
# The school's documents: data protection and accessibility.
cp "$MELVARO_SOURCE/docs/datenschutz.md" "$stage/datenschutz.txt"
cp "$MELVARO_SOURCE/docs/barrierefreiheit.md" "$stage/barrierefreiheit.txt"

zip_file="$build/Melvaro2-$version-win64.zip"
rm -f "$zip_file"
(cd "$build" && zip -qr9 "$zip_file" Melvaro2-win64)

# The uninstaller removes exactly what the installer put there.
# shellcheck disable=SC2016 # $INSTDIR is NSIS's own variable
{
    (cd "$stage" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$build/uninstall-files.nsh"
installer="$build/Melvaro2-$version-win64-setup.exe"
makensis -V2 -NOCD -INPUTCHARSET UTF8 "-DVERSION=$version" "-DSTAGE=$stage" "-DOUTFILE=$installer" \
    "-DUNINSTALL_FILES=$build/uninstall-files.nsh" "$MELVARO_SOURCE/packaging/windows/Melvaro2.nsi"

# The same folder as a Windows Installer package: one component per file
# (wixl-heat), the shortcuts and the upgrade code in Melvaro2.wxs. Windows
# Installer compares three parts of a version.
msi_version=$version
while [ "$(tr -cd . <<<"$msi_version" | wc -c)" -lt 2 ]; do
    msi_version+=.0
done
msi="$build/Melvaro2-$version-win64.msi"
(cd "$stage" && find . -type f | sort) \
    | wixl-heat -p ./ --directory-ref INSTALLDIR --component-group Files --var var.Stage --win64 \
        >"$build/msi-files.wxs"
rm -f "$msi"
# wixl takes the files' sources relative to where it runs.
(cd "$build" && wixl -a x64 -D "Version=$msi_version" -D Stage=Melvaro2-win64 -D Win64=yes -o "$msi" \
    "$MELVARO_SOURCE/packaging/windows/Melvaro2.wxs" msi-files.wxs)
echo "build-windows: $zip_file"
echo "build-windows: $installer (silent with /S)"
echo "build-windows: $msi (silent with msiexec /i ... /qn)"
