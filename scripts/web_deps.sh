#!/usr/bin/env bash
# Builds the C libraries the browser page links (zlib, liblzma, libarchive,
# mbed TLS's crypto) for WebAssembly with emscripten, from Debian 12's source
# packages with Debian's patches applied, and prints the install prefixes,
# separated by semicolons as CMAKE_FIND_ROOT_PATH takes them.
#   scripts/web_deps.sh
#
# The sources are those scripts/debian_sources.txt pins (Debian 12's), each
# file checked against its pinned checksum. Each library is kept in
# $ORVENDEL_CACHE/web-deps (~/.cache/orvendel/web-deps) under a key made of
# its recipe, its pinned source, the prefixes it builds on and the compiler's
# version, so a library is built again only when one of them changes; a
# machine without the cache builds everything from nothing.
set -euo pipefail

release_flags="-O2 -DNDEBUG"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# unpack: the pinned source packages, checked and unpacked.
source "$here/debian_source.sh"
# Debian's emscripten with Debian's Python, whatever python3 comes first on the PATH.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
jobs=$(nproc)
# Static libraries need no linking, so they are compiled with the clang
# emcc itself runs, given the flags emcc would give it: each emcc start costs
# a Python start-up, and a configure step makes dozens of them. The page's
# own build links them with emcc.
llvm=$(em-config LLVM_ROOT)
cc="$llvm/clang"
ar="$llvm/llvm-ar"
emcc_cflags=$(emcc --cflags)
wasm_cflags="$emcc_cflags $release_flags"
compiler="$(emcc --version | head -1) $("$cc" --version | head -1) $wasm_cflags"

log() { echo "$*" >&2; }

# A CMake project for WebAssembly through the same clang. The checks compile
# a static library rather than link a program: headers, types and sizes come
# out the same; a function taken to exist that does not fails the build
# loudly, at compiling or at the page's link.
configure() {
  cmake -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=wasm32 -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_C_FLAGS="$emcc_cflags" -DCMAKE_AR="$ar" -DCMAKE_RANLIB="$llvm/llvm-ranlib" \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$release_flags" "$@" >/dev/null
}

# archive SOURCE_FOLDER LIBRARY NAME... [-- CFLAG...]: NAME.c from
# SOURCE_FOLDER compiled, as many at a time as there are cores, into LIBRARY.
archive() {
  local source=$1 library=$2 names=() flags=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; flags=("$@"); }
  mkdir -p "$source/objects" "$(dirname "$library")"
  # shellcheck disable=SC2086
  printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} "$cc" $wasm_cflags "${flags[@]}" \
    -c "$source/{}.c" -o "$source/objects/{}.o"
  (cd "$source/objects" && "$ar" rcs "$library" "${names[@]/%/.o}")
}

# build_NAME SOURCE PREFIX [DEPENDENCY_PREFIX...]: NAME built from SOURCE and
# installed in PREFIX.

# The library without the gz* file functions, which nothing here calls;
# zconf.h as zlib's configure leaves it on a system with unistd.h and stdarg.h.
build_zlib() {
  sed -i -e 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H .*|#if 1|' "$1/zconf.h"
  archive "$1" "$2/lib/libz.a" adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil
  mkdir -p "$2/include"
  cp "$1/zlib.h" "$1/zconf.h" "$2/include/"
}

# Only the library: no getopt_long keeps the xz programs out.
build_xz() {
  configure -S "$1" -B "$1/build" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DHAVE_GETOPT_LONG=OFF \
    -DCMAKE_INSTALL_PREFIX="$2"
  cmake --build "$1/build" --parallel "$jobs" >/dev/null
  cmake --install "$1/build" >/dev/null
}

# What of the crypto library the page hashes with (SHA-1), in its default
# configuration; a piece missing here fails the page's link.
build_mbedtls() {
  archive "$1/library" "$2/lib/libmbedcrypto.a" sha1 platform_util platform -- -I"$1/include"
  mkdir -p "$2/include"
  cp -r "$1/include/mbedtls" "$1/include/psa" "$2/include/"
}

# The zip and 7z readers with what they use, compiled with a pinned
# configuration (libarchive_config.h) rather than libarchive's own configure,
# which would link a test program for each of several hundred checks.
build_libarchive() {
  local source=$1 prefix=$2 zlib=$3 xz=$4
  local files=(archive_acl archive_check_magic archive_cryptor archive_digest archive_entry
    archive_entry_copy_stat archive_entry_sparse archive_entry_stat archive_entry_xattr archive_hmac
    archive_options archive_pack_dev archive_ppmd7 archive_ppmd8 archive_random archive_rb archive_read
    archive_read_add_passphrase archive_read_set_options archive_read_support_format_7zip
    archive_read_support_format_zip archive_string archive_string_sprintf archive_util archive_virtual)
  archive "$source/libarchive" "$prefix/lib/libarchive.a" "${files[@]}" -- \
    -DPLATFORM_CONFIG_H="\"$here/web_deps/libarchive_config.h\"" -I"$zlib/include" -I"$xz/include"
  mkdir -p "$prefix/include"
  cp "$source/libarchive/archive.h" "$source/libarchive/archive_entry.h" "$prefix/include/"
}

# cached NAME [DEPENDENCY_PREFIX...]: prints where NAME is installed, building
# it first when the cache does not hold it. Its source is pinned as NAME, or
# as web-NAME where the page's differs from the Windows programs'.
cached() {
  local name=$1 source=$1 key prefix work
  shift
  if pin "web-$name" >/dev/null 2>&1; then source=web-$name; fi
  key=$( (declare -f configure archive "build_$name"; pin "$source"; echo "$release_flags $compiler $*"
    [ "$name" != libarchive ] || cat "$here/web_deps/libarchive_config.h") | sha256sum | cut -c1-16)
  prefix="$cache/web-deps/$name-$key"
  if [ ! -f "$prefix/complete" ]; then
    mkdir -p "$cache/web-deps"
    work=$(mktemp -d "$cache/web-deps/work.XXXXXX")
    log "Building $name for WebAssembly"
    unpack "$source" "$work/source" >/dev/null
    if ! "build_$name" "$work/source" "$work/prefix" "$@"; then
      rm -rf "$work"
      log "Building $name failed."
      exit 1
    fi
    # Put in place whole, so that an interrupted build never looks complete.
    touch "$work/prefix/complete"
    rm -rf "$prefix"
    mv "$work/prefix" "$prefix"
    rm -rf "$work"
  fi
  echo "$prefix"
}

zlib=$(cached zlib)
xz=$(cached xz)
mbedtls=$(cached mbedtls)
libarchive=$(cached libarchive "$zlib" "$xz")
echo "$zlib;$xz;$mbedtls;$libarchive"
