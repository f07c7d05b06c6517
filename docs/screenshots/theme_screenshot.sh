#!/usr/bin/env bash
# Shows the sample window of themed controls (theme_sample.cpp beside it, the target theme_sample)
# on a virtual X server and takes a screenshot of the whole screen, for looking at the control
# theme by eye. Not a test: it checks nothing.
#
#   docs/screenshots/theme_screenshot.sh [BUILD_DIR] [SHOT]   (defaults build/ and theme_shot.png;
#                                                              builds theme_sample there)
#
# Needs xvfb-run and ImageMagick's import.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-theme_shot.png}")"

if [[ -z "${VOSTREL_THEME_ON_XVFB:-}" ]]; then
  [[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target theme_sample >/dev/null
  VOSTREL_THEME_ON_XVFB=1 QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$out"
fi

work=$(mktemp -d)
pid=""
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=scripts/screen_waits.sh
source "$root/scripts/screen_waits.sh"
ready() { grep -x ready "$work/said" >/dev/null; }

"$build/docs/screenshots/theme_sample" >"$work/said" &
pid=$!
wait_for ready
import -window root "$out"
echo "$out"
