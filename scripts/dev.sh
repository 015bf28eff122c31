#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   scripts/dev.sh run    build in Release and start Orvendel
#   scripts/dev.sh test   build and run every test through CTest
#   scripts/dev.sh bench  build and run the benchmark
#   scripts/dev.sh sanitize  build every test with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (build-sanitize) and run them
#   scripts/dev.sh fuzz [seconds]  fuzz the header readers (build-fuzz), 60 s by default
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
packages=(build-essential cmake libgtest-dev qt6-base-dev)
fuzz_packages=(clang-14 libclang-rt-14-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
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

# Builds everything into the folder given first, configured with the other arguments.
build_variant() {
  local folder=$1
  shift
  cmake -S "$root" -B "$folder" "$@" >/dev/null
  cmake --build "$folder" --parallel 2 -- --quiet >/dev/null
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
  sanitize)
    install_missing
    build_variant "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir "$root/build-sanitize" --output-on-failure
    ;;
  fuzz)
    install_missing "${fuzz_packages[@]}"
    fuzz_build="$root/build-fuzz"
    cmake -S "$root" -B "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
      -DORVENDEL_WITH_UI=OFF -DORVENDEL_WITH_TESTS=OFF -DORVENDEL_WITH_FUZZ=ON >/dev/null
    cmake --build "$fuzz_build" --target header_fuzz -- --quiet >/dev/null
    # New inputs go to the build folder; the committed seeds stay as they are.
    mkdir -p "$fuzz_build/corpus"
    "$fuzz_build/tests/fuzz/header_fuzz" -max_total_time="${2:-60}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$fuzz_build/" "$fuzz_build/corpus" "$root/tests/fuzz/corpus"
    ;;
  *)
    echo "usage: $0 run|test|bench|sanitize|fuzz" >&2
    exit 2
    ;;
esac
