#!/usr/bin/env bash
# Fails on any C++ file of the project that clang-format (the .clang-format at the top) would
# change, and names it. "scripts/check_format.sh --fix" formats them instead.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format-14 -i "${files[@]}"
else
  clang-format-14 --dry-run --Werror "${files[@]}"
fi
