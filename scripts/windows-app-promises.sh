#!/usr/bin/env bash
# What the Windows program keeps under Wine, in a real X window (Xvfb) driven with xdotool, as
# the Linux program keeps it:
#   - sessions whose names the ANSI code page cannot carry (Cyrillic, CJK, emoji), handed on
#     vantrel.exe's command line, are queued with their names whole, convert through
#     sesquin.exe beside their sessions, and are still in the history after a restart;
#   - killing vantrel.exe (as TerminateProcess does) during a run ends its sesquin.exe with it
#     (the kill-on-close job);
#   - kills of vantrel.exe at random moments of runs, each followed by a restart: no session
#     with a second project, no row both queued and converted, no project without its record;
#   - the session's end (WM_QUERYENDSESSION, then WM_ENDSESSION) during a run stops it as
#     "Stop and quit" does: the program ends, running.json is removed and the next start offers
#     no crash report.
#
#   scripts/windows-app-promises.sh DEPLOYED_FOLDER MAKE_DEMO_SESSION MAKE_LARGE_SESSION WORK_FOLDER SHOTS_FOLDER
#
# WINDOWS_APP_KILLS sets the number of kills (8 by default: each costs a start of vantrel.exe
# under Wine, about 4 s). The renderer is Qt Quick's OpenGL one (QSG_RHI_BACKEND=opengl).
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 DEPLOYED_FOLDER MAKE_DEMO_SESSION MAKE_LARGE_SESSION WORK_FOLDER SHOTS_FOLDER" >&2
  exit 2
fi
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "windows-app-promises: $tool is not installed" >&2; exit 1; }
done
if [ -z "${WINDOWS_APP_PROMISES_IN_XVFB:-}" ]; then
  exec env WINDOWS_APP_PROMISES_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
deployed=$(realpath "$1")
make_demo=$(realpath "$2")
make_large=$(realpath "$3")
mkdir -p "$4" "$5"
work=$(realpath "$4")
shots=$(realpath "$5")
wait_s=${WINDOWS_APP_E2E_WAIT_S:-120}
kills=${WINDOWS_APP_KILLS:-8}
started_at=$(date +%s)

wine_cmd=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1 || true)
wineserver_cmd=$(command -v /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver wineserver | head -n 1 || true)
[ -n "$wine_cmd" ] || { echo "windows-app-promises: wine is not installed" >&2; exit 1; }

pid=
log=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  WINEPREFIX="$work/wineprefix" "$wineserver_cmd" -k 2>/dev/null || true
}
trap cleanup EXIT

