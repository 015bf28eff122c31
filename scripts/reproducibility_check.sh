#!/usr/bin/env bash
# Builds the release (dev.sh release) twice from the current commit, in two
# fresh clones at paths of different lengths, and compares the two dist/
# folders byte for byte. Both runs share the dependency caches under
# ~/.cache/orvendel (or $ORVENDEL_CACHE), as a release machine reuses them;
# ccache is off, so neither run can take the other's compiled objects.
# Uncommitted changes are not built. Exits with status 1 when the page or the
# Windows zip differ. Slow (two full builds): run it by hand.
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

# members ARCHIVE FOLDER: unpacks a zip or a .deb's files into FOLDER.
members() {
  mkdir -p "$2"
  case "$1" in
    *.zip) (cd "$2" && cmake -E tar xf "$1") ;;
    *.deb) dpkg-deb -x "$1" "$2" ;;
  esac
}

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
  case "$name" in
    *.zip | *.deb)
      if [ -f "$first/$name" ] && [ -f "$second/$name" ]; then
        members "$first/$name" "$work/members/1/$name"
        members "$second/$name" "$work/members/2/$name"
        echo "    members that differ:"
        if diff -rq "$work/members/1/$name" "$work/members/2/$name" >"$work/members.diff"; then
          echo "      none: the archives differ in their own data (order, times, permissions)"
        else
          sed 's/^/      /' "$work/members.diff"
        fi
      fi
      ;;
  esac
  case "$name" in *.zip | *.html) status=1 ;; esac
done
exit "$status"
