#!/bin/sh
# The browser build's figures (bench/README.md): builds puppeteer-core into
# the native build tree as make test does, then measures the web build.
# Usage: bench/web.sh [WEB_BUILD_DIR [BUILD_DIR]] (defaults: build-web, build)
set -eu
web="${1:-build-web}"
build="${2:-build}"
[ -f "$web/index.html" ] || { echo "web.sh: no web build in $web/ (make web)" >&2; exit 1; }
cmake -S . -B "$build" -DVX_WEB_DIR="$(cd "$web" && pwd)" > /dev/null
cmake --build "$build" --target web_test_modules > /dev/null
NODE_PATH="$(cd "$build" && pwd)/tests/web/node_modules" node bench/web_figures.js "$web"
