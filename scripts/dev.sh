#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   scripts/dev.sh run      build the program alone in Release and start it
#   scripts/dev.sh test     build everything and run every test through CTest
#   scripts/dev.sh bench    build and run the benchmark
#   scripts/dev.sh package  build the Debian package build/orvendel_*.deb and check it
#   scripts/dev.sh sanitize  build every test with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (build-sanitize) and run them
#   scripts/dev.sh fuzz [seconds]  fuzz the header readers, then the image and
#                                  archive path (build-fuzz), sharing 60 s by default
#   scripts/dev.sh windows  cross-build orvendel.exe and orvendel-cli.exe (build-windows),
#                           run their tests under wine and make the release zip
#   scripts/dev.sh windows-deps  only build what those link, Qt included, into the cache
#   scripts/dev.sh format   check that every C++ file is formatted as .clang-format says
#   scripts/dev.sh translations  bring po/orvendel.pot and po/<language>.po into step
#                                with the program's texts (xgettext, msgmerge)
#   scripts/dev.sh deps     install what is missing for building and testing, nothing more
#   scripts/dev.sh web      build the browser page build-web/orvendel.html and the
#                           folder to host, build-web/site/, and test them in
#                           headless Chromium and Firefox
#   scripts/dev.sh web-bench  build the page and time it against the command line
#   scripts/dev.sh release  dist/: the .deb, the Windows zip, the page, the hosted
#                           page's zip, the source archive and SHA256SUMS, all
#                           built from the commit
#                           (ORVENDEL_ALLOW_DIRTY=1 allows uncommitted changes)
# Installing waits for the package manager while another program (often an
# automatic update) holds one of its locks: ORVENDEL_LOCK_WAIT seconds, 300 by default.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
packages=(build-essential cmake pkg-config gettext libgtest-dev qt6-base-dev qt6-translations-l10n zlib1g-dev libmbedtls-dev libcli11-dev libarchive-dev)
# The tests validate the installed desktop entry and metainfo, and measure
# the window's captions in every language with the fonts a desktop has:
# DejaVu, and a Japanese one.
test_packages=(desktop-file-utils appstream fonts-dejavu-core fonts-ipafont-gothic)
# The tests generate the locales they run the programs in (localedef reads
# their sources from locales), as a user's system has them, and read glibc's
# own reasons in them (libc-l10n, which locales brings).
test_packages+=(locales)
# dpkg-shlibdeps (dpkg-dev) computes the package's dependencies.
package_packages=(dpkg-dev lintian)
fuzz_packages=(clang-14 libclang-rt-14-dev)
# Cross-compilers, wine to run the tests, and what the dependencies' Debian
# source packages are fetched, checked and unpacked with.
windows_packages=(mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 curl dpkg-dev ninja-build gettext qt6-translations-l10n)
# The window's drive under wine: a virtual screen, keys typed into it, a
# screenshot, and the fonts the window's tests draw with.
windows_packages+=(xvfb xdotool imagemagick fonts-dejavu-core fonts-ipafont-gothic fonts-wine)
# strip-nondeterminism gives the release zips' entries the commit's time.
windows_packages+=(strip-nondeterminism)
# The programs under wine take their language from a generated locale.
windows_packages+=(locales)
format_packages=(clang-format-14)
# The page's libraries are built from Debian's source packages (dpkg-dev
# unpacks them); node packs the page and drives Chromium and Firefox in its tests.
# ImageMagick makes the hosted page's icons from the program's.
web_build_packages=(emscripten dpkg-dev curl ca-certificates nodejs imagemagick)
web_packages=("${web_build_packages[@]}" chromium firefox-esr)
# reproducibility_check.sh, which builds the release twice, shows what differs
# with diffoscope (the minimal one reads zip, .deb, tar and text by itself).
release_packages=(diffoscope-minimal)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

lock_wait=${ORVENDEL_LOCK_WAIT:-300}

