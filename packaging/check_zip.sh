#!/usr/bin/env bash
# Checks that a release zip comes out the same from the same commit, as read
# back by libarchive (cmake -E tar): its entries in sorted order, every one at
# the commit's time (to the second where an entry keeps an extended time, else
# to the even second a DOS time keeps), with fixed permissions and no owner,
# and every program's header at that time too.
#   packaging/check_zip.sh ZIP EPOCH
set -euo pipefail

zip=$(realpath "$1")
expected=$(($2 - $2 % 2))
# The times in a zip carry no zone; libarchive reads them as local time.
export TZ=UTC
fail() {
  echo "$zip: $*" >&2
  exit 1
}

listing=$(cmake -E tar tvf "$zip")
names=$(cmake -E tar tf "$zip")
LC_ALL=C sort -c <<<"$names" 2>/dev/null || fail "its entries are not in sorted order: $(tr '\n' ' ' <<<"$names")"
odd=$(grep -Ev '^(-rw-r--r--|drwxr-xr-x) +0 0 +0 ' <<<"$listing" || true)
[ -z "$odd" ] || fail "entries with other permissions or an owner: $odd"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
# An entry with an extended timestamp keeps the exact second, which libarchive
# reads before the even one of the DOS time.
late=$(cd "$unpacked" && find . -mindepth 1 -printf '%T@ %P\n' |
  awk -v t="$expected" -v exact="$2" '$1 + 0 != t && $1 + 0 != exact' || true)
[ -z "$late" ] || fail "entries not at the commit's time ($(date -u -d "@$expected")): $late"
while read -r program; do
  # The file header's time, not the resource directory's "Time/Date stamp".
  stamp=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^Time\/Date\t\+//p' | head -1)
  [ "$(date -u -d "$stamp" +%s)" = "$2" ] || fail "${program#"$unpacked"/}'s header has the time $stamp"
done < <(find "$unpacked" -name '*.exe')
echo "$(basename "$zip"): $(wc -l <<<"$names") entries in sorted order, at the commit's time, without owners."
