#!/usr/bin/env bash
# Start-up to the gift box on the screen: the Linux program and the Windows program under Wine,
# alternately, each from its own run directory on one virtual X server (the Windows one
# stripped, as in the host's zip). Prints every run and
# the medians in milliseconds, from the start of the process to the gift box's window mapped
# at (1820,50). Wine's own server is kept running, as on a machine where Wine is already up;
# the first Wine run, which starts it, is left out.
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
mkdir "$work/linux" "$work/windows"
cp "$linux/vostrel" "$work/linux/"
# Stripped, as the host's zip holds it: Wine reads the whole file, debug information included.
x86_64-w64-mingw32-strip -o "$work/windows/vostrel.exe" "$windows/vostrel.exe"

gift_shown() { xwininfo -root -tree | grep -E ' 50x50\+1820\+50 ' >/dev/null; }
gift_gone() { ! gift_shown; }

# One run: prints the milliseconds to the gift box, then ends the program and waits for it.
run_once() {
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until gift_shown; do sleep 0.005; done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  pkill -f 'vostrel\.exe' || true # the Windows process, whatever Wine's loader made of the one started
  wait "$pid" 2>/dev/null || true
  until gift_gone; do sleep 0.01; done
  # Wine's notification area takes a moment to drop the icon of a killed program; a start
  # within it waits seconds for the dead icon, which no host meets.
  sleep 2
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
