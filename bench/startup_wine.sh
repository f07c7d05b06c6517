#!/usr/bin/env bash
# Start-up to the gift box on the screen: the Linux program and the Windows program under Wine,
# alternately, each from its own run directory on one virtual X server (the Windows one
# stripped, as in the host's zip). Prints every run and
# the medians in milliseconds, from the start of the process to the gift box's window mapped
# at (1820,50). Wine's own server is kept running, as on a machine where Wine is already up;
# the first Wine run, which starts it, is left out. Each run ends as a host ends the program,
# by "关闭程序": a killed program would leave Wine's notification area a dead icon, and the next
# start would wait seconds for it, as no host does.
#
#   bench/startup_wine.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]   (default 10 runs each)
set -euo pipefail
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux=$(realpath "$1")
windows=$(realpath "$2")
runs=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/screen_waits.sh
source "$here/scripts/screen_waits.sh"
WAIT_SECONDS=60 # Wine's first start makes its prefix
mkdir "$work/linux" "$work/windows"
cp "$linux/vostrel" "$work/linux/"
# Stripped, as the host's zip holds it: Wine reads the whole file, debug information included.
x86_64-w64-mingw32-strip -o "$work/windows/vostrel.exe" "$windows/vostrel.exe"

gift='50x50\+1820\+50'
menu='[0-9]+x[0-9]+\+[0-9]+\+78' # the gift box's menu, 3 px below the pointer
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# "关闭程序", the second item of the gift box's menu, chosen by keyboard. Under Wine with no
# window manager a right-click sometimes shows no menu (Wine's focus is still moving between its
# windows); the click is given once more then.
close_program() {
  xdotool mousemove 1845 75 click 3
  WAIT_SECONDS=5 wait_for window_at "$menu" || {
    xdotool click 3
    wait_for window_at "$menu"
  } || return 1
  xdotool key Down Down Return
}

# One run: prints the milliseconds to the gift box, then ends the program and waits until it
# and its windows are gone. The gift box is looked for often: that poll is in the figure.
run_once() {
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  if ! WAIT_POLL=0.005 wait_for window_at "$gift"; then
    kill "$pid" 2>/dev/null
    return 1
  fi
  end=$(date +%s%N)
  if ! { close_program && wait_for process_gone "$pid"; }; then
    kill "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid" || true
  wait_for window_gone "$gift" || return 1
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# A Wine prefix of its own: Wine's desktop belongs to the session that started it.
wine=("$here/tests/windows/wine_run.sh" "$work/wine" "$work/windows/vostrel.exe")
run_once "${wine[@]}" >/dev/null # makes the Wine prefix if needed and starts Wine once
: >"$work/l"
: >"$work/w"
for ((i = 1; i <= runs; i++)); do
  l=$(run_once "$work/linux/vostrel")
  w=$(run_once "${wine[@]}")
  echo "run $i: linux $l ms, windows under wine $w ms"
  echo "$l" >>"$work/l"
  echo "$w" >>"$work/w"
done
echo "median: linux $(median <"$work/l") ms, windows under wine $(median <"$work/w") ms"
