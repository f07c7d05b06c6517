#!/usr/bin/env bash
# Runs a Windows test program under Wine: tests/windows/wine_run.sh PREFIX PROGRAM [ARGS...]
# PREFIX is the build's own Wine prefix, made on first use (one test at a time makes it; the
# others wait). One wineserver stays a minute after the last program, so each test starts at
# once instead of starting Wine anew. In the prefix the four Windows face names the program
# uses are mapped to the Debian fonts, as a real Windows has them; QtTest writes to standard
# error, not to the debugger output.
set -euo pipefail

export WINEPREFIX="$1"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" QT_FORCE_STDERR_LOGGING=1
# Debian's wine64 package keeps its programs out of PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

make_prefix() {
  local reg="$WINEPREFIX.reg"
  # Wine starts its own services in a new prefix; the files are whole only once wineboot ends.
  "$wine" wineboot --init >/dev/null 2>&1
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"宋体"="AR PL SungtiL GB"\r\n"SimSun"="AR PL SungtiL GB"\r\n'
    printf '"楷体"="AR PL KaitiM GB"\r\n"KaiTi"="AR PL KaitiM GB"\r\n'
    printf '"楷体_GB2312"="AR PL KaitiM GB"\r\n"华文行楷"="AR PL KaitiM GB"\r\n'
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  "$wine" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1
  "$wineserver" -w
  rm -f "$reg"
  touch "$WINEPREFIX/.vostrel-ready"
}

# A Linux path as Wine's drive Z: names it.
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  [[ -f $WINEPREFIX/.vostrel-ready ]] || make_prefix
  # The server and Wine's own background programs (services, the desktop that hosts the
  # notification area) are started here with nothing of the test's open: started by the test's
  # program they would hold its output open for their minute, and the test would seem to run
  # on. Nothing to start when another test's server is there.
  if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"
# Wine keeps the build machine's QT_ variables from Windows programs (they are meant for the
# machine's own Qt); the test's own (QT_QPA_PLATFORM, QT_FORCE_STDERR_LOGGING, ...) go in
# through cmd, which passes the program's exit code back. The "&" ends each value with no blank
# before it, which cmd would keep; a value with a blank of its own would not pass this way.
line=()
for name in $(compgen -e); do
  [[ $name == QT_* ]] && line+=(set "$name=${!name}&")
done
((${#line[@]})) || exec "$wine" "$@"
program=$(winepath_of "$(realpath "$1")")
shift
exec "$wine" cmd /c "${line[@]}" "$program" "$@"
