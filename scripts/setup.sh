#!/usr/bin/env bash
# Installs what Vostrel needs from Debian 12, then configures and builds it.
#   scripts/setup.sh [--tests] [BUILD_DIR] [extra cmake arguments...]
# Without --tests: what building and running the program need, and the program alone is built.
# With --tests: the test tools too, and the tests and benchmarks are built as well.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
  tests=ON
  shift
fi
build="${1:-$here/build}"
shift || true

packages=(
  cmake g++ make pkg-config                       # the build
  qt6-base-dev qt6-base-dev-tools                 # Qt 6 Widgets, D-Bus, Test, moc and rcc
  libjpeg-dev                                     # the JPEG decoder the pictures are drawn with
  libxcb1-dev                                     # what the program tells the X11 window manager
  qt6-wayland                                     # running on a Wayland desktop without X
  fonts-arphic-gbsn00lp                           # the Song face for "宋体"
  fonts-arphic-gkai00mp                           # the Kai face for "楷体_GB2312", "楷体", "华文行楷"
  fonts-arphic-uming fonts-arphic-ukai            # second choices for the same faces
  fontconfig                                      # font lookup
)
if [[ $tests == ON ]]; then
  packages+=(
    xvfb xauth                                    # a virtual X server
    xdotool x11-utils                             # clicking, and reading window properties
    trayer openbox dbus-daemon                    # a notification area, a window manager, a D-Bus session
    weston                                        # a headless Wayland compositor
    imagemagick                                   # screenshots
    strace                                        # the modes the winner list's files are created with
    locales                                       # a decimal-comma locale the number tests compile
    clang-14 libclang-rt-14-dev                   # the libFuzzer targets, run briefly by the tests
    clang-format-14                               # the source format the tests check
  )
fi

source "$here/scripts/packages.sh"
install_packages "${packages[@]}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOSTREL_BUILD_TESTS=$tests -DVOSTREL_BUILD_BENCHES=$tests "$@"
cmake --build "$build" -j"$(nproc)"
