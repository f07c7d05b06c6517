#!/usr/bin/env bash
# Sets up with the test tools, checks the source format, builds with warnings as errors, builds
# the host's package and runs the whole test suite on it; runs every fuzz target for a few
# seconds; then builds and runs the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer; last, builds the Windows program and its zip (the cross tools and
# the static Qt come from a cache outside the checkout, made on first use) and runs its tests
# under Wine. Tests that need a real X server start their own Xvfb.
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
ctest --preset default -j"$jobs"
round "tests"

scripts/fuzz.sh --smoke
round "fuzzing"

scripts/setup.sh asan
ctest --preset asan -j"$jobs"
round "sanitizer build and tests"

scripts/windows.sh --tests
round "Windows build (and the static Qt when not yet cached)"
ctest --preset windows -j"$jobs"
round "Windows tests under Wine"
