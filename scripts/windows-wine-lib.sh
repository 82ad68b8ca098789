# Sourced by the scripts that run the Windows programs under Wine (scripts/windows-app-*.sh):
# Wine found, one Wine prefix per run with the environment every Wine call of the run shares,
# and, for the scripts that drive a real window, the X server (Xvfb), the check lines and the
# waits. The sourcing script sets `wine_tag` (its name, for messages) first.
#
# Debian's Wine keeps its wineserver's socket under TMPDIR: a Wine call made with another TMPDIR
# starts a second wineserver on the same prefix, which sees none of the first one's processes or
# windows. So every Wine call of a run, the Windows programs' included, is made with the one
# HOME, TMPDIR and XDG_RUNTIME_DIR wine_prefix exports.

# Debian's wine64 package keeps the loader and the server under /usr/lib/wine.
wine_find() {
  wine_cmd=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1 || true)
  wineserver_cmd=$(command -v /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver wineserver | head -n 1 || true)
  if [ -z "$wine_cmd" ] || [ -z "$wineserver_cmd" ]; then
    echo "$wine_tag: wine is not installed" >&2
    exit 1
  fi
}

# Runs the sourcing script again inside a new Xvfb (1600x1000), once, with the same arguments;
# the X tools the window checks use must be there. The first free server number from
# WINDOWS_WINE_XVFB_FROM (99 when unset) is taken.
#   wine_in_xvfb "$0" "$@"
wine_in_xvfb() {
  local tool
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$wine_tag: $tool is not installed" >&2; exit 1; }
  done
  if [ -z "${WINDOWS_WINE_IN_XVFB:-}" ]; then
    exec env WINDOWS_WINE_IN_XVFB=1 xvfb-run -a -n "${WINDOWS_WINE_XVFB_FROM:-99}" -s "-screen 0 1600x1000x24" bash "$@"
  fi
}

# The run's Wine prefix, PREFIX_FOLDER, made on first use, and the HOME, TMPDIR and
# XDG_RUNTIME_DIR of all the run's Wine calls, under SIDE_FOLDER (made fresh). Nothing of an
# earlier run of the prefix is left running. Sets win_user and win_appdata (the Unix path of
# the Windows user's %APPDATA%).
#   wine_prefix PREFIX_FOLDER SIDE_FOLDER
wine_prefix() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="  # no .NET or Gecko installers in a fresh prefix
  export LC_ALL=C.UTF-8
  rm -rf "$2/home" "$2/tmp" "$2/run"
  mkdir -p "$2/home" "$2/tmp" "$2/run"
  chmod 700 "$2/run"
  export HOME="$2/home" TMPDIR="$2/tmp" XDG_RUNTIME_DIR="$2/run"
  "$wineserver_cmd" -k 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine_cmd" wineboot -i >/dev/null 2>&1 || true
    "$wineserver_cmd" -w || true
  fi
  win_user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -1)
  win_appdata="$WINEPREFIX/drive_c/users/$win_user/AppData/Roaming"
}

# The Windows path (Z:\...) of a Unix one.
winpath() { "$wine_cmd" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# ---- the window scripts' checks ----------------------------------------------------------------
# `pid` is the program under test (ended on exit), `log` its output (its tail printed when a
# check fails) and `fail_shot` the picture of the screen taken then; `wait_s` bounds each wait.
pid=
log=
passed=0
wine_cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  [ -n "${WINEPREFIX:-}" ] && "$wineserver_cmd" -k 2>/dev/null || true
}
trap wine_cleanup EXIT
pass() { passed=$((passed + 1)); echo "  ok    $1"; }
fail() {
  echo "  FAIL  $1" >&2
  [ -n "${fail_shot:-}" ] && import -window root "$fail_shot" 2>/dev/null || true
  [ -n "$log" ] && [ -f "$log" ] && tail -30 "$log" | sed 's/^/        /' >&2
  exit 1
}
# Polls the condition (a command) every 0.1 s for at most wait_s seconds; fails with WHAT then.
#   wait_for WHAT COMMAND...
wait_for() {
  local what=$1
  shift
  for _ in $(seq $((wait_s * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
# As wait_for, but returns 1 at the bound instead of failing, for a caller that says more first.
wait_until() {
  for _ in $(seq $((wait_s * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
exited() { ! kill -0 "$pid" 2>/dev/null; }
# The processes of this Wine prefix (other prefixes on the machine are not this test's), a line
# each: its number, parent, state, seconds running and command.
prefix_processes() {
  local p
  for p in $(pgrep -f 'wine|\.exe' 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null &&
      ps -o pid=,ppid=,stat=,etimes=,args= -p "$p" 2>/dev/null
  done
  return 0
}
# The program's main window on the X server, by its title; sets wid.
window_up() { wid=$(xdotool search --onlyvisible --name '^vantrel$' 2>/dev/null | head -1); [ -n "$wid" ]; }
# Ctrl+Return as typed on the keyboard, into the focused window.
press_convert() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key ctrl+Return 2>/dev/null || true
}