# apt_get ARG...: apt-get as root, waiting up to lock_wait seconds in all
# while another program holds a lock of the package manager's. apt-get
# waits for dpkg's lock itself (DPkg::Lock::Timeout), but apt 2.6 gives up at
# once on the package lists' lock (update) and the downloads' (install), so
# those are tried again every 2 seconds.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) status output said=
  while :; do
    status=0
    output=$(as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$((deadline - SECONDS)) "$@" 2>&1) || status=$?
    [ "$status" -ne 0 ] || return 0
    if ! grep -q 'Could not get lock' <<<"$output" || [ "$SECONDS" -ge "$deadline" ]; then
      printf '%s\n' "$output" >&2
      return "$status"
    fi
    [ -n "$said" ] || echo "Another program is using the package manager; waiting up to $lock_wait seconds for it to finish..."
    said=1
    sleep 2
  done
}

# install_missing [EXTRA_PACKAGE...]: the common packages and the extra ones.
install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# build [--target NAME...]: everything unless targets are named; the
# compiler's progress stays visible.
build() {
  (cd "$root" && cmake --preset release >/dev/null)
  cmake --build "$build" --parallel "$(nproc)" "$@"
}

# The package is built in a folder of its own, without tests and benchmark,
# and written to build/.
package() {
  local folder="$build/package" deb cxxflags ldflags
  # Debian's own compiler and linker flags: fortified, hardened, reproducible.
  cxxflags="$(cd "$root" && dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  echo "Building the program for the package..."
  (cd "$root" && cmake --preset package \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null)
  cmake --build "$folder" --parallel "$(nproc)"
  rm -f "$build"/orvendel_*.deb
  (cd "$folder" && cpack -G DEB -B "$build")
  deb=$(ls "$build"/orvendel_*.deb)
  bash "$root/packaging/check_deb.sh" "$deb"
  echo "Install it with: sudo apt install $deb"
}

# Builds everything the preset given configures, into its folder.
build_preset() {
  (cd "$root" && cmake --preset "$1" >/dev/null)
  cmake --build "$root/build-$1" --parallel 2 -- --quiet >/dev/null
}

# The page in build-web/, its libraries from scripts/web_deps.sh.
build_web() {
  local deps
  # emcc's JavaScript tools load Debian's node modules (acorn), which a node
  # of another origin does not look for by itself.
  if [ -d /usr/share/nodejs ]; then export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"; fi
  # Debian's emscripten with Debian's Python, whatever python3 comes first on
  # the PATH: a version manager's shim would cost every emcc start a second.
  if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
  deps=$(bash "$root/scripts/web_deps.sh")
  # Libraries found in other prefixes are looked for again.
  if [ "$(cat "$root/build-web/web-deps" 2>/dev/null)" != "$deps" ]; then rm -f "$root/build-web/CMakeCache.txt"; fi
  (cd "$root" && cmake --preset web -DCMAKE_FIND_ROOT_PATH="$deps" >/dev/null)
  echo "$deps" >"$root/build-web/web-deps"
  # esbuild packs the page's modules; the page's tests drive puppeteer-core.
  # Debian's npm comes with its nodejs; a nodejs of another origin brings its own.
  command -v npm >/dev/null || install_missing npm
  (cd "$root/web" && npm ci --no-audit --no-fund --ignore-scripts --silent)
  cmake --build "$root/build-web" --parallel "$(nproc)"
  echo "The page: $root/build-web/orvendel.html"
  echo "The folder to host: $root/build-web/site/ ($(cat "$root"/build-web/site/* | wc -c) bytes in $(ls "$root/build-web/site" | wc -l) files)"
}

# What the page's tests and benchmark need besides the page and the npm
# packages build_web installs: the test images and the command line to
# compare with.
prepare_web_checks() {
  build --target orvendel_web_fixtures orvendel-cli
  "$build/web/fixtures/orvendel_web_fixtures" "$root/build-web/fixtures"
}

# wine's own state is kept with the dependencies and set up once, while
# they build: it waits on wine more than it works. Sets wine_setup to the
# setup's process, or leaves it empty when wine is set up already.
start_wine_setup() {
  export WINEPREFIX="${ORVENDEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvendel}/wine" WINEDEBUG=-all
  wine_setup=
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Setting up wine in $WINEPREFIX..."
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot --init >/dev/null 2>&1 &
    wine_setup=$!
  fi
}

