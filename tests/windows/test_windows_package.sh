#!/usr/bin/env bash
# The Windows zip, end to end under Wine on a virtual X server with an XEmbed notification area
# (trayer): what the zip holds, its checksum file, which DLLs the program needs and the program
# file's icon, version and manifest, then the packaged vostrel.exe
# run from a folder with a Chinese name: the gift box at the top right, the stage centred on a
# double-click, the person count from "设置", one record per roll in GBK in the folder, a list
# another program holds without sharing (the names wait and land in draw order when it lets go),
# the tray icon's double-click and its menu, and "关闭程序" moving the list among the past lists
# and ending with 0; then at 150% the stage whole on the screen; then the program in a folder it
# may not write in, which keeps the name and shows it in a box at the end; then on screens of
# 1280x720 and 800x600 the stage whole, its close mark within reach.
#
#   test_windows_package.sh BUILD_DIR SOURCE_DIR PACKAGE_FILE_NAME [SHOTS_DIR]
# (run under xvfb-run -s "-screen 0 1920x1080x24"; SHOTS_DIR keeps screenshots of each step)
# VOSTREL_HOLD_FILE names the Windows program that holds the list (tests/windows/hold_file.cpp;
# by default the build's tests/hold_file.exe).
set -euo pipefail

bin=$1
src=$2
name=$3
shots=${4:-}
hold_file=${VOSTREL_HOLD_FILE:-$bin/tests/hold_file.exe}
work=$(mktemp -d)
wine_pid=""
tray_pid=""
hold_pid=""
user_prefix=""
as_user=()
# Ends the Wine server of prefix $1 (run as the command that follows, if any) and waits for it to
# go: it stays a minute after the last program, saving the registry into the prefix meanwhile.
stop_wine() {
  WINEPREFIX="$1" "${@:2}" /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX="$1" "${@:2}" /usr/lib/wine/wineserver -w 2>/dev/null || true
}
cleanup() {
  local status=$?
  [[ $status != 0 && -n "$shots" ]] && import -window root "$shots/failure.png" 2>/dev/null
  [[ $status != 0 && -f "$work/wine.log" ]] && tail -n 20 "$work/wine.log" | iconv -c -f GBK -t UTF-8 >&2
  [[ -n "$wine_pid" ]] && kill "$wine_pid" 2>/dev/null || true
  [[ -n "$hold_pid" ]] && kill "$hold_pid" 2>/dev/null || true
  [[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "$user_prefix" ]] && stop_wine "$user_prefix" "${as_user[@]}"
  [[ -d "$work/wine" ]] && stop_wine "$work/wine"
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=scripts/screen_waits.sh
source "$src/scripts/screen_waits.sh"
WAIT_SECONDS=60 # Wine is slower to answer than a Linux program

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
shot() { [[ -z "$shots" ]] || import -window root "$shots/$1.png"; }
list_is() { [[ -f "$folder/中奖名单.txt" ]] && cmp -s "$folder/中奖名单.txt" "$1"; }
program_gone() { ! kill -0 "$wine_pid" 2>/dev/null; }
# The icon Wine docked in trayer's strip (1856..1919, 1056..1079): the centre of the first window
# there smaller than the strip.
tray_icon() {
  xwininfo -root -tree | awk '!found {
    if (match($0, / [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+[0-9]+\+[0-9]+$/)) {
      split(substr($0, RSTART + 1), f, /[ x+]+/)
      if (f[1] < 64 && f[1] > 4 && f[5] >= 1856 && f[6] >= 1056) { print f[5] + int(f[1] / 2), f[6] + int(f[2] / 2); found = 1 }
    }
  }'
}
gbk() { printf "$1" | iconv -f UTF-8 -t GBK; }
# A list's text (the folder's by default), its line ends shown.
list_text() { iconv -f GBK -t UTF-8 "${1:-$folder/中奖名单.txt}" 2>&1 | sed -z 's/\r\n/\\r\\n/g'; }
# The program's log lines in the Wine log (GBK: Qt writes them in the ANSI code page, 936 here).
log_count() { iconv -c -f GBK -t UTF-8 "$work/wine.log" | grep -c -F -- "$1" || true; }
log_has() { [[ $(log_count "$1") -gt 0 ]]; }
# The announcement's place on the stage at (448,156), 透明标签2 at (24,184) 1024x80, as pixels.
announcement() { import -window root -crop 1000x80+472+340 -depth 8 rgb:- 2>/dev/null | md5sum; }
announcement_is_not() { [[ $(announcement) != "$1" ]]; }
# A draw on the stage at (448,156): "开始" (按钮1 at 240,600), a roll of $1 seconds (at least one
# 20 ms tick), then "暂停" (按钮2 at 488,600) pressed $2 times (2: a double-click). Waits for the
# announcement to change and sets took, the milliseconds from the press to the screen showing it.
draw() {
  local before pressed
  before=$(announcement)
  xdotool mousemove 732 780 click 1 sleep "$1" mousemove 980 780
  pressed=${EPOCHREALTIME/[.,]/}
  xdotool click --repeat "$2" --delay 80 1
  WAIT_SECONDS=10 wait_for announcement_is_not "$before" || return 1
  took=$(((${EPOCHREALTIME/[.,]/} - pressed) / 1000))
}

# 1. The zip holds the folder vostrel/ with the program, the roster and the host's text; beside
# it, its checksum as sha256sum writes and checks it.
zip="$bin/$name.zip"
[[ -f "$zip" && "$zip" -nt "$bin/vostrel.exe" ]] || fail "no fresh $zip: build it with cmake --build $bin --target package"
[[ -f "$zip.sha256" ]] || fail "no $zip.sha256 beside the zip"
[[ $(<"$zip.sha256") == "$(sha256sum "$zip" | cut -d' ' -f1)  $name.zip" ]] ||
  fail "$name.zip.sha256 does not give the zip's hash and name: $(<"$zip.sha256")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
(cd "$work/unpacked" && find . -mindepth 1 | sort) >"$work/listing"
printf '%s\n' ./vostrel ./vostrel/vostrel.exe ./vostrel/配置.ini ./vostrel/使用说明.txt | sort >"$work/expected"
diff -u "$work/expected" "$work/listing" || fail "zip contents"
folder="$work/unpacked/vostrel"
cmp "$folder/配置.ini" "$src/share/配置.ini" || fail "sample roster differs from share/配置.ini"
iconv -f GBK -t UTF-8 "$folder/使用说明.txt" >/dev/null || fail "使用说明.txt is not GBK"
[[ $(tr -cd '\n' <"$folder/使用说明.txt" | wc -c) == $(grep -c $'\r$' "$folder/使用说明.txt") ]] ||
  fail "使用说明.txt has lines without CR LF"
x86_64-w64-mingw32-objdump -h "$folder/vostrel.exe" | grep -F .debug_info >/dev/null && fail "vostrel.exe not stripped"
# Only DLLs that every Windows Qt 6 runs on (10 and later) has; no runtime of the compiler's or
# Qt's beside the program.
x86_64-w64-mingw32-objdump -p "$folder/vostrel.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u >"$work/dlls"
while read -r dll; do
  case "$dll" in
  advapi32.dll | bcrypt.dll | comdlg32.dll | dwmapi.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | \
    ole32.dll | oleaut32.dll | setupapi.dll | shell32.dll | shlwapi.dll | user32.dll | userenv.dll | uxtheme.dll | \
    version.dll | winmm.dll | ws2_32.dll | d3d9.dll | dwrite.dll | d3d11.dll | dxgi.dll | netapi32.dll | \
    authz.dll | mpr.dll | wtsapi32.dll | shcore.dll | api-ms-win-*) ;;
  *) fail "vostrel.exe needs $dll, which Windows does not have" ;;
  esac
