#!/bin/sh
# Configures and builds targets in one build directory, printing one line
# for the whole build: the build's progress lines go to BUILD_DIR/build.log,
# and only the compiler's own messages (errors, warnings) are shown.
# Usage: build.sh BUILD_DIR TARGETS DESCRIPTION [cmake options...]
#   TARGETS is one target or several separated by spaces, "all" everything;
#   JOBS sets the parallel jobs (default: all cores).
set -eu
dir="$1" targets="$2" description="$3"
shift 3

cmake -S . -B "$dir" "$@" > /dev/null
echo "Building $description in $dir/ (the first build takes a few minutes)"
log="$dir/build.log"
status=0
# shellcheck disable=SC2086 # one word per target
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target $targets > "$log" 2>&1 || status=$?
# Progress lines start with a percentage; everything else came from a tool.
grep -v -e '^\[ *[0-9]*%\]' -e '^Consolidate compiler generated dependencies' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "The build failed; its whole output is in $log" >&2
fi
exit "$status"
