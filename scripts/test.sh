#!/usr/bin/env bash
# Sets up with the test tools, checks the source format, builds with warnings as errors, builds
# the host's package and runs the whole test suite on it; runs every fuzz target for a few
# seconds; then builds and runs the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer; last, builds the Windows program and its zip (the cross tools and
# the static Qt come from a cache outside the checkout, made on first use, in the background
# while the Linux rounds run) and runs its tests under Wine. Tests that need a real X server
# start their own Xvfb.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# Each round says when it ends and how long it took, so a slow run shows where its time went.
round_start=$SECONDS
round() {
  echo "== $1: $((SECONDS - round_start)) s (whole run $SECONDS s)"
  round_start=$SECONDS
}

cd "$here"
scripts/setup.sh default
scripts/check_format.sh
cmake --build --preset default --target package
round "set-up and build"
# The Windows round's static Qt and libjpeg-turbo (about 9 minutes of both cores the first time,
# then cached) build in the background, at a lower priority, while the Linux rounds run: those
# leave a core idle for much of their time (tests waiting for their windows, one fuzzer at a
# time, a test binary linking alone). Its output waits in a log, shown if it fails.
toolchain_log="$(mktemp "${TMPDIR:-/tmp}/vostrel-windows-toolchain.XXXXXX")"
VOSTREL_WINDOWS_TOOLCHAIN_ONLY=1 setsid nice -n 10 scripts/windows.sh --tests >"$toolchain_log" 2>&1 &
toolchain=$!
trap 'kill -- -"$toolchain" 2>/dev/null || true' EXIT
echo "The Windows toolchain builds in the background; its log: $toolchain_log"

ctest --preset default -j"$jobs"
round "tests"

scripts/fuzz.sh --smoke
round "fuzzing"

scripts/setup.sh asan
ctest --preset asan -j"$jobs"
round "sanitizer build and tests"

if ! wait "$toolchain"; then
  tail -n 40 "$toolchain_log" >&2
  echo "The Windows toolchain did not build; its whole log: $toolchain_log" >&2
  exit 1
fi
trap - EXIT
rm -f "$toolchain_log"
round "waiting for the Windows toolchain"
scripts/windows.sh --tests
round "Windows build"
ctest --preset windows -j"$jobs"
round "Windows tests under Wine"
