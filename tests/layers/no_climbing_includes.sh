#!/usr/bin/env bash
# No include of the program's own climbs out of its folder with "../": such a path reaches any
# header whatever the library's include path says. Given the source folder.
set -euo pipefail
cd "$1"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' \
  --include='*.cpp' --include='*.h' main.cpp platform draw app ui tests bench fuzz docs || true)
if [[ -n $found ]]; then
  echo "includes that climb out with ../:"
  echo "$found"
  exit 1
fi
echo "no include climbs out with ../"
