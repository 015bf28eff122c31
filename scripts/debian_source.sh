# Fetches the Debian source packages pinned in scripts/debian_sources.txt and
# unpacks them with Debian's patches applied, and keeps what the Windows
# scripts build from them. Sourced by the scripts that build the page's and
# the Windows programs' libraries, which define log. Downloads are kept in
# $ORVENDEL_CACHE/sources (~/.cache/orvendel/sources).

cache=${ORVENDEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvendel}
pins="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/debian_sources.txt"
mirror=https://deb.debian.org

# pin NAME: "PATH SHA256" of NAME's .dsc.
pin() {
  awk -v name="$1" '$1 == name { print $2, $3; found = 1 } END { exit !found }' "$pins" ||
    { log "$pins pins no $1"; return 1; }
}

# fetch PATH SHA256: the file at PATH on the mirror, into the downloads,
# checked. One there already is checked again before it is used.
fetch() {
  local file="$cache/sources/${1##*/}"
  echo "$2  $file" | sha256sum --check --status 2>/dev/null && return 0
  mkdir -p "$cache/sources"
  # The pool keeps only the newest version of a release and of its updates.
  curl -fsSL --retry 3 -o "$file.$BASHPID" "$mirror/$1" ||
    { log "could not download $mirror/$1: pin the version the pool has now (scripts/pin_debian_source.sh)"; return 1; }
  mv "$file.$BASHPID" "$file"
  echo "$2  $file" | sha256sum --check --status ||
    { rm -f "$file"; log "$1: its SHA-256 is not the one pinned; the download was removed"; return 1; }
}

# unpack NAME FOLDER: NAME's source package, each file checked, unpacked into
# FOLDER. Prints "SOURCE VERSION".
unpack() {
  local row path sum name dsc
  row=$(pin "$1") || return 1
  read -r path sum <<<"$row"
  fetch "$path" "$sum" || return 1
  dsc="$cache/sources/${path##*/}"
  while read -r sum _ name; do
    fetch "${path%/*}/$name" "$sum" || return 1
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  rm -rf "$2"
  # Checked against the pins above: the uploader's signature adds nothing.
  dpkg-source --no-check -x "$dsc" "$2" >/dev/null
  sed -n 's/^Source: //p; s/^Version: //p' "$dsc" | paste -sd ' '
}

# open_cache KIND: sets prefix to $cache/KIND/<key>, the key being a hash of
# what key_material prints. When a finished build is there, prints it and
# ends the script. Otherwise sets work to a folder removed on exit, and
# started to the time. Two builds of one key never run at once: the second
# waits for the first and then finds its result.
open_cache() {
  local kind=$1 key
  key=$(key_material | sha256sum | cut -c1-16)
  prefix="$cache/$kind/$key"
  mkdir -p "$cache/$kind"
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
  rm -rf "$prefix"
  mkdir -p "$prefix"
  started=$SECONDS
}

# close_cache VERSION...: notes the source versions built in versions.txt,
# marks the build finished and prints the prefix.
close_cache() {
  printf '%s\n' "$@" >"$prefix/versions.txt"
  touch "$prefix/.complete"
  log "built in $((SECONDS - started)) s into $prefix"
  echo "$prefix"
}