# The Windows programs, their tests under wine, and the release zip.
windows() {
  local folder="$root/build-windows" deps qt zip wine_setup= began=$SECONDS step
  # strip puts this time in the .exe's header, strip-nondeterminism in the zip's entries.
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(commit_time)}
  start_wine_setup
  deps=$(bash "$root/scripts/windows_deps.sh")
  # A Qt of one's own (to relink the window with it) may be named instead.
  qt=${ORVENDEL_WINDOWS_QT:-$(bash "$root/scripts/windows_qt.sh")}
  step=$SECONDS
  echo "Building orvendel.exe, orvendel-cli.exe and their tests..."
  ORVENDEL_WINDOWS_DEPS="$deps" ORVENDEL_WINDOWS_QT="$qt" cmake --preset windows >/dev/null
  cmake --build "$folder" --parallel "$(nproc)" -- --quiet
  echo "Built in $((SECONDS - step)) s."
  [ -z "$wine_setup" ] || wait "$wine_setup"
  # wine lists no font of its own package by itself; the window needs them.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  step=$SECONDS
  echo "Running the tests under wine..."
  # One wine server for every test program, rather than one started for each.
  # Its first program starts wine's own background processes, which would
  # keep that program's output pipe open (CTest would wait for it until the
  # server ends), so a program with no pipe starts them.
  wineserver --persistent=30 2>/dev/null || true  # one may be running still
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ctest --test-dir "$folder" --output-on-failure --parallel "$(nproc)"
  echo "Tested in $((SECONDS - step)) s."
  zip="$folder/orvendel-$(project_version)-windows-x86_64.zip"
  rm -f "$zip"
  (cd "$folder" && cpack -G ZIP -B "$folder" >/dev/null)
  normalise_zip "$zip"
  echo "$(basename "$zip"): $(stat -c %s "$zip") bytes; orvendel.exe: $(stat -c %s "$folder/orvendel.exe") bytes;" \
    "orvendel-cli.exe: $(stat -c %s "$folder/orvendel-cli.exe") bytes"
  echo "dev.sh windows took $((SECONDS - began)) s."
}

