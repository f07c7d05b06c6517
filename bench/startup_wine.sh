#!/usr/bin/env bash
# Start-up to the gift box on the screen, each program beside a plain Qt program built the same
# way (bench/plain_window.cpp: a frameless 50x50 QLabel at the gift box's place): the Linux
# program and plain program, and the Windows ones under Wine (stripped, as in the host's zip),
# in turn, each from its own run directory (the program's with the sample roster) on one virtual X server. Prints every run, the
# medians in milliseconds from the start of the process to its 50x50 window mapped at (1820,50),
# and each program's median ratio to its plain program, pair by pair. Wine's own server is kept
# running, as on a machine where Wine is already up; the first Wine run of each, which starts
# it, is left out. The program ends as a host ends it, by "关闭程序": a killed program would
# leave Wine's notification area a dead icon, and the next start would wait seconds for it, as
# no host does. The plain program ends at a click.
#
#   bench/startup_wine.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]   (default 10 runs each)
# BENCH_POLL is the time between two looks for the window, in seconds (default 0.005): each look
# is a process reading the window tree, so a shorter one resolves finer and takes more of the
# machine from the program starting.
# Both builds with the benches: the Windows one by scripts/windows.sh -DVOSTREL_BUILD_BENCHES=ON.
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
mkdir "$work/linux" "$work/windows" "$work/linux-plain" "$work/windows-plain"
cp "$linux/vostrel" "$work/linux/"
# The sample roster beside each program, as in the host's folder: without one the program
# starts by telling the host so.
cp "$here/share/配置.ini" "$work/linux/"
cp "$here/share/配置.ini" "$work/windows/"
cp "$linux/bench/bench_plain_window" "$work/linux-plain/"
# Stripped, as the host's zip holds it: Wine reads the whole file, debug information included.
x86_64-w64-mingw32-strip -o "$work/windows/vostrel.exe" "$windows/vostrel.exe"
x86_64-w64-mingw32-strip -o "$work/windows-plain/plain.exe" "$windows/bench/bench_plain_window.exe"

gift='50x50\+1820\+50'
menu='[0-9]+x[0-9]+\+[0-9]+\+78' # the gift box's menu, 3 px below the pointer
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# close_program PID: "关闭程序", the second item of the gift box's menu, chosen by keyboard. Under Wine with no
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
# Wine takes a click only after the pointer's motion has reached the window: the click is given
# again until the program is gone.
close_plain() {
  xdotool mousemove 1845 75
  until WAIT_SECONDS=1 wait_for process_gone "$1" 2>/dev/null; do
    kill -0 "$1" 2>/dev/null || return 0
    xdotool click 1
  done
}

# One run: CLOSE COMMAND... prints the milliseconds to the window, then ends the program with
# CLOSE and waits until it and its windows are gone. The window is looked for often: that poll
# is in the figure.
run_once() {
  local close=$1 start end pid
  shift
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  if ! WAIT_POLL=${BENCH_POLL:-0.005} wait_for window_at "$gift"; then
    kill "$pid" 2>/dev/null
    return 1
  fi
  end=$(date +%s%N)
  if ! { "$close" "$pid" && wait_for process_gone "$pid"; }; then
    kill "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid" || true
  wait_for window_gone "$gift" || return 1
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# A Wine prefix of its own: Wine's desktop belongs to the session that started it.
wine=("$here/tests/windows/wine_run.sh" "$work/wine")
# Makes the Wine prefix if needed and starts Wine once for each program.
run_once close_program "${wine[@]}" "$work/windows/vostrel.exe" >/dev/null
run_once close_plain "${wine[@]}" "$work/windows-plain/plain.exe" >/dev/null
for f in l lp lr w wp wr; do : >"$work/$f"; done
for ((i = 1; i <= runs; i++)); do
  l=$(run_once close_program "$work/linux/vostrel")
  lp=$(run_once close_plain "$work/linux-plain/bench_plain_window")
  w=$(run_once close_program "${wine[@]}" "$work/windows/vostrel.exe")
  wp=$(run_once close_plain "${wine[@]}" "$work/windows-plain/plain.exe")
  echo "run $i: linux $l ms (plain $lp ms), windows under wine $w ms (plain $wp ms)"
  echo "$l" >>"$work/l"
  echo "$lp" >>"$work/lp"
  echo "$w" >>"$work/w"
  echo "$wp" >>"$work/wp"
  awk -v a="$l" -v b="$lp" 'BEGIN {printf "%.3f\n", a / b}' >>"$work/lr"
  awk -v a="$w" -v b="$wp" 'BEGIN {printf "%.3f\n", a / b}' >>"$work/wr"
done
echo "median: linux $(median <"$work/l") ms, plain $(median <"$work/lp") ms, program/plain $(median <"$work/lr")"
echo "median: windows under wine $(median <"$work/w") ms, plain $(median <"$work/wp") ms," \
  "program/plain $(median <"$work/wr")"
