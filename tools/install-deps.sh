#!/bin/sh
# Installs the Debian packages of one set that are not installed yet: apt-get
# directly as root, through sudo otherwise; without either it prints the
# command to run as root and fails. apt-get's own lines go to a log file that
# is named only when something fails.
# Usage: install-deps.sh build|headless|test|package|package-check|bench|fuzz|fresh|screenshots|format|web
set -eu

build="build-essential cmake pkg-config libglfw3-dev libgl-dev libopenal-dev libstb-dev libvorbis-dev"
tests="libgtest-dev libgmock-dev libx11-dev libxtst-dev xvfb xauth xdotool x11-xserver-utils desktop-file-utils appstream"
# CPack reads the executable's libraries with file and dpkg-shlibdeps.
package="file dpkg-dev"
# The browser's build: emscripten (which runs on node), apt-get source's
# unpacking of libogg and libvorbis (dpkg-dev), and the local web server.
web="emscripten nodejs npm dpkg-dev python3"
case "${1:-build}" in
  build) wanted="$build" purpose="to build the game" ;;
  headless) wanted="xvfb" purpose="to run the game without a display" ;;
  # The suite also builds the browser's page and plays it in a headless chromium.
  test) wanted="$build $tests $web chromium" purpose="to build and run the tests" ;;
  package) wanted="$build $package" purpose="to build the Debian package" ;;
  package-check)
    wanted="$build $package lintian xvfb xauth xdotool imagemagick" purpose="to check the Debian package" ;;
  bench) wanted="$build $tests libbenchmark-dev libgc-dev valgrind libsfml-dev love" purpose="for the benchmarks" ;;
  fuzz) wanted="$build $tests clang-14 libclang-rt-14-dev" purpose="for the fuzz targets" ;;
  fresh) wanted="debootstrap git" purpose="to make a fresh Debian root" ;;
  screenshots) wanted="$build xvfb xdotool imagemagick" purpose="for the screenshots" ;;
  format) wanted="git clang-format-14" purpose="to check the formatting" ;;
  web) wanted="$build $web" purpose="to build the game for the browser" ;;
  *) echo "install-deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=""
count=0
for package in $wanted; do
  # A node.js from outside Debian brings its own npm, which Debian's package
  # would conflict with.
  [ "$package" = npm ] && command -v npm > /dev/null && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
    count=$((count + 1))
  fi
done
[ -z "$missing" ] && exit 0
packages="$count Debian packages"
[ "$count" -eq 1 ] && packages="1 Debian package"

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo > /dev/null; then
  as_root="sudo"
else
  echo "Missing $packages $purpose; installing them needs root. As root, run:" >&2
  echo "    apt-get update && apt-get install -y$missing" >&2
  exit 1
fi

echo "Installing $packages $purpose:$missing (this may take a few minutes)"
log=$(mktemp "${TMPDIR:-/tmp}/vorblin-tessels-install.XXXXXX")
# Waits for another package manager's lock instead of failing at once.
apt="$as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=300"
# shellcheck disable=SC2086
if $apt update > "$log" 2>&1 && $apt install $missing >> "$log" 2>&1; then
  rm -f "$log"
  exit 0
fi
grep '^E:' "$log" >&2 || true
echo "Installing the packages failed; apt-get's output is in $log" >&2
exit 1
