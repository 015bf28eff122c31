#!/usr/bin/env bash
# Prints what the Windows command line costs:
#   - the size of build-windows/orvendel-cli.exe and of the release zip;
#   - one combination of two 2 MiB images, median of 5 runs, under wine and
#     with the Linux build in the same run (for information: wine is not Windows,
#     and every run under wine includes starting the program in wine);
#   - with --rebuild, how long `bash scripts/dev.sh windows` takes from nothing
#     (an empty dependency cache in a temporary folder, no build-windows) and
#     again straight after, from the cache.
# Run `bash scripts/dev.sh windows` first.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe="$root/build-windows/orvendel-cli.exe"
native="$root/build/orvendel-cli"
cache=${ORVENDEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvendel}
export WINEPREFIX="$cache/wine" WINEDEBUG=-all

if [ "${1:-}" = --rebuild ]; then
  fresh=$(mktemp -d)
  trap 'rm -rf "$fresh"' EXIT
  rm -rf "$root/build-windows"
  start=$SECONDS
  ORVENDEL_CACHE="$fresh" bash "$root/scripts/dev.sh" windows >"$fresh/clean.log" 2>&1 ||
    { tail -40 "$fresh/clean.log"; exit 1; }
  clean=$((SECONDS - start))
  start=$SECONDS
  ORVENDEL_CACHE="$fresh" bash "$root/scripts/dev.sh" windows >"$fresh/cached.log" 2>&1 ||
    { tail -40 "$fresh/cached.log"; exit 1; }
  cached=$((SECONDS - start))
  echo "dev.sh windows from nothing: $((clean / 60)) min $((clean % 60)) s; again from the cache: $((cached / 60)) min $((cached % 60)) s"
  grep -h "windows deps: built in" "$fresh/clean.log" || true
fi

[ -f "$exe" ] || { echo "no $exe: run bash scripts/dev.sh windows first" >&2; exit 1; }
echo "orvendel-cli.exe: $(stat -c %s "$exe") bytes"
for zip in "$root"/build-windows/orvendel-*-windows-x86_64.zip; do
  [ -f "$zip" ] && echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
done

if [ ! -x "$native" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build build --target orvendel-cli >/dev/null)
fi
work=$(mktemp -d)
trap 'rm -rf "$work" ${fresh:+"$fresh"}' EXIT
# The fuzzing seeds' headers, filled up to 2 MiB.
for image in sk s3; do
  { cat "$root/tests/fuzz/corpus/$image.bin"; head -c $((2097152 - 512)) /dev/urandom; } >"$work/$image.bin"
done

# median_ms COMMAND...: the median wall time of 5 runs, in milliseconds.
median_ms() {
  local times=() start
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

wineserver --persistent=30 2>/dev/null || true  # one may be running still
wine "$exe" --version >/dev/null 2>&1
linux=$(median_ms "$native" combine --overwrite "$work/sk.bin" "$work/s3.bin" "$work/out-linux.bin")
windows=$(median_ms wine "$exe" combine --overwrite "$work/sk.bin" "$work/s3.bin" "$work/out-wine.bin")
startup=$(median_ms wine "$exe" --version)
cmp -s "$work/out-linux.bin" "$work/out-wine.bin" || { echo "the two builds wrote different bytes" >&2; exit 1; }
echo "combine 2 MiB + 2 MiB, median of 5: Linux $linux ms, under wine $windows ms (of which starting the program in wine: $startup ms); the same bytes written (for information)"
