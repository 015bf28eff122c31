#!/bin/sh
# make_icon.sh ICO PNG...: a Windows icon holding each PNG as it is, as Windows
# Vista and later read them. Each PNG's size comes from its IHDR chunk.
set -eu
out=$1
shift

# le16 N / le32 N: N as little-endian bytes.
le16() { printf "$(printf '\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# The width in the IHDR chunk, big-endian at byte 16.
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }

{
  le16 0
  le16 1
  le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    width=$(png_width "$png")
    size=$(wc -c <"$png")
    # 256 pixels is written as 0.
    side=$((width >= 256 ? 0 : width))
    printf "$(printf '\\%03o\\%03o' "$side" "$side")"
    le16 0   # no palette, reserved
    le16 1   # planes
    le16 32  # bits per pixel
    le32 "$size"
    le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$out.part"
mv "$out.part" "$out"
