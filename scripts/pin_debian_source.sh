#!/usr/bin/env bash
# Prints a row for scripts/debian_sources.txt for every version of a Debian 12
# source package the archive offers now, with its .dsc's SHA-256 as the
# archive's signed index gives it: the release file is checked with gpgv
# against Debian's archive keyring, the index against the release file.
#   scripts/pin_debian_source.sh SOURCE   (zlib, qt6-base, ...)
set -euo pipefail

source=$1
mirror=https://deb.debian.org
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for suite in debian/dists/bookworm debian-security/dists/bookworm-security; do
  curl -fsSL --retry 3 -o "$work/InRelease" "$mirror/$suite/InRelease"
  gpgv --quiet --keyring "$keyring" --output "$work/Release" "$work/InRelease" 2>/dev/null
  sum=$(awk '/^SHA256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && $3 == "main/source/Sources.xz" { print $1 }' "$work/Release")
  curl -fsSL --retry 3 -o "$work/Sources.xz" "$mirror/$suite/main/source/Sources.xz"
  echo "$sum  $work/Sources.xz" | sha256sum --check --status
  # "PATH SHA256" of each .dsc of SOURCE the index lists.
  xz -dc "$work/Sources.xz" | awk -v source="$source" -v archive="${suite%%/*}" '
    function row() { if (mine) print archive "/" folder "/" dsc " " sum; mine = 0 }
    /^Package:/ { row(); mine = $2 == source } /^Directory:/ { folder = $2 }
    /^Checksums-Sha256:/ { sums = 1; next } /^[^ ]/ { sums = 0 }
    sums && $3 ~ /\.dsc$/ { dsc = $3; sum = $1 } END { row() }'
done
