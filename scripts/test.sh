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

"$here/scripts/setup.sh" --tests "$here/build" -DVOSTREL_WERROR=ON
"$here/scripts/check_format.sh"
cmake --build "$here/build" --target package
ctest --test-dir "$here/build" --no-tests=error --output-on-failure -j"$jobs"

"$here/scripts/fuzz.sh" --smoke

"$here/scripts/setup.sh" --tests "$here/build-asan" -DVOSTREL_WERROR=ON -DVOSTREL_SANITIZE=ON
ctest --test-dir "$here/build-asan" --no-tests=error --output-on-failure -j"$jobs"

"$here/scripts/windows.sh" --tests "$here/build-windows" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
ctest --test-dir "$here/build-windows" --no-tests=error --output-on-failure -j"$jobs"
