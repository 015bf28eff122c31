#!/usr/bin/env bash
# Builds Qt's base modules (Core, Gui, Widgets, Test) for 64-bit Windows from
# Debian's own qt6-base source package, static, with mingw-w64 and Debian's
# Linux Qt as the host tools, for orvendel.exe and the window's tests.
#
#   scripts/windows_qt.sh   prints the prefix Qt is installed in
#
# The build is cached under $ORVENDEL_CACHE (default ~/.cache/orvendel) in
# windows-qt/<key>/, where the key covers Qt's pinned source, the options below, the
# compiler and this script; a later run only checks the cache. The source is
# the one scripts/debian_sources.txt pins, kept in sources/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host=x86_64-w64-mingw32
jobs=$(nproc)

log() { echo "windows qt: $*" >&2; }

source "$root/scripts/debian_source.sh"

# What the programs use and nothing more: no OpenGL, Vulkan, D-Bus, ICU,
# network, SQL, XML, printing, none of the widgets and documents they do not
# show; Qt's own copies of the libraries it needs.
# - no QLibrary: every plugin is linked in, so none is loaded from a folder;
# - tablet events need src/3rdparty/wintab, which Debian's source leaves out;
# - androiddeployqt is a Debian addition a cross build would try to build;
# - Direct2D without its 1.1 part: switching it off fails to link in 6.4;
# - FreeType for the offscreen platform the tests run on.
options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DFEATURE_static_runtime=ON -DFEATURE_optimize_size=ON
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_androiddeployqt=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_textmarkdownreader=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=ON -DFEATURE_ico=ON -DFEATURE_library=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF -DFEATURE_wizard=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_fontcombobox=OFF
  -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_syntaxhighlighter=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
  -DFEATURE_pdf=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_systemtrayicon=OFF
)

# The compilers, in a file of their own at a fixed place in the prefix: the
# installed Qt names its toolchain file by absolute path. Build paths are
# mapped away so that no binary holds one.
write_toolchain() {
  cat >"$1" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=$2=qt")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=$2=qt")
set(CMAKE_FIND_ROOT_PATH /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# What the build is made of. The fetching is left out: what it fetches is
# pinned by its checksums.
key_material() {
  pin qtbase
  dpkg-query -W -f='${Version}\n' qt6-base-dev
  "$host-g++-posix" --version | sed -n 1p
  cat "${BASH_SOURCE[0]}"
}

open_cache windows-qt
qtbase=$(unpack qtbase "$work/qtbase")
log "fetched in $((SECONDS - started)) s; building, which takes 15 to 35 minutes..."
# rcc and the compiler stamp Qt's resources and __DATE__ with this time rather
# than the files' or the clock's, as Debian's own build does.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
write_toolchain "$prefix/mingw-toolchain.cmake" "$work"
# The host tools (moc, rcc, uic) are those of Debian's Linux Qt, of the same
# version. QtCore keeps the prefix it was configured for, so that is a fixed
# one, the same for every builder, and the files are installed into the cache.
cmake -S "$work/qtbase" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX=/orvendel/qt -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" --prefix "$prefix" >"$work/install.log" 2>&1 || { tail -40 "$work/install.log" >&2; exit 1; }
# Qt's licences, for the release zip: the program links Qt under the LGPL 3.
mkdir -p "$prefix/share/licences"
cp "$work/qtbase/debian/copyright" "$prefix/share/licences/qt6-base.txt"
cp "$work/qtbase/LICENSES/LGPL-3.0-only.txt" "$prefix/share/licences/LGPL-3.0.txt"
cp "$work/qtbase/LICENSES/GPL-3.0-only.txt" "$prefix/share/licences/GPL-3.0.txt"
close_cache "$qtbase"