done <"$work/dlls"

# The program file as Explorer shows it (wrestool and icotool, from icoutils): the campfire icon
# under the name Qt's window classes load, IDI_ICON1, with images from 16 to 256 pixels; a version
# block with the product, and the version of the package's name in both version strings.
exe="$folder/vostrel.exe"
wrestool -x --type=14 --name=IDI_ICON1 "$exe" >"$work/icon.ico" 2>/dev/null || true
icotool -l "$work/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' | sort -nu | tr '\n' ' ' >"$work/icon_sizes"
[[ $(<"$work/icon_sizes") == "16 32 48 128 256 " ]] ||
  fail "vostrel.exe's icon IDI_ICON1 has the sizes \"$(<"$work/icon_sizes")\", not 16 32 48 128 256"
# The version block's strings, UTF-16 in the file: each key on a line and its value on the next.
wrestool -x --raw --type=16 "$exe" 2>/dev/null | iconv -c -f UTF-16LE -t UTF-8 | tr '\0' '\n' | grep -v '^$' >"$work/version" || true
version_string() { awk -v key="$1" 'found { print; exit } $0 ~ key "$" { found = 1 }' "$work/version"; }
version=${name#vostrel-}
version=${version%%-*}
for key in ProductName FileDescription FileVersion ProductVersion LegalCopyright OriginalFilename; do
  value=$(version_string "$key")
  case "$key" in
  ProductName) want=Vostrel ;;
  FileVersion | ProductVersion) want=$version ;;
  OriginalFilename) want=vostrel.exe ;;
  *) want=$value ;;
  esac
  [[ -n "$value" && "$value" == "$want" ]] || fail "vostrel.exe's version block: $key is \"$value\", not \"$want\""
