#!/usr/bin/env bash
# Builds the release (dev.sh release) twice from the current commit, in two
# fresh clones at paths of different lengths, and compares the two dist/
# folders byte for byte. Both runs share the dependency caches under
# ~/.cache/orvendel (or $ORVENDEL_CACHE), as a release machine reuses them;
# ccache is off, so neither run can take the other's compiled objects.
# Uncommitted changes are not built. Exits with status 1 when the page or a
# zip (the Windows programs, the hosted page) differs, and leaves
# diffoscope's report of every difference in build/reproducibility.txt.
# Slow (two full builds): run it by hand.
#   scripts/reproducibility_check.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvendel-reproducibility.XXXXXX")
trap 'rm -rf "$work"' EXIT
clones=("$work/a/orvendel" "$work/second-run/elsewhere/orvendel-$commit")

for clone in "${clones[@]}"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  echo "Building the release of ${commit:0:12} in $clone..."
  began=$SECONDS
  if ! (cd "$clone" && CCACHE_DISABLE=1 bash scripts/dev.sh release >"$clone.log" 2>&1); then
    tail -40 "$clone.log"
    exit 1
  fi
  echo "Built in $(((SECONDS - began) / 60)) min $(((SECONDS - began) % 60)) s."
done

first="${clones[0]}/dist"
second="${clones[1]}/dist"
status=0
for name in $( (ls -A "$first" && ls -A "$second") | sort -u); do
  if cmp -s "$first/$name" "$second/$name"; then
    echo "same     $name  $(stat -c %s "$first/$name") bytes  $(sha256sum <"$first/$name" | cut -c1-64)"
    continue
  fi
  echo "DIFFERS  $name"
  for file in "$first/$name" "$second/$name"; do
    if [ -f "$file" ]; then echo "    $(stat -c %s "$file") bytes  $(sha256sum <"$file" | cut -c1-64)  $file"; else echo "    missing: $file"; fi
  done
  case "$name" in *.zip | *.html) status=1 ;; esac
done
# What differs, down to the files inside the archives and their bytes.
if ! cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
  mkdir -p "$root/build"
  diffoscope --text "$root/build/reproducibility.txt" "$first" "$second" >/dev/null || true
  echo "What differs, as diffoscope shows it: $root/build/reproducibility.txt"
  head -60 "$root/build/reproducibility.txt"
fi
exit "$status"
