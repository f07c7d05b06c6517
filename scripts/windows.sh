#!/usr/bin/env bash
# Builds Vostrel for 64-bit Windows on this Debian machine and packs the host's zip.
#   scripts/windows.sh [--tests] [extra cmake arguments...]
# It installs the cross tools from Debian, builds a static Qt and a static libjpeg-turbo from
# Debian's own sources once into a cache outside the checkout (VOSTREL_WINDOWS_CACHE, default
# ~/.cache/vostrel-windows; reused while the sources and options are the same; "qt" and "jpeg"
# there name the ones in use), then builds vostrel.exe against them with the "windows" preset
# and writes build-windows/vostrel-<version>-Windows-x86_64.zip.
# With --tests it installs Wine too and builds the tests that run under it (ctest label windows);
# icoutils reads the program file's icon, version and manifest.
# VOSTREL_WINDOWS_TOOLCHAIN_ONLY=1 stops once the cache is made (to time or prepare it alone).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
  tests=ON
  shift
fi
cache="${VOSTREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vostrel-windows}"
jobs="$(nproc)"
toolchain="$here/cmake/mingw-w64.cmake"

source "$here/scripts/packages.sh"
packages=(
  cmake ninja-build pkg-config                    # the build
  g++-mingw-w64-x86-64-posix                      # the cross compiler, posix threads
  qt6-base-dev qt6-base-dev-tools                 # the host's moc, rcc, uic for the cross Qt
  dpkg-dev                                        # apt-get source unpacks with dpkg-source
  nasm                                            # libjpeg-turbo's SIMD code
  perl python3                                    # qtbase's build scripts
)
[[ $tests == ON ]] && packages+=(wine64 xvfb xauth locales icoutils)
install_packages "${packages[@]}"

# Debian's source packages are fetched from the machine's own apt sources: a deb-src twin of
# every deb entry it already has.
ensure_source_entries() {
  local list=/etc/apt/sources.list.d/vostrel-deb-src.sources
  apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Fetching Debian's sources needs deb-src entries; as root, run this script once." >&2
    exit 1
  fi
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -e 's/^Types: *deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  else
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list >"${list%.sources}.list"
  fi
  apt-get update -qq
}

# fetch_source PACKAGE VERSION: unpacks Debian's source of that exact version (patches applied)
# into $cache/src once, and prints its folder.
fetch_source() {
  local pkg=$1 version=$2
  local stamp="$cache/src/.$pkg=$version"
  if [[ ! -f $stamp ]]; then
    ensure_source_entries
    rm -rf "$cache/src/$pkg"-* "$cache/src/${pkg}_"* "$cache/src/.$pkg="*
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -qq "$pkg=$version" >/dev/null)
    touch "$stamp"
  fi
  find "$cache/src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1
}

# The Qt the Linux build uses, built static for Windows. Modules and features the program does
# not use are off; the third-party libraries are Qt's bundled ones, so nothing else is needed.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
qt_options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_icu=OFF -DFEATURE_direct2d=OFF
  # Debian's tarball has no wintab header, and mingw's headers lack DirectWrite 3.
  -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  # Size: the program is one file the host downloads and carries. Qt's code compiled for size,
  # every function and datum in a section of its own, the bundled libraries' too (Qt's static
  # build gives its own modules these and the program's link --gc-sections), so the linker
  # keeps only what is reached.
  -DFEATURE_optimize_size=ON
  "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
  "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections"
  # Image formats and text formats nothing reads or writes: the program decodes its JPEG
  # pictures and its icon itself, and its texts are plain.
  -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF -DFEATURE_movie=OFF -DFEATURE_pdf=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  # No file types, XML, undo or SHA-3 in the program: QMimeDatabase and its database (0.7 MB)
  # go, and SHA-3 is the small implementation.
  -DFEATURE_mimetype=OFF -DFEATURE_mimetype_database=OFF -DFEATURE_xmlstream=OFF
  -DFEATURE_sha3_fast=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
  # Widgets and dialogs no window of the program or its tests shows; style sheets unused. Kept:
  # what the windows, the menus, the tray icon, QMessageBox and the program's style (on the
  # Windows styles and Fusion) use: buttons, check and radio buttons, line edits, combo and spin
  # boxes, date-time edits (with the calendar and table view they need), group boxes. Main
  # window, tool bar, dock widget and status bar stay (Qt 6.4's Widgets includes qtoolbar.h
  # unconditionally), and so do the text edit, the input dialog and the tab widget (the Vista
  # and XP styles need them).
  -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_mdiarea=OFF
  -DFEATURE_filedialog=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_columnview=OFF -DFEATURE_listwidget=OFF
  -DFEATURE_treewidget=OFF -DFEATURE_tablewidget=OFF -DFEATURE_textbrowser=OFF
  -DFEATURE_syntaxhighlighter=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_splitter=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_scroller=OFF
  -DFEATURE_style_stylesheet=OFF
  # Models no view of the program or its tests shows.
  -DFEATURE_filesystemmodel=OFF -DFEATURE_sortfilterproxymodel=OFF -DFEATURE_identityproxymodel=OFF
  -DFEATURE_transposeproxymodel=OFF -DFEATURE_concatenatetablesproxymodel=OFF
  # The .ico reader: the program decodes its icon itself.
  -DFEATURE_ico=OFF
)
# HarfBuzz is built as one file: cmake/qt-harfbuzz-one-unit.cmake says why.
harfbuzz_one_unit="$here/cmake/qt-harfbuzz-one-unit.cmake"
qt_key=$(cat <(printf '%s\n' "$qt_version" "${qt_options[@]}") "$harfbuzz_one_unit" | sha1sum | cut -c1-12)
qt_prefix="$cache/qt-$qt_key"

