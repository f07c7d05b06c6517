# Waiting on a virtual X server, for the scripts that take screenshots of the program.
# Source it; it defines:
#   wait_for COMMAND...   runs COMMAND every 0.1 s until it succeeds; after 20 s (or
#                         WAIT_SECONDS) the script says what it gave up on and exits 1
#   window_at WxH+X+Y     a window of that geometry is on the screen (xwininfo)

wait_for() {
  local deadline=$((SECONDS + ${WAIT_SECONDS:-20}))
  until "$@"; do
    ((SECONDS < deadline)) || { echo "$(basename "$0"): gave up waiting for: $*" >&2; exit 1; }
    sleep 0.1
  done
}
# No early-exiting reader (grep -q) on the pipe: under pipefail the writer's SIGPIPE would fail it.
window_at() { xwininfo -root -tree | grep -E " $1 " >/dev/null; }
