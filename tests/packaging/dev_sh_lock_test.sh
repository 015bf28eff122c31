#!/usr/bin/env bash
# `dev.sh deps` waits while another program holds one of the package
# manager's locks, and only then. apt-get, dpkg-query and sudo are stand-ins
# on the PATH.
set -euo pipefail

dev_sh=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

printf '#!/bin/sh\n# Nothing is installed.\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
cat >"$fake/apt-get" <<'STANDIN'
#!/bin/sh
# As apt 2.6 behaves (measured): `update` fails at once while another program
# holds the lists' lock, here for the first LISTS_LOCKED calls; `install` finds
# dpkg's lock held (DPKG_LOCKED=1) and waits for it when given
# DPkg::Lock::Timeout, and fails at once otherwise. FAILS: another error.
echo "$*" >>"$FAKE/calls"
calls=$(wc -l <"$FAKE/calls")
if [ -n "${FAILS:-}" ]; then echo "E: Unable to locate package nonesuch" >&2; exit 100; fi
case "$*" in
  *" update "*)
    if [ "$calls" -le "${LISTS_LOCKED:-0}" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi ;;
  *" install "*)
    case "$*" in *"DPkg::Lock::Timeout="[1-9]*) exit 0 ;; esac
    [ -n "${DPKG_LOCKED:-}" ] || exit 0
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    exit 100 ;;
esac
STANDIN
chmod +x "$fake"/*

failures=0
# matches FILE PATTERN: an empty PATTERN wants an empty file.
matches() {
  if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -Eq "$2" "$1"; fi
}

# run LABEL EXPECTED_STATUS OUT_PATTERN ERR_PATTERN CALLS_PATTERN [VARIABLE=VALUE...]
run() {
  local label=$1 expected=$2 out_pattern=$3 err_pattern=$4 calls_pattern=$5 status=0
  shift 5
  rm -f "$fake/calls"
  env PATH="$fake:$PATH" FAKE="$fake" "$@" bash "$dev_sh" deps >"$fake/out" 2>"$fake/err" || status=$?
  local calls
  calls=$(tr '\n' ';' <"$fake/calls" 2>/dev/null || true)
  if [ "$status" -ne "$expected" ] || ! matches "$fake/out" "$out_pattern" || ! matches "$fake/err" "$err_pattern" ||
    ! grep -Eq "^$calls_pattern\$" <<<"$calls"; then
    echo "FAILED: $label (status $status)" >&2
    echo "--- out:" >&2; cat "$fake/out" >&2
    echo "--- err:" >&2; cat "$fake/err" >&2
    echo "--- apt-get calls: $calls" >&2
    failures=$((failures + 1))
  fi
}

lock='-o DPkg::Lock::Timeout='
update="${lock}[0-9]+ update -qq;"
install="${lock}[0-9]+ install -y -qq --no-install-recommends [^;]+;"
run "lists' lock freed while waiting" 0 "waiting up to 60 seconds" "" "($update){3}$install" LISTS_LOCKED=2 \
  ORVENDEL_LOCK_WAIT=60
run "lists' lock never freed" 100 "waiting up to 2 seconds" "Could not get lock /var/lib/apt/lists/lock" \
  "($update){2}" LISTS_LOCKED=1000 ORVENDEL_LOCK_WAIT=2
# apt-get waits for dpkg's lock itself.
run "dpkg's lock waited for by apt-get" 0 "^Installing: " "" "${lock}60 update -qq;${lock}60 install [^;]+;" \
  DPKG_LOCKED=1 ORVENDEL_LOCK_WAIT=60
run "another error is not waited for" 100 "^Installing: " "Unable to locate package" "$update" FAILS=1
if [ "$failures" -ne 0 ]; then exit 1; fi
echo "dev.sh waits for the package manager's lock"
