#!/bin/sh
# Installs the Debian packages that are not installed yet: apt-get directly as
# root, through sudo otherwise.
# Usage: install-deps.sh build|test|package|package-check|bench|fuzz|format
set -eu

build="build-essential cmake pkg-config libglfw3-dev libgl-dev libopenal-dev libstb-dev libvorbis-dev"
tests="libgtest-dev libgmock-dev libx11-dev libxtst-dev xvfb xauth xdotool x11-xserver-utils desktop-file-utils appstream"
# CPack reads the executable's libraries with file and dpkg-shlibdeps.
package="file dpkg-dev"
case "${1:-build}" in
  build) wanted="$build" ;;
  test) wanted="$build $tests" ;;
  package) wanted="$build $package" ;;
  package-check) wanted="$build $package lintian xvfb xauth xdotool imagemagick" ;;
  bench) wanted="$build $tests libbenchmark-dev libgc-dev valgrind libsfml-dev love" ;;
  fuzz) wanted="$build $tests clang-14 libclang-rt-14-dev" ;;
  format) wanted="git clang-format-14" ;;
  *) echo "install-deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=""
for package in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then apt="apt-get"; else apt="sudo apt-get"; fi
echo "Installing:$missing"
$apt update -qq
DEBIAN_FRONTEND=noninteractive $apt install -y -qq $missing
