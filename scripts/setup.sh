#!/usr/bin/env bash
# Installs what Vostrel needs from Debian 12, then configures and builds one of the builds of
# CMakePresets.json.
#   scripts/setup.sh [PRESET] [extra cmake arguments...]
#     program   (the default) what building and running the program need; the program alone, in build/
#     default   the test tools too; program, tests and benchmarks, warnings as errors, in build/
#     asan      as default, with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
# Extra arguments go to the configure step (-DNAME=VALUE sets an option).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=program
if [[ $# -gt 0 && $1 != -* ]]; then
  preset=$1
  shift
fi

packages=(
  cmake g++ make pkg-config                       # the build
  qt6-base-dev qt6-base-dev-tools                 # Qt 6 Widgets, D-Bus, Test, moc and rcc
  qt6-base-private-dev                            # Qt's per-screen scale, which has no public setter
  libjpeg-dev                                     # the JPEG decoder the pictures are drawn with
  libxcb1-dev                                     # what the program tells the X11 window manager
  libwayland-dev                                  # a round trip on Qt's Wayland connection at the end
  qt6-wayland                                     # running on a Wayland desktop without X
  fonts-arphic-gbsn00lp                           # the Song face for "宋体"
  fonts-arphic-gkai00mp                           # the Kai face for "楷体_GB2312", "楷体", "华文行楷"
  fonts-arphic-uming fonts-arphic-ukai            # second choices for the same faces
  fontconfig                                      # font lookup
)
if [[ $preset != program ]]; then
  packages+=(
    xvfb xauth                                    # a virtual X server
    xdotool x11-utils                             # clicking, and reading window properties
    x11-xserver-utils                             # xrandr, to split one X screen into two monitors
    trayer openbox dbus-daemon                    # a notification area, a window manager, a D-Bus session
    weston                                        # a headless Wayland compositor
    sway xwayland                                 # a headless wlroots compositor, with and without X
    kwin-wayland                                  # KWin's Wayland compositor, run headless (--virtual)
    libxkbcommon-dev                              # the tests' virtual pointer and keyboard, and
    plasma-wayland-protocols                      #   KWin's fake-input protocol for it
    imagemagick                                   # screenshots
    strace                                        # the modes the winner list's files are created with
    locales                                       # a decimal-comma locale the number tests compile
    clang-14 libclang-rt-14-dev                   # the libFuzzer targets, run briefly by the tests
    clang-format-14                               # the source format the tests check
  )
fi

source "$here/scripts/packages.sh"
install_packages "${packages[@]}"

cd "$here"
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" -j"$(nproc)"
