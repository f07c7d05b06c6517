# shellcheck shell=bash
# Waiting on an X server, for the scripts that drive the program on one: the screenshot
# scripts, the package tests and the Wine start-up bench. Source it (bash); it defines:
#   wait_for COMMAND...   runs COMMAND until it succeeds, every WAIT_POLL seconds (0.1); after
#                         WAIT_SECONDS (20) it says what it gave up on and fails, which ends a
#                         script under set -e. One wait of its own: WAIT_SECONDS=5 wait_for ...
#   window_at WxH+X+Y     a window of that geometry (an extended regular expression, as xwininfo
#                         writes it) is on the screen
#   window_gone WxH+X+Y   none is
# The window tree is read whole before it is searched: a tree that xwininfo could not read (a
# window went while it walked the tree) answers neither. No early-exiting reader (grep -q, head,
# awk's exit) on a pipe in these scripts: under pipefail the writer's SIGPIPE would fail the
# pipeline at random.

wait_for() {
  local seconds=${WAIT_SECONDS:-20}
  local deadline=$((${EPOCHREALTIME/[.,]/} + seconds * 1000000)) # in microseconds
  until "$@"; do
    if ((${EPOCHREALTIME/[.,]/} >= deadline)); then
      echo "$(basename "$0"):${BASH_LINENO[0]}: gave up after $seconds s waiting for: $*" >&2
      return 1
    fi
    sleep "${WAIT_POLL:-0.1}"
  done
}

# A window the X server shows at that geometry (WxH+X+Y, a regular expression). The tree also
# lists windows not mapped yet, which a program may have placed already; a click there is lost.
window_at() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -E " $1 " | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
window_gone() { ! window_at "$1"; }
