# Fetches Debian's source packages, checks them against their .dsc and
# unpacks them with Debian's patches applied, and keeps what is built from
# them in the cache. Sourced by the scripts that cross-build the Windows
# dependencies; they set cache (downloads go to $cache/sources) and log, and
# define key_material.

# Where Debian keeps source packages: the release, then its security updates.
pools=(https://deb.debian.org/debian/pool/main https://deb.debian.org/debian-security/pool/updates/main)

# versions_of BINARY: "SOURCE VERSION..." for every version apt knows of BINARY,
# newest first, the source package's own version where a binary-only rebuild
# gave the binary another.
versions_of() {
  apt-cache show "$1" | awk -v binary="$1" '
    /^Package:/ { pkg = $2; src = binary; srcver = "" }
    /^Source:/ { src = $2; if ($3 != "") { srcver = $3; gsub(/[()]/, "", srcver) } }
    /^Version:/ { ver = $2 }
    /^$/ { if (pkg != "") print src, (srcver != "" ? srcver : ver); pkg = "" }
    END { if (pkg != "") print src, (srcver != "" ? srcver : ver) }'
}

# pool_folder SOURCE: the pool's folder for a source package (lib* has four letters).
pool_folder() {
  case "$1" in
    lib*) echo "${1:0:4}/$1" ;;
    *) echo "${1:0:1}/$1" ;;
  esac
}

# fetch URL FILE: downloads to FILE unless it is already there.
fetch() {
  [ -s "$2" ] && return 0
  curl -fsSL --retry 3 -o "$2.part" "$1" && mv "$2.part" "$2"
}

# dsc_files DSC: "SHA256 SIZE NAME" for every file the .dsc lists.
dsc_files() {
  awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print }' "$1"
}

# unpack BINARY FOLDER: Debian's source of BINARY at the newest version the
# pool still holds, checked against its .dsc and unpacked with Debian's
# patches applied into FOLDER. Prints "SOURCE VERSION", and notes it for
# close_cache, as it runs in a subshell.
unpack() {
  local binary=$1 folder=$2 source version upstream dsc pool found=
  while read -r source version; do
    upstream=${version#*:}
    dsc="$cache/sources/${source}_${upstream}.dsc"
    for pool in "${pools[@]}"; do
      if fetch "$pool/$(pool_folder "$source")/${source}_${upstream}.dsc" "$dsc" 2>/dev/null; then
        found=$pool
        break
      fi
    done
    [ -n "$found" ] && break
    log "$source $version is no longer in the pool; trying the version before it"
  done < <(versions_of "$binary")
  if [ -z "$found" ]; then
    log "no source package for $binary in ${pools[*]}"
    return 1
  fi
  local sha size name
  while read -r sha size name; do
    fetch "$found/$(pool_folder "$source")/$name" "$cache/sources/$name"
    if ! echo "$sha  $cache/sources/$name" | sha256sum --check --status; then
      rm -f "$cache/sources/$name"
      log "$name does not match the checksum in ${source}_${upstream}.dsc; removed it, run again"
      return 1
    fi
  done < <(dsc_files "$dsc")
  rm -rf "$folder"
  # The checksums are checked above; no keyring for the uploaders' signatures here.
  dpkg-source --no-check -x "$dsc" "$folder" >/dev/null
  echo "$source $version" >>"$work/unpacked"
  echo "$source $version"
}

# open_cache KIND: sets prefix to $cache/KIND/<key>, the key being a hash of
# what key_material prints. That is read once, so that versions.txt names
# what the key covers even when apt's lists change during the build. When a
# finished build is there, prints it and ends the script. Otherwise leaves
# prefix empty, sets work to a folder removed on exit, and started to the
# time. Two builds of one key never run at once: the second waits for the
# first and then finds its result.
open_cache() {
  local kind=$1 key
  key_text=$(key_material)
  key=$(sha256sum <<<"$key_text" | cut -c1-16)
  prefix="$cache/$kind/$key"
  mkdir -p "$cache/sources" "$cache/$kind"
  exec {cache_lock}>"$cache/$kind/.lock-$key"
  if ! flock --nonblock "$cache_lock"; then
    log "another build of $prefix is running; waiting for it"
    flock "$cache_lock"
  fi
  if [ -f "$prefix/.complete" ]; then
    log "cached in $prefix"
    echo "$prefix"
    exit 0
  fi
  work=$(mktemp -d "$cache/$kind/.work-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  : >"$work/unpacked"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  started=$SECONDS
}

# close_cache LINES: the first LINES of the key material go to versions.txt,
# a source package there at the version unpack used (the key names the newest
# apt knows, which the pool may no longer hold), and the build is marked
# finished; prints the prefix.
close_cache() {
  sed -n "1,${1}p" <<<"$key_text" |
    awk 'NR == FNR { used[$1] = $0; next } ($1 in used) { $0 = used[$1] } 1' "$work/unpacked" - \
      >"$prefix/versions.txt"
  touch "$prefix/.complete"
  log "built in $((SECONDS - started)) s into $prefix"
  echo "$prefix"
}