# libjpeg-turbo, the library the Linux build links as libjpeg62-turbo, built static.
jpeg_version=$(apt-cache policy libjpeg62-turbo-dev | sed -n 's/^ *Candidate: //p')
jpeg_prefix="$cache/jpeg-${jpeg_version#*:}"

build_qt() {
  rm -rf "$cache/qt-build" "$qt_prefix"
  cmake -S "$qt_src" -B "$cache/qt-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" "${qt_options[@]}" \
    -DCMAKE_PROJECT_QtBase_INCLUDE="$harfbuzz_one_unit"
  cmake --build "$cache/qt-build" -j"$jobs"
  cmake --install "$cache/qt-build"
  rm -rf "$cache/qt-build"
  touch "$qt_prefix/.complete"
}

build_jpeg() {
  rm -rf "$cache/jpeg-build" "$jpeg_prefix"
  cmake -S "$jpeg_src" -B "$cache/jpeg-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
  cmake --build "$cache/jpeg-build" -j"$jobs"
  cmake --install "$cache/jpeg-build"
  rm -rf "$cache/jpeg-build"
  touch "$jpeg_prefix/.complete"
}

# libjpeg-turbo builds beside Qt's configure step, which keeps one core alone busy for 20 s;
# its output waits in a log, shown if it fails.
jpeg_job=""
if [[ ! -f $jpeg_prefix/.complete ]]; then
  jpeg_src=$(fetch_source libjpeg-turbo "$jpeg_version")
  build_jpeg >"$cache/jpeg-build.log" 2>&1 &
  jpeg_job=$!
fi
if [[ ! -f $qt_prefix/.complete ]]; then
  qt_src=$(fetch_source qt6-base "$qt_version")
  build_qt
fi
if [[ -n $jpeg_job ]] && ! wait "$jpeg_job"; then
  cat "$cache/jpeg-build.log" >&2
  echo "libjpeg-turbo did not build: $cache/jpeg-build.log" >&2
  exit 1
fi
ln -sfn "$(basename "$qt_prefix")" "$cache/qt"
ln -sfn "$(basename "$jpeg_prefix")" "$cache/jpeg"

[[ ${VOSTREL_WINDOWS_TOOLCHAIN_ONLY:-0} == 1 ]] && exit 0

# The program: Qt's package found in the cache, libjpeg named outright (a search could find the
# build machine's own). The preset names the default cache; these name the one in use.
cd "$here"
# A build folder made with another cache keeps that cache's Qt in its CMake cache (Qt6_DIR and
# each module's own), whatever the prefix path now says: it is configured afresh.
if [[ -f build-windows/CMakeCache.txt ]] &&
  ! grep -qxF "Qt6_DIR:PATH=$cache/qt/lib/cmake/Qt6" build-windows/CMakeCache.txt; then
  rm build-windows/CMakeCache.txt
fi
cmake --preset windows -DCMAKE_PREFIX_PATH="$cache/qt" -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  -DJPEG_INCLUDE_DIR="$cache/jpeg/include" -DJPEG_LIBRARY="$cache/jpeg/lib/libjpeg.a" \
  -DVOSTREL_BUILD_TESTS=$tests "$@"
cmake --build --preset windows -j"$jobs"
cmake --build --preset windows --target package