done
# The manifest Windows starts it with, well-formed (a bad one stops the program on Windows, not
# under Wine): Windows 10 and 11 as supported systems, per-monitor DPI awareness version 2 as Qt
# sets it, and the user's own rights.
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" 2>/dev/null || true
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work/manifest.xml" 2>/dev/null ||
  fail "vostrel.exe has no well-formed manifest: $(head -c 200 "$work/manifest.xml")"
for want in '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '>PerMonitorV2</dpiAwareness>' \
  '>true/pm</dpiAware>' 'level="asInvoker"'; do
  grep -F -- "$want" "$work/manifest.xml" >/dev/null || fail "vostrel.exe's manifest lacks $want"
done

# 2. The program from a folder with a Chinese name, started from another directory, on a Wine
# that runs as a Chinese Windows (code page 936), as the host's does. An English one would write
# the program's log lines with question marks for the Chinese.
[[ -x "$hold_file" ]] || fail "no $hold_file: build the target hold_file"
mkdir "$work/locale"
localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" >/dev/null 2>&1 ||
  fail "localedef could not make zh_CN.UTF-8: Debian's locales package is needed"
chinese=(LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8)
event="$work/年会 抽奖"
mkdir "$event"
mv "$folder" "$event/"
folder="$event/vostrel"
# Every number the roll can give once the count is 9 (1..9) names the same person, so the list is
# known whatever comes up; the roster is rewritten between draws to tell them apart. "0000", the
# number the stage opens with, names someone too: a press that wrongly recorded it would show.
roster() { { gbk '[名单]\r\n'; gbk '0000=测试\r\n'; for i in 1 2 3 4 5 6 7 8 9; do gbk "$i=$1\r\n"; done; } >"$folder/配置.ini"; }
roster 张三

trayer --expand false --widthtype pixel --width 64 --heighttype pixel --height 24 --align right --edge bottom &
tray_pid=$!
wait_for window_at '64x24\+1856\+1056'

# A Wine prefix of this run's own: Wine's desktop belongs to the session that started it, and
# the offscreen tests' session knows no screen.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec env "${chinese[@]}" "$src/tests/windows/wine_run.sh" "$work/wine" "$folder/vostrel.exe") \
  >"$work/wine.log" 2>&1 &
wine_pid=$!
wait_for window_at '50x50\+1820\+50' # the first start makes the prefix, in about 10 s
shot 1-gift-box
# Before any window shows, Qt sets per-monitor DPI awareness version 2, which the manifest has set
# already: Windows refuses it as set ("access denied"), and Qt says nothing. Wine 8 knows no
# version 2 ("invalid parameter", 0x57, with or without a manifest; Qt warns) and Qt falls back to
# per-monitor awareness, which must not warn either.
dpi_warnings() {
  iconv -c -f GBK -t UTF-8 "$work/wine.log" | grep -F DpiAwareness | grep -v -F 'AWARE_V2) failed: COM error 0x57' || true
}
[[ -z "$(dpi_warnings)" ]] || fail "Qt warned: $(dpi_warnings)"