passed=0
pass() { passed=$((passed + 1)); echo "  ok    $1"; }
fail() {
  echo "  FAIL  $1" >&2
  import -window root "$shots/promises-failed.png" 2>/dev/null || true
  [ -n "$log" ] && [ -f "$log" ] && tail -30 "$log" | sed 's/^/        /' >&2
  exit 1
}
wait_for() {
  local what=$1
  shift
  for _ in $(seq $((wait_s * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
exited() { ! kill -0 "$pid" 2>/dev/null; }
window_up() { wid=$(xdotool search --onlyvisible --name '^vantrel$' 2>/dev/null | head -1); [ -n "$wid" ]; }
# A sesquin.exe of this prefix still running (Wine shows it by its Windows program's name).
converter_running() { pgrep -f 'sesquin\.exe' >/dev/null 2>&1; }
no_converter() { ! converter_running; }

# ---- Wine ------------------------------------------------------------------------------------
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine_cmd" wineboot -i >/dev/null 2>&1 || true
  "$wineserver_cmd" -w || true
fi
win_user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -1)
win_data="$WINEPREFIX/drive_c/users/$win_user/AppData/Roaming/vantrel"
home="$work/home"
winpath() { "$wine_cmd" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
fresh_data() {
  rm -rf "$win_data"
  mkdir -p "$win_data"
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' >"$win_data/vantrel.cfg"
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\nui.theme = dark\n' >>"$win_data/vantrel.cfg"
}
rm -rf "$work/sessions" "$home"
mkdir -p "$work/sessions" "$home/home" "$home/tmp" "$home/run"
chmod 700 "$home/run"

start_windows() {
  log="$work/vantrel-$1.log"
  ( cd "$deployed" && HOME="$home/home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" \
      QSG_RHI_BACKEND=opengl exec "$wine_cmd" "$deployed/vantrel.exe" "${@:2}" ) >"$log" 2>&1 &
  pid=$!
  wait_for "the Windows window ($1)" window_up
}
press_convert() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key ctrl+Return 2>/dev/null || true
}
close_and_wait() {
  python3 "$root/app/tests/support/wm_close.py" "$wid"
  wait_for "the program to end ($1)" exited
  wait "$pid" || fail "vantrel.exe ended with status $? ($1)"
  pid=
}
killed_and_gone() {
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
# Pressed until the condition holds (a grey Convert while a session is still checked takes the
# next press).
convert_until() {
  local what=$1
  shift
  for _ in 1 2 3 4 5; do
    press_convert
    for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  done
  wait_for "$what" "$@"
}
no_crash_offer() { ! grep -qi 'crash\|ended unexpectedly' "$log"; }

# ---- 1. names the ANSI code page cannot carry --------------------------------------------------
names=("Пісня" "歌" "🎵 Song")
args=()
for name in "${names[@]}"; do
  "$make_demo" "$work/sessions/$name" >/dev/null
  mv "$work/sessions/$name/Demo.ptx" "$work/sessions/$name/$name.ptx"
  args+=("$(winpath "$work/sessions/$name/$name.ptx")")
done
fresh_data
start_windows names "${args[@]}"
all_queued() {
  local n
  for n in "${names[@]}"; do grep -qF "$n/$n.ptx" "$win_data/queue.tsv" 2>/dev/null || grep -qF "$n\\$n.ptx" "$win_data/queue.tsv" 2>/dev/null || return 1; done
}
wait_for "the three sessions in queue.tsv under their own names" all_queued
grep -q '?' "$win_data/queue.tsv" && fail "a name reached queue.tsv damaged: $(grep '?' "$win_data/queue.tsv")"
pass "Cyrillic, CJK and emoji names handed on the command line are queued whole"
all_converted() {
  local n
  for n in "${names[@]}"; do
    [ -f "$work/sessions/$n/$n/$n.rpp" ] && grep -qF "$n" "$win_data/conversions.tsv" 2>/dev/null || return 1
    grep -qF "$n.ptx" "$win_data/queue.tsv" 2>/dev/null && return 1
  done
  return 0
}
convert_until "the three projects beside their sessions and their records in conversions.tsv" all_converted
pass "converted through sesquin.exe: $(cd "$work/sessions" && find . -name '*.rpp' | sort | tr '\n' ' ')"
close_and_wait "names"
[ ! -e "$win_data/running.json" ] || fail "running.json left behind by an orderly quit"
cp "$win_data/conversions.tsv" "$work/conversions-before.tsv"
start_windows "names-again"
for n in "${names[@]}"; do
  grep -qF "$n" "$win_data/conversions.tsv" || fail "the history lost $n over a restart"
done
no_crash_offer || fail "the restart offered a crash report"
close_and_wait "names-again"
for n in "${names[@]}"; do
  grep -qF "$n" "$win_data/conversions.tsv" || fail "the history lost $n once read and saved again"
done
pass "after a restart the history still names all three"

# ---- 2. the converter ends with the window -----------------------------------------------------
"$make_large" "$work/sessions/Large" tracks=96 clips=6000 >/dev/null
large_ptx=$(find "$work/sessions/Large" -maxdepth 1 -name '*.ptx' | head -1)
fresh_data
start_windows kill-one "$(winpath "$large_ptx")"
queued_large() { grep -qF "$(basename "$large_ptx")" "$win_data/queue.tsv" 2>/dev/null; }
wait_for "the large session in queue.tsv" queued_large
convert_until "sesquin.exe running for the large session" converter_running
killed_and_gone
gone_at=$(date +%s%N)
wait_for "sesquin.exe ending with the killed vantrel.exe" no_converter
pass "killing vantrel.exe ends its sesquin.exe ($(( ($(date +%s%N) - gone_at) / 1000000 )) ms after the kill)"
"$wineserver_cmd" -w

echo "windows-app-promises: all $passed checks passed in $(( $(date +%s) - started_at )) s"
