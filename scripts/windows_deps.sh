#!/usr/bin/env bash
# Builds the static libraries the Windows orvendel-cli links, from Debian's own
# source packages, cross-compiled with mingw-w64: zlib, liblzma (xz-utils),
# libarchive, mbed TLS, the CLI11 headers, and GoogleTest for the tests.
#
#   scripts/windows_deps.sh   prints the prefix that holds include/ and lib/
#
# Everything is cached outside the clone, under $ORVENDEL_CACHE (default
# ~/.cache/orvendel): the downloads in sources/, each finished build in
# windows-deps/<key>/, where the key covers the sources pinned in
# scripts/debian_sources.txt, the compiler and this script. An unchanged
# rebuild only checks the cache.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host=x86_64-w64-mingw32
toolchain="$root/cmake/x86_64-w64-mingw32.cmake"
pinned_checks="$root/cmake/libarchive_mingw_checks.cmake"

log() { echo "windows deps: $*" >&2; }

# unpack: the pinned source packages, checked and unpacked; open_cache, close_cache.
source "$root/scripts/debian_source.sh"

# cmake_build SOURCE BUILD [TARGET|-] [CMAKE_OPTION...]: configures, builds TARGET
# (everything for "-") and installs into the prefix unless a target is named.
cmake_build() {
  local source=$1 build=$2 target=$3
  shift 3
  # Optimised as Debian builds them (-O2): CMake's -O3 costs compile time here.
  cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DORVENDEL_WINDOWS_DEPS="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  if [ "$target" = - ]; then
    cmake --build "$build" --parallel "$jobs" >>"$build.log" 2>&1 &&
      cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  else
    cmake --build "$build" --parallel "$jobs" --target "$target" >>"$build.log" 2>&1 ||
      { tail -30 "$build.log" >&2; return 1; }
  fi
}

# Debian's zlib source leaves out the DLL's resources, so only the static
# library is built, and put in place by hand.
build_zlib() {
  cmake_build "$work/zlib" "$work/zlib-build" zlibstatic
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$work/zlib/zlib.h" "$work/zlib-build/zconf.h" "$prefix/include/"
  cp "$work/zlib-build/libzlibstatic.a" "$prefix/lib/libz.a"
}

# liblzma alone, through xz's CMake build: a handful of checks where its
# configure script makes hundreds, and none of the xz tools.
build_xz() {
  cmake_build "$work/xz" "$work/xz-build" liblzma -DBUILD_TESTING=OFF
  mkdir -p "$prefix/include" "$prefix/lib"
  cp -r "$work/xz/src/liblzma/api/lzma.h" "$work/xz/src/liblzma/api/lzma" "$prefix/include/"
  cp "$work/xz-build/liblzma.a" "$prefix/lib/liblzma.a"
}

# Only the zip and 7z readers are called, so only they are linked; every
# outside library but zlib and liblzma is left out, and only the static
# library is built.
build_libarchive() {
  # The outcome of libarchive's many configure checks for this compiler is
  # pinned rather than found again by try-compiling each one.
  sed "s|\${ORVENDEL_DEPS_PREFIX}|$prefix|g" "$pinned_checks" >"$work/libarchive-checks.cmake"
  cmake_build "$work/libarchive" "$work/libarchive-build" archive_static -C "$work/libarchive-checks.cmake" \
    -DENABLE_ZLIB=ON -DENABLE_LZMA=ON -DENABLE_BZip2=OFF -DENABLE_LZ4=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF \
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_PCRE2POSIX=OFF \
    -DENABLE_ICONV=OFF -DENABLE_CNG=ON -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_TEST=OFF -DENABLE_WERROR=OFF
  cp "$work/libarchive/libarchive/archive.h" "$work/libarchive/libarchive/archive_entry.h" "$prefix/include/"
  cp "$work/libarchive-build/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a"
}

# Headers only; the host's copy would bring the host's C library headers along.
build_cli11() {
  cmake_build "$work/cli11" "$work/cli11-build" - -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF \
    -DCLI11_BUILD_DOCS=OFF
}

# Only the hashes are used: the crypto library alone, without the TLS and
# X.509 ones, the programs and the tests.
build_mbedtls() {
  cmake_build "$work/mbedtls" "$work/mbedtls-build" mbedcrypto \
    -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DMBEDTLS_FATAL_WARNINGS=OFF
  cp -r "$work/mbedtls/include/mbedtls" "$work/mbedtls/include/psa" "$prefix/include/"
  cp "$work/mbedtls-build/library/libmbedcrypto.a" "$prefix/lib/"
}

build_googletest() {
  cmake_build "$work/googletest" "$work/googletest-build" - -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
}

# The licences of everything the .exe links, for the release zip.
collect_licences() {
  local licences="$prefix/share/licences"
  mkdir -p "$licences"
  cp "$work/zlib/debian/copyright" "$licences/zlib.txt"
  cp "$work/xz/debian/copyright" "$licences/xz-utils.txt"
  cp "$work/libarchive/debian/copyright" "$licences/libarchive.txt"
  cp "$work/mbedtls/debian/copyright" "$licences/mbedtls.txt"
  cp "$work/cli11/debian/copyright" "$licences/cli11.txt"
}

# What the builds are made of. The fetching is left out: what it fetches is
# pinned by its checksums.
key_material() {
  local name
  for name in zlib xz libarchive mbedtls cli11; do pin "$name"; done
  dpkg-query -W -f='${Version}\n' libgtest-dev
  "$host-gcc-posix" --version | sed -n 1p
  cat "${BASH_SOURCE[0]}" "$toolchain" "$pinned_checks"
}

open_cache windows-deps
versions=()
for name in zlib xz libarchive mbedtls cli11; do
  versions+=("$(unpack "$name" "$work/$name")")
  log "fetched ${versions[-1]}"
done
cp -r /usr/src/googletest "$work/googletest"
log "fetched in $((SECONDS - started)) s"

# build_in_turn NAME...: builds each in turn, saying how long each took.
build_in_turn() {
  local name began
  for name in "$@"; do
    began=$SECONDS
    "build_$name"
    log "built $name in $((SECONDS - began)) s"
  done
}

# Two chains side by side: libarchive needs zlib and liblzma, the rest needs
# nothing. A configure step keeps only one core busy, so each chain compiles
# with two jobs to fill the cores whenever the other configures or is done.
jobs=2
build_in_turn zlib xz libarchive &
archives=$!
build_in_turn mbedtls cli11 googletest &
others=$!
wait "$archives" || { wait "$others"; exit 1; }
wait "$others"
collect_licences
close_cache "${versions[@]}" "googletest $(dpkg-query -W -f='${Version}' libgtest-dev)"
