#!/usr/bin/env bash
# Lists a built package and checks it: its files against the install tree's
# expected list, its dependencies, and lintian (any error fails).
#   packaging/check_deb.sh DEB
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$1

echo "Contents of $deb:"
dpkg-deb -c "$deb"

# Regular files only, as paths under /usr.
actual=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {print $6}' | sed 's|^\./usr/||' | sort)
expected=$(sort "$root/tests/packaging/expected_files.txt")
if ! diff <(echo "$expected") <(echo "$actual"); then
  echo "The package's files differ from tests/packaging/expected_files.txt (< expected, > packaged)." >&2
  exit 1
fi
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' || true)
if [ -n "$outside" ]; then
  echo "Files outside /usr: $outside" >&2
  exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libc6 libmbedcrypto7 qt6-qpa-plugins; do
  if ! grep -q "$library" <<<"$depends"; then
    echo "The package does not depend on $library: were its dependencies computed?" >&2
    exit 1
  fi
done
# SHA-1 comes from mbed TLS alone.
if grep -q libgcrypt <<<"$depends"; then
  echo "The package still depends on libgcrypt: $depends" >&2
  exit 1
fi

echo "lintian:"
# lintian fails on errors; warnings and notes are shown.
lintian --display-info "$deb"
echo "The package is complete and lintian reports no errors."