project_version() {
  sed -n 's/^project(Orvendel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# The commit's time; a tree unpacked from the source archive has its files
# at that time.
commit_time() {
  if [ -e "$root/.git" ]; then git -C "$root" log -1 --format=%ct; else stat -c %Y "$root/CMakeLists.txt"; fi
}

# normalise_zip ZIP: one commit, one zip. strip-nondeterminism sorts its
# entries, gives each fixed permissions, no owner and the commit's time
# (SOURCE_DATE_EPOCH); check_zip.sh then checks that it did.
normalise_zip() {
  strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$1"
  bash "$root/packaging/check_zip.sh" "$1" "$SOURCE_DATE_EPOCH"
}

# ZIP: the hosted page's folder as orvendel-VERSION-web/.
site_zip() {
  local zip=$1 folder staging
  folder=$(basename "$zip" .zip)
  staging=$(mktemp -d)
  cp -r "$root/build-web/site" "$staging/$folder"
  rm -f "$zip"
  (cd "$staging" && cmake -E tar cf "$zip" --format=zip "$folder")
  rm -rf "$staging"
  normalise_zip "$zip"
}

# dist/ from the commit: every build at the commit's time, then the sums.
release() {
  local dist="$root/dist" version
  git -C "$root" update-index -q --refresh || true
  if [ "${ORVENDEL_ALLOW_DIRTY:-}" != 1 ] && ! git -C "$root" diff-index --quiet HEAD --; then
    echo "$root has uncommitted changes to tracked files; a release is made from a commit." >&2
    echo "Commit or stash them first (ORVENDEL_ALLOW_DIRTY=1 releases them anyway)." >&2
    exit 1
  fi
  SOURCE_DATE_EPOCH=$(commit_time)
  export SOURCE_DATE_EPOCH
  version=$(project_version)
  rm -rf "$dist"
  mkdir -p "$dist"
  package
  windows
  build_web
  cp "$build"/orvendel_*.deb "$root/build-windows/orvendel-$version-windows-x86_64.zip" \
    "$root/build-web/orvendel.html" "$dist/"
  site_zip "$dist/orvendel-$version-web.zip"
  git -C "$root" archive --prefix="orvendel-$version/" HEAD | gzip -9n >"$dist/orvendel-$version-source.tar.gz"
  (cd "$dist" && sha256sum -- * >SHA256SUMS)
  echo "The release, from commit $(git -C "$root" rev-parse --short HEAD):"
  (cd "$dist" && ls -l -- *)
}

case "${1:-}" in
  run)
    install_missing
    echo "Building the program..."
    build --target orvendel
    exec "$build/orvendel"
    ;;
  test)
    install_missing "${test_packages[@]}"
    echo "Building the program, its tests and benchmark (the first time takes a few minutes)..."
    build
    echo "Running every test..."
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
  package)
    install_missing "${package_packages[@]}"
    package
    ;;
  sanitize)
    install_missing
    build_preset sanitize
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$root/tests/lsan_suppressions.txt:print_suppressions=0
    ctest --test-dir "$root/build-sanitize" --output-on-failure
    ;;
  fuzz)
    install_missing "${fuzz_packages[@]}"
    fuzz_build="$root/build-fuzz"
    (cd "$root" && cmake --preset fuzz >/dev/null)
    cmake --build "$fuzz_build" --target header_fuzz archive_fuzz -- --quiet >/dev/null
    # The targets share the time given. New inputs go to the build folder;
    # the committed seeds stay as they are.
    seconds=$(( ${2:-60} / 2 ))
    [ "$seconds" -ge 1 ] || seconds=1
    for target in header:corpus archive:archive_corpus; do
      name=${target%%:*}_fuzz
      seeds="$root/tests/fuzz/${target#*:}"
      mkdir -p "$fuzz_build/$name-corpus"
      echo "Fuzzing with $name for $seconds s..."
      "$fuzz_build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=32768 \
        -print_final_stats=1 -artifact_prefix="$fuzz_build/$name-" "$fuzz_build/$name-corpus" "$seeds"
    done
    ;;
  format)
    # The house style (.clang-format): every C++ file as clang-format 14 writes it.
    install_missing "${format_packages[@]}"
    (cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror)
    echo "Every C++ file is formatted."
    ;;
  translations)
    # po/orvendel.pot and every po/<language>.po in step with the texts.
    install_missing
    bash "$root/scripts/update_translations.sh"
    ;;
  deps)
    install_missing "${test_packages[@]}"
    ;;
  web)
    install_missing "${web_packages[@]}"
    build_web
    prepare_web_checks
    echo "Testing the page in headless Chromium..."
    node "$root/web/tests/page_test.mjs" "$root/build-web"
    echo "Testing the hosted folder in headless Chromium..."
    node "$root/web/tests/site_test.mjs" "$root/build-web"
    echo "Testing the page and the hosted folder in headless Firefox..."
    node "$root/web/tests/firefox_test.mjs" "$root/build-web"
    ;;
  web-bench)
    install_missing "${web_packages[@]}"
    build_web
    prepare_web_checks
    node "$root/web/tests/page_bench.mjs" "$root/build-web" "$build/orvendel-cli"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    windows
    ;;
  windows-deps)
    install_missing "${windows_packages[@]}"
    start_wine_setup
    bash "$root/scripts/windows_deps.sh" >/dev/null
    bash "$root/scripts/windows_qt.sh" >/dev/null
    [ -z "$wine_setup" ] || wait "$wine_setup"
    ;;
  release)
    install_missing "${package_packages[@]}" "${windows_packages[@]}" "${web_build_packages[@]}" "${release_packages[@]}"
    release
    ;;
  *)
    echo "usage: $0 run|test|bench|package|sanitize|fuzz|format|deps|web|web-bench|windows|windows-deps|release" >&2
    exit 2
    ;;
esac
