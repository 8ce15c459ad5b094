#!/bin/sh
# Checks every C and C++ file in git against the committed .clang-format with
# clang-format 14, the version CI installs: another version formats some
# constructs differently. Lists each file that differs with the number of its
# lines that would change, then the totals; exits 1 when any file differs.
# To fix one file: clang-format-14 -i FILE (or git clang-format for a change).
set -eu
cd "$(dirname "$0")/.."

files=0
differing=0
lines=0
for file in $(git ls-files '*.c' '*.cpp' '*.h'); do
  files=$((files + 1))
  differences=$(clang-format-14 --style=file "$file" | diff "$file" -) && continue
  changed=$(printf '%s\n' "$differences" | grep -c '^<' || true)
  echo "$file: $changed lines"
  differing=$((differing + 1))
  lines=$((lines + changed))
done

if [ "$differing" -gt 0 ]; then
  echo "check-format: $differing of $files files differ from .clang-format ($lines lines)" >&2
  exit 1
fi
echo "check-format: all $files files match .clang-format"
