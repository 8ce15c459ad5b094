#!/bin/sh
# Builds the browser's page into WEB_DIR with emscripten: the native build in
# NATIVE_DIR makes the game's files first (a wasm generator could not run
# here), and libogg and libvorbis for wasm are built once into WEB_DIR/libs.
# Usage: build-web.sh WEB_DIR NATIVE_DIR
set -eu
web="$1" native="$2"
tools/build.sh "$native" make_assets "the asset generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# emscripten runs JavaScript tools with node; a node that is not Debian's own
# finds Debian's JavaScript modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
tools/build-web-vorbis.sh "$web/libs"
toolchain="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake"
tools/build.sh "$web" vorblin-tessels "the game for the browser" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DVX_ASSET_GENERATOR="$(pwd)/$native/tools/make_assets"
echo "The page is $web/index.html; make run-web serves it"
