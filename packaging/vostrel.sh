#!/bin/sh
# Starts Vostrel from its own folder, from wherever this script is called (a terminal, a file
# manager, the vostrel.desktop entry). The program keeps its roster and winner list beside itself.
#
#   ./vostrel.sh          start the program
#   ./vostrel.sh --menu   add Vostrel to this user's application menu (with this folder's paths)
here=$(dirname "$(readlink -f "$0")")
cd "$here" || exit 1

if [ "${1:-}" = "--menu" ]; then
  apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$apps" || exit 1
  # The menu needs whole paths: a desktop entry there cannot name files relative to itself.
  sed -e "s|^Exec=.*|Exec=\"$here/vostrel.sh\"|" -e "s|^Icon=.*|Icon=$here/vostrel.png|" \
    "$here/vostrel.desktop" >"$apps/vostrel.desktop" || exit 1
  echo "Vostrel added to the application menu: $apps/vostrel.desktop"
  exit 0
fi

missing=$(ldd ./vostrel 2>/dev/null | grep "not found")
if [ -n "$missing" ]; then
  echo "Vostrel needs libraries this machine lacks:" >&2
  echo "$missing" >&2
  echo "Install them (see 使用说明.txt):" >&2
  echo "  sudo apt-get install --no-install-recommends libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo \\" >&2
  echo "    libqt6dbus6 libxcb1 libwayland-client0 libstdc++6 fonts-arphic-gbsn00lp fonts-arphic-gkai00mp" >&2
  exit 1
fi

# Without a Chinese font every Chinese text shows as a box. The program runs all the same, so
# this only says what to install. A font counts as there when fontconfig knows it (in any
# font folder), or, without fontconfig's fc-list, when its Debian package's file is there; the
# optional second choice of each face stands in for it, as it does in the program.
has_font() { # family, second-choice family, file, second-choice file
  if command -v fc-list >/dev/null 2>&1; then
    [ -n "$(fc-list "$1" family)$(fc-list "$2" family)" ]
  else
    [ -e "$3" ] || [ -e "$4" ]
  fi
}
fonts=""
has_font "AR PL SungtiL GB" "AR PL UMing CN" /usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf \
  /usr/share/fonts/truetype/arphic/uming.ttc || fonts="$fonts fonts-arphic-gbsn00lp"
has_font "AR PL KaitiM GB" "AR PL UKai CN" /usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf \
  /usr/share/fonts/truetype/arphic/ukai.ttc || fonts="$fonts fonts-arphic-gkai00mp"
if [ -n "$fonts" ]; then
  echo "Vostrel lacks Chinese fonts:$fonts; its Chinese texts will show as boxes." >&2
  echo "Install them (see 使用说明.txt):" >&2
  echo "  sudo apt-get install --no-install-recommends$fonts" >&2
fi
exec ./vostrel
