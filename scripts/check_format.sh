#!/usr/bin/env bash
# Fails when a C++ file of the checkout differs from what clang-format makes
# of it with the project's .clang-format, naming each such file.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed" >&2; exit 1; }
# One clang-format for many files, not one per file: starting it hundreds of
# times made the check take minutes on a loaded machine.
status=0
report=$(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -r clang-format --style=file --dry-run --Werror 2>&1) || status=1
[ "$status" -eq 0 ] && exit 0
files=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  sort -u)
if [ -z "$files" ]; then
  # clang-format itself failed: its own words say why.
  printf '%s\n' "$report" >&2
  exit 1
fi
while IFS= read -r file; do
  echo "not formatted: $file (clang-format -i $file)" >&2
done <<<"$files"
exit 1
