#!/usr/bin/env bash
# Shows the program at scale 2 (QT_SCALE_FACTOR=2) under openbox on a 3840x2160 virtual screen
# (1920x1080 logical) and writes screenshots of the gift box, the stage and the settings window
# over the stage, for looking at them by eye. Not a test: it checks nothing.
#
#   tests/x11/scale2_screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults build/ and scale2_shots/)
#
# Needs xvfb-run, openbox, xdotool and ImageMagick's import.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-scale2_shots}")"

if [[ -z "${VOSTREL_SCALE2_ON_XVFB:-}" ]]; then
  VOSTREL_SCALE2_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 3840x2160x24" "$0" "$build" "$out"
fi

mkdir -p "$out"
work=$(mktemp -d)
cp "$build/vostrel" "$work/vostrel"
openbox --sm-disable 2>/dev/null &
wm=$!
pid=""
trap 'kill $pid $wm 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=scripts/screen_waits.sh
source "$root/scripts/screen_waits.sh"
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
shot() { import -window root -crop "$2" +repage -strip "$out/$1.png"; }

wait_for wm_ready
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$work/vostrel" &
pid=$!
# Logical places times 2: the gift box at (1820,50), the stage at (448,156).
wait_for window_at '100x100\+3640\+100'
sleep 0.5
shot gift 100x100+3640+100
xdotool mousemove 3690 150 click --repeat 2 --delay 80 1
wait_for window_at '2048x1536\+896\+312'
sleep 0.5
shot stage 2048x1536+896+312
# "设置" at (728,600) on the stage, 88x48; then a click on the bare stage beside the dialog.
xdotool mousemove $(((448 + 772) * 2)) $(((156 + 624) * 2)) click 1
sleep 1
xdotool mousemove $(((448 + 100) * 2)) $(((156 + 400) * 2)) click 1
sleep 1
shot settings_over_stage 2048x1536+896+312
ls "$out"/*.png
