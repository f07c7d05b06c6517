#!/usr/bin/env bash
# Shows the program at scale 2 (QT_SCALE_FACTOR=2) under openbox on a 3840x2160 virtual screen
# (1920x1080 logical) and writes screenshots of the gift box, the stage and the settings window
# over the stage after a click on the stage, for looking at them by eye. Not a test: it checks
# nothing.
#
#   docs/screenshots/scale2_screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults build/ and scale2_shots/)
#
# Needs xvfb-run, openbox, xdotool, xprop, xwininfo and ImageMagick's import and compare.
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
spy=""
trap 'kill $pid $spy $wm 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=scripts/screen_waits.sh
source "$root/scripts/screen_waits.sh"
wm_ready() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $check == *"window id"* ]]
}
# grab FILE WxH+X+Y: the screen cropped to that rectangle.
grab() { import -window root -crop "$2" +repage -strip "$1"; }
# painted FILE WxH+X+Y BEFORE: grabs that rectangle into FILE and succeeds once it differs from
# BEFORE, a grab of it from before a window came there: the window has painted.
painted() {
  grab "$1" "$2" || return 1
  [[ "$(compare -metric AE "$1" "$3" null: 2>&1 || true)" != 0 ]]
}
# Openbox writes its stacking list anew each time it restacks, the raise on a click included;
# xprop writes a line each time, the first for the list as it stood.
restacked_since() { (($(wc -l <"$work/stacking") > $1)); }

# Logical places times 2: the gift box at (1820,50), the stage at (448,156), the settings
# window's frame 349x182, centred, give or take the pixel of an odd frame.
gift=100x100+3640+100
stage=2048x1536+896+312
settings='69[789]x36[345]\+[0-9]+\+[0-9]+'

wait_for wm_ready
grab "$work/bare_gift.png" "$gift"
grab "$work/bare_stage.png" "$stage"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$work/vostrel" &
pid=$!
wait_for window_at '100x100\+3640\+100'
wait_for painted "$out/gift.png" "$gift" "$work/bare_gift.png"

xdotool mousemove 3690 150 click --repeat 2 --delay 80 1
wait_for window_at '2048x1536\+896\+312'
wait_for painted "$out/stage.png" "$stage" "$work/bare_stage.png"

# "设置" at (728,600) on the stage, 88x48.
xdotool mousemove $(((448 + 772) * 2)) $(((156 + 624) * 2)) click 1
wait_for window_at "$settings"
wait_for painted "$work/settings.png" "$stage" "$out/stage.png"

# A click on the bare stage beside the dialog; the picture once openbox has raised what it
# raises for it.
xprop -root -spy _NET_CLIENT_LIST_STACKING >"$work/stacking" &
spy=$!
wait_for restacked_since 0
lines=$(wc -l <"$work/stacking")
xdotool mousemove $(((448 + 100) * 2)) $(((156 + 400) * 2)) click 1
wait_for restacked_since "$lines"
grab "$out/settings_over_stage.png" "$stage"
ls "$out"/*.png