# The stage, centred on the 1920x1080 screen, with the empty title its taskbar button shows
# (Wine names the X window by the Win32 title; Qt alone would have put "vostrel" there).
xdotool mousemove 1845 75 click --repeat 2 --delay 80 1
wait_for window_at '1024x768\+448\+156'
xwininfo -root -tree | grep -E ' 1024x768\+448\+156 ' | grep -F '(has no name)' >/dev/null ||
  fail "the stage's title is not empty: $(xwininfo -root -tree | grep -E ' 1024x768\+448\+156 ')"
shot 2-stage

# "设置" (按钮3 at 728,600 on the stage): the count 9, "确定", "退出" through the keyboard
# (the edit box has the focus when the window opens). Its frame is 349x182 at (785,449), centred;
# with no window manager to draw it, the X server shows the client area below a 23-pixel title.
settings='349x159\+785\+472'
xdotool mousemove 1220 780 click 1
wait_for window_at "$settings"
xdotool type --delay 50 9
shot 3-settings
xdotool key Tab space
xdotool key Escape
wait_for window_gone "$settings"

# One roll, one record: "暂停" on a stage that has not rolled records nothing; "开始", a roll, and
# "暂停" record one name of 1..9.
xdotool mousemove 980 780 click 1
draw 0.3 1 || fail "no congratulation on the stage after 暂停"
free_took=$took
gbk '张三' >"$work/expected_list"
wait_for list_is "$work/expected_list" || fail "winner list after one roll: $(list_text)"
shot 4-congratulation
[[ ! -e "$work/elsewhere/中奖名单.txt" ]] || fail "winner list written in the current directory"

# The list held by another program that shares nothing with others (Excel): two draws are
# announced while the list stays as it was, the host is told once in the log, and when the
# holder lets go the names land in draw order with no further press. How long the stage took
# to show each announcement is printed beside the time with the list free, as a figure to read,
# not a check: the file layer's own test proves a held list is never waited for (a stage that
# waited a second per press showed 1.0 to 2.5 s here, against 0.05 to 0.25 s). The first
# draw's "暂停" is a double-click: the second press on the stopped roll records nothing more.
# The second roll lasts over a second, so the program has tried the list again (every second)
# before the notices are counted.
mkfifo "$work/hold_input"
(cd "$folder" && exec env "${chinese[@]}" "$src/tests/windows/wine_run.sh" "$work/wine" "$hold_file" 中奖名单.txt) \
  <"$work/hold_input" >"$work/hold.out" 2>&1 &
hold_pid=$!
exec {hold_input}>"$work/hold_input"
file_held() { grep -q '^held' "$work/hold.out"; }
wait_for file_held || fail "hold_file did not hold the list: $(cat "$work/hold.out")"
roster 李四
draw 0.3 2 || fail "the stage did not announce while the list was held"
echo "the announcement took $took ms with the list held, $free_took ms with it free"
wait_for log_has 正被其他程序 || fail "no notice in the log that the list is held"
roster 王五
draw 1.2 1 || fail "the stage did not announce the second draw while the list was held"
echo "the second announcement took $took ms with the list held, $free_took ms with it free"
shot 5-held-congratulation
list_is "$work/expected_list" || fail "the held list changed: $(list_text)"
[[ $(log_count 正被其他程序) == 1 ]] || fail "the held list told $(log_count 正被其他程序) times in the log, not once"
exec {hold_input}>&-
status=0
wait "$hold_pid" || status=$?
hold_pid=""
[[ $status == 0 ]] || fail "hold_file ended with $status: $(cat "$work/hold.out")"
gbk '张三\r\n李四\r\n王五' >"$work/expected_list"
wait_for list_is "$work/expected_list" || fail "the list after the holder let go: $(list_text)"
wait_for log_has '先前没能写入的 2 个中奖者已补记' || fail "no notice in the log that the 2 names landed"

