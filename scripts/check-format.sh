#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format 14 makes of it
# under .clang-format (layout and include order), naming each place.
# Run from anywhere; `bash scripts/check-format.sh --fix` formats them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format 14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 "$format" -i
  exit 0
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 64 "$format" --dry-run --Werror; then
  echo "check-format: the files above differ from .clang-format; run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
