#!/bin/bash
# Runs its arguments on the X server it is started on (xvfb-run's, 3286x1080, without reset),
# split by RandR monitors into a laptop (1366x768, primary) and a projector (1920x1080) to its
# right, under openbox, the way a host's laptop drives a projector. Xvfb has one output, whose
# own monitor spans the whole screen and cannot be removed, so programs see it as a third.
# VOSTREL_DPI, when set, is the desktop's Xft.dpi.
set -euo pipefail
# shellcheck source=../../scripts/screen_waits.sh
source "$(dirname "$0")/../../scripts/screen_waits.sh"

xrandr --setmonitor laptop 1366/361x768/203+0+0 none
xrandr --setmonitor projector 1920/500x1080/280+1366+0 none
if [[ -n ${VOSTREL_DPI:-} ]]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$VOSTREL_DPI"
fi
openbox >/dev/null 2>&1 &
wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $check == *"window id"* ]]
}
wait_for wm_running
exec "$@"