# The stage goes with Esc; the tray icon's double-click opens it again.
xdotool key Escape
wait_for window_gone '1024x768\+448\+156'
tray_icon_docked() { [[ -n "$(tray_icon)" ]]; }
wait_for tray_icon_docked
read -r icon_x icon_y < <(tray_icon)
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
wait_for window_at '1024x768\+448\+156'
# This time the "×" closes it (透明标签3 at 952,8 on the stage).
xdotool mousemove 1405 214 click 1
wait_for window_gone '1024x768\+448\+156'

# The tray icon's right-click: the program menu to the left of the pointer; "关闭程序" moves the
# list into 往届中奖名单, named by the time, and ends the program with exit code 0.
# Its top-right corner 5 pixels left of the pointer (and moved up, off the screen's bottom edge).
menu_left_of_pointer() {
  xwininfo -root -tree | awk -v x="$icon_x" '{
    if (match($0, / [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$/)) {
      split(substr($0, RSTART + 1), f, /[ x+]+/)
      if (f[1] > 50 && f[2] > 30 && f[1] < 400 && f[5] + f[1] == x - 5) found = 1
    }
  } END { exit !found }'
}
# Under Wine with no window manager a right-click just after the stage has gone often shows no
# menu (Wine's focus is still moving between its windows; seen here, with this build and with
# earlier ones alike, taking up to three clicks, and more on a busy machine), and on a busy
# machine the menu can come so late that a second click would close it again. So the click is
# given up to six times, each time only while no menu is there, each one waited for, and each
# at the icon where it is docked then (Wine may dock it anew). A real Windows has to confirm
# the first click (the note says so).
for attempt in 1 2 3 4 5 6; do
  menu_left_of_pointer && break
  # Wine's explorer sometimes puts a bare window of the strip's size over trayer's panel, which
  # takes the clicks; with no window manager here, raising the panel brings the icon back on top.
  xdotool search --class trayer windowraise %@ 2>/dev/null || true
  wait_for tray_icon_docked
  read -r icon_x icon_y < <(tray_icon)
  xdotool mousemove "$icon_x" "$icon_y" click 3
  WAIT_SECONDS=5 wait_for menu_left_of_pointer && break
  echo "right-click $attempt on the tray icon at $icon_x,$icon_y showed no menu; windows in the strip:" >&2
  xwininfo -root -tree | awk '/ \+(18[5-9][0-9]|19[01][0-9])\+10[5-7][0-9]$/' >&2
  shot "5-no-menu-$attempt"
