#!/bin/bash
# Builds the libFuzzer executables with clang-14 (AddressSanitizer and UBSan,
# outside the normal build) and runs each for the given time, at most two at
# once. UBSan's vptr check is off: the collector writes an object's header
# before its constructor runs, which that check reports as a bad type.
# New inputs land in WORK/<target>/; the tree's corpora are read, never
# written. To keep interesting inputs in the tree, minimise them into it:
#   WORK/build/tests/fuzz/<target>_fuzz -merge=1 -use_counters=0 tests/fuzz/corpus/<target> WORK/<target>
# (edges only: counting hits as well would keep hundreds of files)
# Usage: tools/fuzz.sh [seconds per target] [target ...]
#   targets: text_decoder font_description image_file score_files wav ogg
# Environment: FUZZ_WORK (default /tmp/vx-fuzz), FUZZ_JOBS (default 2).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets="${*:-text_decoder font_description image_file score_files wav ogg}"
work="${FUZZ_WORK:-/tmp/vx-fuzz}"
jobs="${FUZZ_JOBS:-2}"
build="$work/build"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DVX_FUZZ=ON > /dev/null
for target in $targets; do
  cmake --build "$build" -j "$jobs" --target "${target}_fuzz"
done

# One fuzzer; its statistics go to WORK/<target>.log. Leak checking is for the
# sound readers alone: the other targets allocate collected objects, which stay
# until a later collection and would look like a leak after every input.
run_one() {
  local leaks=0
  case "$1" in wav | ogg) leaks=1 ;; esac
  mkdir -p "$work/$1"
  "$build/tests/fuzz/$1_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -detect_leaks="$leaks" \
    -print_final_stats=1 -artifact_prefix="$work/$1-" "$work/$1" "$root/tests/fuzz/corpus/$1" > "$work/$1.log" 2>&1
}

status=0
running=0
for target in $targets; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

for target in $targets; do
  log="$work/$target.log"
  runs="$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  if grep -aq 'ERROR: \|==ABORTING\|runtime error:\|deadly signal' "$log"; then
    echo "$target: FINDING after $runs executions (see $log and $work/$target-*)"
    status=1
  else
    echo "$target: $runs executions, no findings"
  fi
done
exit "$status"
