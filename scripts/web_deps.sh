#!/usr/bin/env bash
# Builds the C libraries the browser page links (zlib, liblzma, libarchive,
# mbed TLS's crypto) for WebAssembly with emscripten, from Debian 12's source
# packages with Debian's patches applied, and prints the install prefixes,
# separated by semicolons as CMAKE_FIND_ROOT_PATH takes them.
#   scripts/web_deps.sh
#
# The versions are those of Debian 12. Each .dsc is checked against the
# SHA-256 below (taken from the archive's signed index when the version was
# pinned), and every file it lists against the checksum the .dsc gives.
# Each library is kept in ${XDG_CACHE_HOME:-~/.cache}/orvendel/web-deps under
# a key made of its recipe, its sources, the prefixes it builds on and the
# compiler's version, so a library is built again only when one of them
# changes; a machine without the cache builds everything from nothing.
set -euo pipefail

# name, .dsc path under a Debian mirror, the .dsc's SHA-256.
# zlib is the release's own version: the mirror does not carry the source of
# its security update.
sources=(
  "zlib debian/pool/main/z/zlib/zlib_1.2.13.dfsg-1.dsc 3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8"
  "xz debian-security/pool/updates/main/x/xz-utils/xz-utils_5.4.1-1+deb12u2.dsc bffc9917562b5787661379621bb1f7510bf7271b03d8ce4181cebc84b90d3c35"
  "libarchive debian-security/pool/updates/main/liba/libarchive/libarchive_3.6.2-1+deb12u5.dsc aa86e919d6899ed11cc78c812d25a99b0493cbcc0e89b303507bf66d7dbda216"
  "mbedtls debian/pool/main/m/mbedtls/mbedtls_2.28.3-1.dsc a8bf91b5ffb40654efb0ebe0c962ac1e87b8eed5e104880982eaa70dd4bb33e3"
)
mirror=https://deb.debian.org
release_flags="-O2 -DNDEBUG"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's emscripten with Debian's Python, whatever python3 comes first on the PATH.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvendel/web-deps"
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

# fetch PATH SHA256: the file at PATH on the mirror, into the downloads
# folder, checked. A file already there is checked again before it is used.
fetch() {
  local path=$1 sum=$2 file
  file="$cache/downloads/$(basename "$path")"
  mkdir -p "$cache/downloads"
  if [ ! -f "$file" ] || ! echo "$sum  $file" | sha256sum --check --status; then
    log "Downloading $mirror/$path"
    curl --fail --silent --show-error --location --retry 3 -o "$file.part" "$mirror/$path"
    mv "$file.part" "$file"
  fi
  if ! echo "$sum  $file" | sha256sum --check --status; then
    rm -f "$file"
    log "$path: its SHA-256 is not the one pinned; the download was removed."
    exit 1
  fi
}

# unpack DSC_PATH DSC_SHA256 FOLDER: the source package with Debian's patches
# applied, into FOLDER.
unpack() {
  local path=$1 sum=$2 folder=$3 dsc line
  fetch "$path" "$sum"
  dsc="$cache/downloads/$(basename "$path")"
  # The files the .dsc lists, each with the checksum it gives.
  while read -r line; do
    set -- $line
    fetch "$(dirname "$path")/$3" "$1"
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  dpkg-source --no-check -x "$dsc" "$folder" >/dev/null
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
# it first when the cache does not hold it.
cached() {
  local name=$1 entry path sum key prefix work
  shift
  for entry in "${sources[@]}"; do
    read -r _ path sum <<<"$entry"
    [[ $entry == "$name "* ]] && break
  done
  key=$( (declare -f configure archive unpack "build_$name"; echo "$entry $release_flags $compiler $*"
    [ "$name" != libarchive ] || cat "$here/web_deps/libarchive_config.h") | sha256sum | cut -c1-16)
  prefix="$cache/$name-$key"
  if [ ! -f "$prefix/complete" ]; then
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/work.XXXXXX")
    log "Building $name for WebAssembly"
    unpack "$path" "$sum" "$work/source"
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
