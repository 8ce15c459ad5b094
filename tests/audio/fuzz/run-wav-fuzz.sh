#!/bin/sh
# Builds the WAV reader's libFuzzer target with clang-14 (outside the CMake
# build, so the normal build needs no clang) and runs it. The vptr check is
# off: it would need the whole host library for one typeinfo.
# Usage: run-wav-fuzz.sh [seconds] [work-dir]
# New inputs go to work-dir/corpus; to keep interesting ones in the tree,
# merge them: work-dir/wav_fuzz -merge=1 tests/audio/fuzz/wav_corpus work-dir/corpus
set -eu

seconds="${1:-600}"
work="${2:-/tmp/vx-wav-fuzz}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"

mkdir -p "$work/corpus"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-sanitize=vptr \
  -I"$root" "$here/wav_fuzz.cpp" "$root/host/sound_file.cpp" "$root"/runtime/*.cpp \
  -lstb -o "$work/wav_fuzz"
"$work/wav_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  "$work/corpus" "$here/wav_corpus"
