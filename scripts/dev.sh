#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   scripts/dev.sh run    build in Release and start Orvendel
#   scripts/dev.sh test   build and run every test through CTest
#   scripts/dev.sh bench  build and run the benchmark
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
packages=(build-essential cmake pkg-config libgtest-dev qt6-base-dev zlib1g-dev libgcrypt20-dev libcli11-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --parallel "$(nproc)" -- --quiet >/dev/null
}

case "${1:-}" in
  run)
    install_missing
    build
    exec "$build/orvendel"
    ;;
  test)
    install_missing
    build
    ctest --test-dir "$build" --output-on-failure
    ;;
  bench)
    install_missing
    build
    QT_QPA_PLATFORM=offscreen "$build/bench/orvendel_bench"
    # The windows again on a real X server, when there is one.
    if [ -n "${DISPLAY:-}" ]; then
      QT_QPA_PLATFORM=xcb "$build/bench/orvendel_bench" --ui-only
    elif command -v xvfb-run >/dev/null; then
      xvfb-run -a env QT_QPA_PLATFORM=xcb "$build/bench/orvendel_bench" --ui-only
    fi
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
