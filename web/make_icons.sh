#!/bin/sh
# make_icons.sh FOLDER ICON_PNG PAGE_CSS: the hosted page's icons, made from
# the program's 512-pixel icon: icon-192.png and icon-512.png as it is drawn,
# and icon-maskable.png, which a phone may cut to any shape: the icon shrunk
# into the circle every shape keeps (four fifths of the side), on the page's
# light background. No chunk holds a date, so one icon gives the same bytes.
set -eu
folder=$1
icon=$2
# The background as the manifest gives it, read by the same code.
background=$(node "$(dirname "$0")/palette.mjs" "$3" background)
mkdir -p "$folder"
# png NAME CONVERT_ARGUMENT...: FOLDER/NAME, 8-bit RGBA.
png() {
  name=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$folder/$name"
}
png icon-192.png "$icon" -filter Lanczos -resize 192x192
png icon-512.png "$icon"
# The drawing's corners reach 0.63 of the side from its centre at most.
png icon-maskable.png "$icon" -filter Lanczos -resize 320x320 -background "$background" -gravity center -extent 512x512
