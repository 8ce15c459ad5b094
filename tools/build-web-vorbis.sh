#!/bin/sh
# Builds libogg and libvorbis for WebAssembly from Debian's own sources, once:
# static libraries and headers under OUT (lib/, include/), which later builds
# reuse. The browser build decodes Ogg with the same library as the desktop.
#
# The sources come through apt-get source with a private sources list, lists
# directory and cache in a scratch directory; the machine's apt configuration
# is never changed. The deb-src entries name the archives the system already
# uses, read from its own sources now.
# Usage: build-web-vorbis.sh OUT
set -eu
out="$(mkdir -p "$1" && cd "$1" && pwd)"
[ -f "$out/lib/libvorbisfile.a" ] && exit 0

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorblin-tessels-vorbis.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
log="$out/vorbis-build.log"
: > "$log"

# One deb-src entry per deb entry of the system's sources, in either format.
mkdir -p "$scratch/sources" "$scratch/lists/partial" "$scratch/cache/archives/partial"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$file" > "$scratch/sources/$(basename "$file")"
done
: > "$scratch/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >> "$scratch/sources.list"
done
apt_private() {
  apt-get -o Dir::Etc::SourceList="$scratch/sources.list" -o Dir::Etc::SourceParts="$scratch/sources" \
    -o Dir::State::Lists="$scratch/lists" -o Dir::Cache="$scratch/cache" "$@"
}

echo "Building libogg and libvorbis for the browser in $out/ (about a minute, once)"
fail() {
  echo "$1; the whole output is in $log" >&2
  exit 1
}
apt_private update >> "$log" 2>&1 || fail "Reading the archive's source lists failed"
cd "$scratch"
apt_private source --only-source libogg libvorbis >> "$log" 2>&1 || fail "Fetching the sources failed"

# Their configure scripts know wasm32 but not the emscripten triplet.
build() {
  (cd "$scratch"/"$1"-*/ &&
    emconfigure ./configure --host=wasm32 --disable-shared --prefix="$out" \
      PKG_CONFIG_PATH="$out/lib/pkgconfig" CFLAGS="-O2" $2 &&
    emmake make -j "${JOBS:-2}" && emmake make install) >> "$log" 2>&1 || fail "Building $1 failed"
}
build libogg ""
build libvorbis "--with-ogg=$out --disable-docs --disable-examples --disable-oggtest"