done
wait_for menu_left_of_pointer
shot 5-tray-menu
xdotool key Down Down Return
wait_for program_gone
status=0
wait "$wine_pid" || status=$?
wine_pid=""
[[ $status == 0 ]] || fail "exit code $status after 关闭程序"
[[ ! -e "$folder/中奖名单.txt" ]] || fail "关闭程序 left 中奖名单.txt"
past=("$folder"/往届中奖名单/*)
[[ ${#past[@]} == 1 && "${past[0]}" == "$folder"/往届中奖名单/中奖名单\ ????-??-??\ ??.??.txt ]] ||
  fail "past lists: $(ls -A "$folder/往届中奖名单" 2>&1)"
cmp -s "${past[0]}" "$work/expected_list" || fail "the past list differs from the list written: $(list_text "${past[0]}")"
left=$(cd "$folder" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[[ $left == "vostrel.exe 使用说明.txt 往届中奖名单 配置.ini " ]] ||
  fail "the folder holds more than the program, the roster and the past lists: $left"

# 3. At 150%, a laptop's usual setting (LogPixels 144), the program's scale is lowered to the
# 1.40625 at which the stage fits the 1920x1080 screen: the gift box 70x70 at the right, the
# stage 1440x1080 at (240,0), whole on the screen. Esc on the stage, then on the gift box ends it.
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000090\r\n'
} | iconv -f UTF-8 -t UTF-16 >"$work/dpi.reg"
WINEPREFIX="$work/wine" /usr/lib/wine/wine64 regedit /S "Z:${work//\//\\}\\dpi.reg" >/dev/null 2>&1
WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -k || true
WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -w || true
(cd "$work/elsewhere" && exec env "${chinese[@]}" "$src/tests/windows/wine_run.sh" "$work/wine" "$folder/vostrel.exe") \
  >"$work/wine.log" 2>&1 &
wine_pid=$!
wait_for window_at '70x70\+1779\+70'
# The tray icon comes once the box is drawn, docking in the notification area as the stage
# would open; the host's double-click comes after that.
wait_for tray_icon_docked
xdotool mousemove 1814 105 click --repeat 2 --delay 80 1
wait_for window_at '1440x1080\+240\+0'
# Painted: the screen's centre, black until the stage is drawn there.
stage_painted() { [[ $(import -window root -crop 1x1+960+540 -depth 8 txt:- 2>/dev/null) != *"#000000"* ]]; }
wait_for stage_painted
shot 6-stage-at-150
xdotool key Escape
wait_for window_gone '1440x1080\+240\+0'
xdotool mousemove 1814 105 click 1 key Escape
wait_for program_gone
wine_pid=""

# 4. A folder the program may not write in (a locked-down PC, a read-only share): the host is
# told at start, the draw is announced, the name waits in the program, and at the end a box
# shows it; the folder gets no file. Wine lets root write anywhere, as Linux does, so as root
# the program runs as the user nobody, with a Wine prefix of that user's own (Wine serves one
# user per prefix), this X server's key and a copy of wine_run.sh (the source folder may be
# closed to others); as another user, as that user.
user_home="$work/user"
mkdir "$user_home"
cp "$src/tests/windows/wine_run.sh" "$user_home/"
xauth extract "$user_home/Xauthority" "$DISPLAY" 2>/dev/null || true
user_env=("${chinese[@]}" HOME="$user_home" XAUTHORITY="$user_home/Xauthority")
if [[ $(id -u) == 0 ]]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  user_env+=(USER=nobody LOGNAME=nobody)
  chown -R nobody:nogroup "$user_home"
  chmod 711 "$work"
fi
locked="$work/只读文件夹"
mkdir "$locked"
(cd "$locked" && cmake -E tar xf "$zip")
locked="$locked/vostrel"
# Before the count is set the roll gives 0 or 1.
{ gbk '[名单]\r\n'; gbk '0=赵六\r\n1=赵六\r\n'; } >"$locked/配置.ini"
chmod a-w "$locked"
"${as_user[@]}" test -r "$locked/vostrel.exe" -a -x "$user_home/wine_run.sh" ||
  fail "the user nobody cannot reach $work (TMPDIR closed to others?)"
user_prefix="$user_home/wine"
(cd "$user_home" && exec env "${user_env[@]}" "${as_user[@]}" "$user_home/wine_run.sh" "$user_prefix" \
  "$locked/vostrel.exe") >"$work/wine.log" 2>&1 &
wine_pid=$!
wait_for window_at '50x50\+1820\+50' # a new prefix again, about 10 s
wait_for log_has 不能写入 || fail "no notice at start that the folder cannot be written"
xdotool mousemove 1845 75 click --repeat 2 --delay 80 1
wait_for window_at '1024x768\+448\+156'
wait_for stage_painted
draw 0.3 1 || fail "the stage did not announce in a folder it cannot write"
shot 7-locked-folder-congratulation
[[ ! -e "$locked/中奖名单.txt" ]] || fail "a winner list appeared in the folder the program may not write"
[[ $(log_count 不能写入) == 1 ]] || fail "the folder told $(log_count 不能写入) times in the log, not once"
# Esc on the stage, then on the gift box: the program ends, but first a box lists the name it
# could not write, on the host's screen (it goes to the log too), until Return. Wine names the
# box's X window by its title; with no window manager it has the keyboard only once clicked
# (here on its text, away from the button).
xdotool key Escape
wait_for window_gone '1024x768\+448\+156'
xdotool mousemove 1845 75 click 1 key Escape
box_text() {
  xwininfo -root -tree | awk '/"抽奖程序 Vostrel"/ {
    if (match($0, / [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$/)) {
      split(substr($0, RSTART + 1), f, /[ x+]+/)
      if (f[1] > 200 && f[2] > 80) print f[5] + 100, f[6] + 20
    }
  }'
}
box_shown() { [[ -n "$(box_text)" ]]; }
wait_for box_shown || fail "no box at the end with the name that waited"
wait_for log_has '1. 赵六' || fail "the end's text in the log does not list 赵六"
shot 8-names-not-recorded
read -r box_x box_y < <(box_text)
xdotool mousemove "$box_x" "$box_y" click 1 key Return
wait_for program_gone || fail "the program did not end after Return on the box"
status=0
wait "$wine_pid" || status=$?
wine_pid=""
[[ $status == 0 ]] || fail "exit code $status after the box"
left=$(cd "$locked" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[[ $left == "vostrel.exe 使用说明.txt 配置.ini " ]] || fail "the folder the program may not write holds: $left"
stop_wine "$user_prefix" "${as_user[@]}"
user_prefix=""

# 5. Small screens at 100%, each on an X server of its own: 1280x720, as many projectors are,
# and 800x600, as old ones are. Every window is zoomed to fit the screen: the gift box smaller at
# the right, the stage the whole screen's height, centred, and its "×" within reach: a click on
# it closes the stage. Esc on the gift box ends the program.
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000060\r\n'
} | iconv -f UTF-8 -t UTF-16 >"$work/dpi.reg"
WINEPREFIX="$work/wine" /usr/lib/wine/wine64 regedit /S "Z:${work//\//\\}\\dpi.reg" >/dev/null 2>&1
stop_wine "$work/wine"
xvfb_pid=""
# The program's own windows only: on a screen the stage's size, Wine's hidden desktop window is
# the stage's size too.
program_window_at() { window_at '"vostrel.exe"\) +'"$1"; }
program_window_gone() { window_gone '"vostrel.exe"\) +'"$1"; }
# $1 the screen (WxH); $2 and $3 the gift box's and the stage's geometry (WxH+X+Y); $4 and $5
# the points of the gift box and of the close mark to click (X Y).
on_a_small_screen() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_for test -s "$work/display"
  local -x DISPLAY=":$(<"$work/display")"
  (cd "$work/elsewhere" && exec env "${chinese[@]}" "$src/tests/windows/wine_run.sh" "$work/wine" "$folder/vostrel.exe") \
    >"$work/wine.log" 2>&1 &
  wine_pid=$!
  wait_for program_window_at "${2//+/\\+}" || fail "at $1 no gift box at $2"
  xdotool mousemove ${4% *} ${4#* } click --repeat 2 --delay 80 1
  wait_for program_window_at "${3//+/\\+}" || fail "at $1 no stage at $3"
  local size=${3%%+*}
  local centre="$((${size%x*} / 2 + $(cut -d+ -f2 <<<"$3")))x$((${size#*x} / 2))"
  painted() { [[ $(import -window root -crop "1x1+${centre%x*}+${centre#*x}" -depth 8 txt:- 2>/dev/null) != *"#000000"* ]]; }
  wait_for painted
  shot "9-stage-at-$1"
  xdotool mousemove ${5% *} ${5#* } click 1
  wait_for program_window_gone "${3//+/\\+}" || fail "at $1 a click on the close mark at $5 left the stage open"
  xdotool mousemove ${4% *} ${4#* } click 1 key Escape
  wait_for program_gone || fail "at $1 Esc on the gift box did not end the program"
  wine_pid=""
  stop_wine "$work/wine"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
on_a_small_screen 1280x720 47x47+1180+50 960x720+160+0 "1203 73" "1086 34"
on_a_small_screen 800x600 39x39+700+50 800x600+0+0 "719 69" "772 28"

echo "ok: $zip run under Wine from \"$event\": count set, one record per roll in GBK, a held list's names" \
  "landed in draw order once let go, the list kept among the past lists, exit 0; at 150% the stage whole" \
  "on the screen; in a folder it may not write, told at start, the name shown at the end, exit 0;" \
  "on 1280x720 and 800x600 the stage whole, closed by its close mark"
