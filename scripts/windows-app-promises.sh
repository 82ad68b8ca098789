#!/usr/bin/env bash
# What the Windows program keeps under Wine, in a real X window (Xvfb) driven with xdotool, as
# the Linux program keeps it:
#   - sessions whose names the ANSI code page cannot carry (Cyrillic, CJK, emoji), handed on
#     vantrel.exe's command line, are queued with their names whole, convert through
#     sesquin.exe beside their sessions, and are still in the history after a restart;
#   - so does a session in a folder whose Windows path is past 260 bytes: its project and report
#     are written there (the long-path form) and the history names both;
#   - killing vantrel.exe (as TerminateProcess does) during a run ends its sesquin.exe with it
#     (the kill-on-close job);
#   - kills of vantrel.exe at random moments of runs, each followed by a restart and checked
#     after it: no session with a second project, no row both queued and converted, no project
#     without its record, no record lost; at least half of them land while a converter runs;
#   - the session's end (WM_QUERYENDSESSION, then WM_ENDSESSION, as at a logoff) during a run
#     stops it as "Stop and quit" does: the program ends with its converter, the queue and the
#     history are saved, running.json is removed, every project on disk has its record (a
#     converter that had finished is recorded, one stopped while it wrote leaves no project),
#     and the next start offers no crash report and converts the stopped session into one
#     project.
#
#   - "Open folder when done" hands explorer.exe the folder of the run's projects, as one
#     argument as Windows parses a command line; "Reveal project in folder", pressed on the
#     Conversions tab for a project whose name has spaces and letters outside ASCII, hands it
#     /select, and the project's whole path, quoted.
#
#   scripts/windows-app-promises.sh DEPLOYED_FOLDER MAKE_DEMO_SESSION MAKE_LARGE_SESSION END_SESSION_EXE EXPLORER_STAND_IN_EXE WORK_FOLDER SHOTS_FOLDER
#
# END_SESSION_EXE is the cross-built helper (app/tests/support/end_session.cpp) that finds
# vantrel.exe's main window by its process and sends it WM_QUERYENDSESSION and WM_ENDSESSION;
# EXPLORER_STAND_IN_EXE (app/tests/support/explorer_stand_in.cpp) notes the command lines it is
# started with, and is put beside vantrel.exe as explorer.exe in a copy of the deployed folder
# (linked, not copied), which the checks run from. The sessions live in a folder whose name
# holds a space.
# WINDOWS_APP_KILLS sets the number of kills (30 by default). Each costs a start of vantrel.exe
# under Wine and the checks of the rows it restores, some 7 to 12 s, so they are made by
# WINDOWS_APP_KILL_LOOPS loops (5 by default) side by side with the other checks, each loop this
# script again (WINDOWS_APP_KILL_LOOP set to its number) in its own X server, Wine prefix,
# wineserver, HOME, TMPDIR and XDG_RUNTIME_DIR, under WORK_FOLDER/kills-N; its figures go to
# WORK_FOLDER/kills-N/result and its output to WORK_FOLDER/kills-N.log. The renderer is Qt
# Quick's OpenGL one (QSG_RHI_BACKEND=opengl). The Wine setup is scripts/windows-wine-lib.sh's.
set -euo pipefail
if [ $# -lt 7 ]; then
  echo "usage: $0 DEPLOYED_FOLDER MAKE_DEMO_SESSION MAKE_LARGE_SESSION END_SESSION_EXE EXPLORER_STAND_IN_EXE WORK_FOLDER SHOTS_FOLDER" >&2
  exit 2
fi
wine_tag=windows-app-promises
. "$(dirname "$0")/windows-wine-lib.sh"
wine_in_xvfb "$0" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
deployed=$(realpath "$1")
make_demo=$(realpath "$2")
make_large=$(realpath "$3")
end_session=$(realpath "$4")
explorer_stand_in=$(realpath "$5")
mkdir -p "$6" "$7"
work=$(realpath "$6")
shots=$(realpath "$7")
wait_s=${WINDOWS_APP_E2E_WAIT_S:-120}
kills=${WINDOWS_APP_KILLS:-30}
kill_loops=${WINDOWS_APP_KILL_LOOPS:-5}
loop=${WINDOWS_APP_KILL_LOOP:-}
started_at=$(date +%s)
fail_shot="$shots/promises-failed${loop:+-kills-$loop}.png"
wine_find

# The kill loops start first and run beside the other checks; each is its own session (setsid),
# ended whole when this script ends before it. Their X servers are looked for from numbers of
# their own, so that loops starting together do not take the same one.
loop_pids=()
end_loops() {
  local p
  for p in "${loop_pids[@]}"; do kill -- "-$p" 2>/dev/null || true; done
}
if [ -z "$loop" ]; then
  trap 'end_loops; wine_cleanup' EXIT
  for i in $(seq "$kill_loops"); do
    rm -rf "$work/kills-$i"
    mkdir -p "$work/kills-$i"
    env -u WINDOWS_WINE_IN_XVFB WINDOWS_APP_KILL_LOOP="$i" WINDOWS_APP_KILLS=$(((kills + kill_loops - 1) / kill_loops)) \
      WINDOWS_WINE_XVFB_FROM=$((120 + 20 * i)) \
      setsid bash "$0" "$deployed" "$make_demo" "$make_large" "$end_session" "$explorer_stand_in" "$work/kills-$i" "$shots" \
      >"$work/kills-$i.log" 2>&1 &
    loop_pids+=("$!")
  done
fi

# A sesquin.exe of this Wine prefix still running (Wine shows it by its Windows program's name;
# other Wine prefixes on the machine are not this test's). (A grep that reads a pipe here reads
# it whole: with pipefail, one that stops at its first match, -q, can fail the pipeline by
# ending its writer early.)
converter_pids() {
  local p
  for p in $(pgrep -f 'sesquin\.exe' 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null && echo "$p"
  done
  return 0
}
some_converter() { [ -n "$(converter_pids)" ]; }
no_converter() { ! some_converter; }

# ---- Wine ------------------------------------------------------------------------------------
# The Windows program's HOME, TMPDIR and XDG_RUNTIME_DIR are those of every Wine call here.
home="$work/home"
rm -f "$work"/vantrel-*.log
wine_prefix "$work/wineprefix" "$home"
for stray in $(converter_pids); do kill -9 "$stray" 2>/dev/null || true; done
win_data="$win_appdata/vantrel"
fresh_data() {
  rm -rf "$win_data"
  mkdir -p "$win_data"
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' >"$win_data/vantrel.cfg"
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\nui.theme = dark\n' >>"$win_data/vantrel.cfg"
}
sessions="$work/session files"
rm -rf "$sessions"
mkdir -p "$sessions"
# The deployed folder, with the stand-in as explorer.exe beside vantrel.exe.
rm -rf "$work/deployed"
cp -al "$deployed/." "$work/deployed/"
cp "$explorer_stand_in" "$work/deployed/explorer.exe"
deployed="$work/deployed"
explorer_log="$work/explorer.log"
export VANTREL_TEST_EXPLORER_LOG="Z:${explorer_log//\//\\}"

start_windows() {
  log="$work/vantrel-$1.log"
  ( cd "$deployed" && QSG_RHI_BACKEND=opengl exec "$wine_cmd" "$deployed/vantrel.exe" "${@:2}" ) >"$log" 2>&1 &
  pid=$!
  if ! wait_until window_up; then
    # What the start came to: a process that never wrote a line, one that ended, or a window
    # under another title.
    {
      echo "        the start's process $pid: $(exited && echo ended || echo running), its log $(wc -c <"$log") bytes"
      echo "        this prefix's processes:"
      prefix_processes | sed 's/^/          /'
      echo "        windows on the screen: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
    } >&2
    fail "the Windows window ($1)"
  fi
  shot="$shots/promises-$1.png"
  wait_for "a drawn frame ($1)" drawn
}
# Not a blank window: the picture has more than a handful of colours.
drawn() {
  import -window "$wid" "$shot" 2>/dev/null || return 1
  [ "$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)" -gt 16 ]
}
# Under Wine the process of a program that has done its quit (its window gone, running.json,
# the quit's last step, removed) now and then stays behind in Wine's exit; one that has not
# ended 5 s after its quit is counted and ended here.
lingered=0
quit_done() { ! xdotool search --onlyvisible --name '^vantrel$' >/dev/null 2>&1 && [ ! -e "$win_data/running.json" ]; }
close_and_wait() {
  python3 "$root/app/tests/support/wm_close.py" "$wid"
  wait_ended "$1"
}
# Waits for the program's quit and its end, and checks its exit status (none to check for a
# process that stayed behind).
wait_ended() {
  wait_for "the window to close and the quit to end with running.json removed ($1)" quit_done
  for _ in $(seq 50); do exited && break; sleep 0.1; done
  if exited; then
    wait "$pid" || fail "vantrel.exe ended with status $? ($1)"
  else
    lingered=$((lingered + 1))
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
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
queue_rows() { local n; n=$(grep -c '\.ptx' "$win_data/queue.tsv" 2>/dev/null) || true; echo "${n:-0}"; }
no_crash_offer() { ! grep -qi 'crash\|ended unexpectedly' "$log"; }

# ---- 3. kills at random moments of runs (one loop of them) -------------------------------------
if [ -n "$loop" ]; then
RANDOM=$((98 + loop))
fresh_data
# Every start here follows a kill: the offer of a problem report would cover the window.
printf 'crash.offer = false\n' >>"$win_data/vantrel.cfg"
batch=0
# A batch of two large sessions (200 tracks of 300 clips, on one audio file) and five small ones,
# queued in that order: the small ones convert in a tenth of a second under Wine, too fast for
# the converter's check to see; a large one takes about a second, long enough. Their Windows
# paths are made here (Z: is the machine's root), not asked of winepath one by one.
new_batch() {
  batch=$((batch + 1))
  batch_args=()
  local i
  for i in 1 2; do
    "$make_large" "$sessions/kills/b$batch-large$i" tracks=200 clips=300 files=1 >/dev/null
    batch_args+=("Z:${sessions//\//\\}\\kills\\b$batch-large$i\\Large.ptx")
  done
  for i in 1 2 3 4 5; do
    "$make_demo" "$sessions/kills/b$batch-s$i" >/dev/null
    batch_args+=("Z:${sessions//\//\\}\\kills\\b$batch-s$i\\Demo.ptx")
  done
}
some_rows() { [ "$(queue_rows)" -gt 0 ]; }
# Whether a kill lands while a converter runs is read from the program's journal, one small
# file (a look at the processes takes too long on a busy machine to say what the kill met): the
# sessions of the converters whose start line it holds and no end line, started after the line
# numbered journal_from (set at each start, past the lines of the converter killed before).
journal="$win_data/conversions.journal"
journal_open() {
  awk -F'\t' -v from="${journal_from:-0}" '$1 == "S" && $2 + 0 > from {s[$2] = $5} $1 == "E" {delete s[$3]}
    END {for (k in s) {print s[k]; n++}; exit n == 0}' "$journal" 2>/dev/null
}
journal_last() { awk -F'\t' '($1 == "S" || $1 == "E") && $2 + 0 > m {m = $2 + 0} END {print m + 0}' "$journal" 2>/dev/null || echo 0; }
converting() { journal_open >/dev/null; }
converting_large() { journal_open | grep -- '-large[0-9]' >/dev/null; }
any_or_done() { converting || [ "$(queue_rows)" -eq 0 ]; }
large_or_done() { converting_large || [ "$(queue_rows)" -eq 0 ]; }
landed=0
half_made=0
# The data files and the projects after a restart (the journal folded into both files, nothing
# converting yet): no session with a second project, no row both queued and recorded, every
# project on disk (an empty claim on a name is none) with its record, and every project the
# history named at the last look still named.
seen="$work/recorded-seen"
: >"$seen"
checked=0
check_state() {
  local ptx rpp twice both=0 lost=0 gone
  twice=$(find "$sessions/kills" -name '* (1)*' | wc -l)
  while IFS= read -r ptx; do
    [ -n "$ptx" ] && grep -qF "$ptx" "$win_data/queue.tsv" 2>/dev/null && both=$((both + 1))
  done < <(cut -f4 "$win_data/conversions.tsv" 2>/dev/null)
  while IFS= read -r rpp; do
    [ -s "$rpp" ] || continue
    grep -qF "Z:$rpp" "$win_data/conversions.tsv" 2>/dev/null || lost=$((lost + 1))
  done < <(find "$sessions/kills" -name '*.rpp')
  cut -f5 "$win_data/conversions.tsv" 2>/dev/null | sort -u >"$seen.now"
  gone=$(comm -23 "$seen" "$seen.now" | wc -l)
  [ "$twice" -eq 0 ] || fail "$twice sessions have a second project ($1)"
  [ "$both" -eq 0 ] || fail "$both rows are both queued and converted ($1)"
  [ "$lost" -eq 0 ] || fail "$lost projects on disk have no record ($1)"
  [ "$gone" -eq 0 ] || fail "$gone records of the last look are gone ($1): $(comm -23 "$seen" "$seen.now" | head -3)"
  mv "$seen.now" "$seen"
  checked=$((checked + 1))
}
for k in $(seq "$kills"); do
  if [ "$k" -eq 1 ]; then
    new_batch
    start_windows "kill-$loop-$k" "${batch_args[@]}"
  else
    # Drawn once the rows are in; the journal's fold, when there was one to fold, is logged.
    start_windows "kill-$loop-$k"
    check_state "after kill $((k - 1))"
  fi
  # A queue that is done is followed by a fresh one, handed over by a second launch.
  if grep -q 'queue: 0 rows restored' "$log" ||
     { ! grep -q 'queue: [0-9]* rows restored' "$log" && [ "$(queue_rows)" -eq 0 ]; }; then
    new_batch
    ( cd "$deployed" && exec "$wine_cmd" "$deployed/vantrel.exe" "${batch_args[@]}" ) >>"$work/hand-over.log" 2>&1 ||
      fail "the second launch did not hand its sessions over (kill $k)"
  fi
  wait_for "the queue read in (kill $k)" some_rows
  journal_from=$(journal_last)
  # Three kills in four land at once while a large session's converter runs, the fourth a
  # moment after any converter ran, or the queue was done.
  if [ $((RANDOM % 4)) -eq 0 ]; then
    convert_until "a converter running or the queue done (kill $k)" any_or_done
    sleep "0.$((RANDOM % 9))"
  else
    convert_until "a large session's converter running or the queue done (kill $k)" large_or_done
  fi
  if converting; then
    landed=$((landed + 1))
    echo "        kill $k: while a converter ran ($(journal_open | head -1))"
  else
    echo "        kill $k: while none ran"
  fi
  killed_and_gone
  for _ in $(seq 100); do no_converter && break; sleep 0.1; done
  # Wine leaves a process whose maker was killed while Wine was still making it half made:
  # its loader waits for a start that never comes, and Wine's own list does not hold it (so no
  # job can); that one is counted apart and ended here.
  if ! no_converter && ! "$wine_cmd" winedbg --command "info process" 2>/dev/null | grep "'sesquin.exe'" >/dev/null; then
    for stray in $(converter_pids); do kill -9 "$stray" 2>/dev/null || true; half_made=$((half_made + 1)); done
  fi
  wait_for "no sesquin.exe left after kill $k" no_converter
done
start_windows "after-kills-$loop"
check_state "after kill $kills"
close_and_wait "after-kills-$loop"
twice=$(find "$sessions/kills" -name '* (1)*' | wc -l)
both=0
lost=0
empty=0
while IFS= read -r ptx; do
  grep -qF "$ptx" "$win_data/queue.tsv" 2>/dev/null && both=$((both + 1))
done < <(cut -f4 "$win_data/conversions.tsv" 2>/dev/null)
while IFS= read -r rpp; do
  if [ ! -s "$rpp" ]; then empty=$((empty + 1)); continue; fi
  grep -qF "Z:$rpp" "$win_data/conversions.tsv" || lost=$((lost + 1))
done < <(find "$sessions/kills" -name '*.rpp')
records=$(grep -c . "$win_data/conversions.tsv" 2>/dev/null) || true
[ "$twice" -eq 0 ] || fail "$twice sessions have a second project after the kills"
[ "$both" -eq 0 ] || fail "$both rows are both queued and converted after the kills"
[ "$lost" -eq 0 ] || fail "$lost projects on disk have no record after the kills"
echo "kills $kills landed $landed checked $checked records $records twice $twice both $both lost $lost empty $empty half $half_made" \
  >"$work/result"
pass "loop $loop: $kills kills ($landed while a converter ran), each checked after its restart"
# A loop that passed leaves no Wine prefix behind (some 700 MB); a fresh one is made as quickly
# as the other checks run.
"$wineserver_cmd" -k 2>/dev/null || true
timeout 30 "$wineserver_cmd" -w 2>/dev/null || true
rm -rf "$WINEPREFIX"
exit 0
fi

# ---- 1. names the ANSI code page cannot carry, and a path past the long-path limit --------------
names=("Пісня" "歌" "🎵 Song")
args=()
for name in "${names[@]}"; do
  "$make_demo" "$sessions/$name" >/dev/null
  mv "$sessions/$name/Demo.ptx" "$sessions/$name/$name.ptx"
  args+=("$(winpath "$sessions/$name/$name.ptx")")
done
# A session in a folder whose Windows path (Z:\...) is past 260 bytes (MAX_PATH), so that the
# session, its project, its report and the folder itself all need the long-path form.
long_dir="$sessions/long"
while [ $((${#long_dir} + 2)) -le 260 ]; do long_dir+="/a folder with a name long enough to lengthen the path"; done
"$make_demo" "$long_dir" >/dev/null
mv "$long_dir/Demo.ptx" "$long_dir/Long.ptx"
# (winepath cuts its answer at 260 characters: the Z: drive's path is made here.)
long_win="Z:${long_dir//\//\\}"
[ "$(printf '%s' "$long_win" | wc -c)" -gt 260 ] || fail "the long folder's Windows path is only ${#long_win} bytes"
args+=("$long_win\\Long.ptx")
fresh_data
start_windows names "${args[@]}"
all_queued() {
  local n
  for n in "${names[@]}"; do grep -qF "$n/$n.ptx" "$win_data/queue.tsv" 2>/dev/null || grep -qF "$n\\$n.ptx" "$win_data/queue.tsv" 2>/dev/null || return 1; done
  grep -qF "Long.ptx" "$win_data/queue.tsv" 2>/dev/null
}
wait_for "the four sessions in queue.tsv under their own names" all_queued
grep -q '?' "$win_data/queue.tsv" && fail "a name reached queue.tsv damaged: $(grep '?' "$win_data/queue.tsv")"
pass "Cyrillic, CJK and emoji names handed on the command line are queued whole"
# The history names a path as the program keeps it: Z:/... with "/" separators.
long_recorded() {
  grep -qF "Z:$long_dir/Long/Long.rpp" "$win_data/conversions.tsv" 2>/dev/null &&
    grep -qF "Z:$long_dir/Long/Long-vantrel-report.txt" "$win_data/conversions.tsv"
}
all_converted() {
  local n
  for n in "${names[@]}"; do
    [ -f "$sessions/$n/$n/$n.rpp" ] && grep -qF "$n" "$win_data/conversions.tsv" 2>/dev/null || return 1
    grep -qF "$n.ptx" "$win_data/queue.tsv" 2>/dev/null && return 1
  done
  [ -s "$long_dir/Long/Long.rpp" ] && [ -s "$long_dir/Long/Long-vantrel-report.txt" ] && long_recorded &&
    ! grep -qF "Long.ptx" "$win_data/queue.tsv" 2>/dev/null
}
convert_until "the four projects beside their sessions and their records in conversions.tsv" all_converted
pass "converted through sesquin.exe: $(cd "$sessions" && find . -name '*.rpp' ! -path './long/*' | sort | tr '\n' ' ')"
pass "a session in a folder of $(printf '%s' "$long_win" | wc -c) bytes (past MAX_PATH): queued, project and report written there, both in the history"
close_and_wait "names"
[ ! -e "$win_data/running.json" ] || fail "running.json left behind by an orderly quit"
cp "$win_data/conversions.tsv" "$work/conversions-before.tsv"
# The restart is handed one more session, in a folder whose name has a space and a letter
# outside ASCII, and so has its own name, for the folder the run opens at its end and the
# project "Reveal project in folder" shows. The window tells where its items lie (PTX_GEOMETRY).
shown="$sessions/Show Me Ü"
shown_stem="Señora Grüße"
"$make_demo" "$shown" >/dev/null
mv "$shown/Demo.ptx" "$shown/$shown_stem.ptx"
shown_rpp="$shown/$shown_stem/$shown_stem.rpp"
rm -f "$explorer_log"
geometry="$work/geometry.txt"
rm -f "$geometry"
export PTX_GEOMETRY="Z:${geometry//\//\\}"
start_windows "names-again" "$(winpath "$shown/$shown_stem.ptx")"
unset PTX_GEOMETRY
for n in "${names[@]}"; do
  grep -qF "$n" "$win_data/conversions.tsv" || fail "the history lost $n over a restart"
done
long_recorded || fail "the history lost the long path's conversion over a restart"
no_crash_offer || fail "the restart offered a crash report"
# "Open folder when done": at the run's end explorer.exe is handed the folder of its project,
# one argument as Windows splits a command line (quoted, as it holds a space).
explorer_called() { [ -s "$explorer_log" ] && [ -f "$shown_rpp" ]; }
convert_until "explorer.exe started at the end of the run of $shown" explorer_called
[ "$(grep -c . "$explorer_log")" -eq 1 ] || fail "explorer.exe started more than once: $(cat "$explorer_log")"
line=$(tr -d '\r\n' <"$explorer_log")
arg=${line#*explorer.exe}
arg=${arg#"${arg%%[! ]*}"}
[ "${arg:0:1}" = '"' ] && [ "${arg: -1}" = '"' ] || fail "explorer.exe was not handed one quoted path: $line"
folder=${arg:1:${#arg}-2}
[ "$folder" = "${folder//\"/}" ] || fail "explorer.exe was handed more than one argument: $line"
unix_folder=${folder#Z:}
unix_folder=${unix_folder//\\//}
case "$shown_rpp" in "$unix_folder"/*) ;; *) fail "explorer.exe was handed $folder, which does not hold the project" ;; esac
case "$unix_folder/" in "$shown"/*) ;; *) fail "explorer.exe was handed $folder, outside the session's folder" ;; esac
pass "\"Open folder when done\" hands explorer.exe the project's folder as one quoted argument: $line"
# "Reveal project in folder" on the Conversions tab, pressed for that run's record (the newest,
# on top): explorer.exe is handed /select, and the project's whole path, quoted, as Windows
# splits a command line. The window's items are placed on the screen from where the window
# says they lie, in its own units (here the screen's), and where its client area lies in its X
# window: Wine draws the frame, a border alike on three sides and the caption above.
snap="$work/geometry-now.txt"
take_geometry() { [ -s "$geometry" ] && cat "$geometry" >"$snap"; }
# The scene box (x y w h) of the visible item of that name that lies highest.
item_box() {
  awk -v n="$1" '$1 == "item" && $2 == n && $9 > 0 && $10 > 0 {print $3, $4, $5, $6}' "$snap" | sort -n -k2 | head -1
}
click_item() {
  local box x y w h ww wh border caption X Y WIDTH HEIGHT WINDOW SCREEN
  box=$(item_box "$1")
  [ -n "$box" ] || fail "no $1 on the screen to click"
  read -r x y w h <<<"$box"
  read -r ww wh <<<"$(head -1 "$snap" | awk '{print $2, $3}')"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  border=$(((WIDTH - ww) / 2))
  caption=$((HEIGHT - wh - border))
  xdotool mousemove $((X + border + x + w / 2)) $((Y + caption + y + h / 2)) click 1
}
on_conversions() { take_geometry && [ "$(head -1 "$snap" | awk '{print $7}')" = 1 ] && [ -n "$(item_box rowGround)" ]; }
reveal_shown() { take_geometry && [ -n "$(item_box revealProject)" ]; }
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+2 2>/dev/null || true
wait_for "the Conversions tab with its records" on_conversions
reveal_shown || click_item rowGround
wait_for "the report head of a record" reveal_shown
click_item revealProject
revealed() { [ "$(grep -c . "$explorer_log")" -ge 2 ]; }
wait_for "explorer.exe started by \"Reveal project in folder\"" revealed
line=$(sed -n 2p "$explorer_log" | tr -d '\r\n')
arg=${line#*explorer.exe}
arg=${arg#"${arg%%[! ]*}"}
want="/select,\"Z:${shown_rpp//\//\\}\""
[ "$arg" = "$want" ] || fail "explorer.exe was handed $arg by \"Reveal project in folder\", not $want"
pass "\"Reveal project in folder\" hands explorer.exe $arg"
close_and_wait "names-again"
for n in "${names[@]}"; do
  grep -qF "$n" "$win_data/conversions.tsv" || fail "the history lost $n once read and saved again"
done
long_recorded || fail "the history lost the long path's conversion once read and saved again"
pass "after a restart the history still names all four"

# ---- 2. the converter ends with the window -----------------------------------------------------
# Eight large sessions: one converts in a quarter of a second under Wine, so a run of eight
# keeps a converter (a check's or a run's) there long enough to be seen.
large_args=()
for i in 1 2 3 4 5 6 7 8; do
  "$make_large" "$sessions/Large/L$i" >/dev/null
  large_args+=("Z:${sessions//\//\\}\\Large\\L$i\\Large.ptx")
done
fresh_data
start_windows kill-one "${large_args[@]}"
queued_large() { grep -qF "Large.ptx" "$win_data/queue.tsv" 2>/dev/null; }
wait_for "the large sessions in queue.tsv" queued_large
convert_until "sesquin.exe running for the large sessions (a check's or a run's)" some_converter
converters=$(converter_pids)
killed_and_gone
gone_at=$(date +%s%N)
those_ended() { local p; for p in $converters; do kill -0 "$p" 2>/dev/null && return 1; done; return 0; }
wait_for "sesquin.exe ending with the killed vantrel.exe" those_ended
pass "killing vantrel.exe ends its sesquin.exe ($(( ($(date +%s%N) - gone_at) / 1000000 )) ms after the kill)"
# The rest of the killed program's Wine session ends before the next start.
timeout 30 "$wineserver_cmd" -w || true

# ---- 4. the session's end ----------------------------------------------------------------------
# A logoff during a run, as Windows sends it (WM_QUERYENDSESSION, then WM_ENDSESSION, to the
# program's main window, found by its process). The run is of 30 sessions, a fraction of a
# second each under Wine; the program writes its queue and history files when a run ends, so
# the run's progress is read from the projects on disk: the messages go once a first project is
# there and while 18 sessions at least have none, so the run is well inside its middle when
# they come.
end_count=30
end_ptx=()
end_args=()
for i in $(seq "$end_count"); do
  "$make_demo" "$sessions/end/s$i" >/dev/null
  end_ptx+=("Z:$sessions/end/s$i/Demo.ptx")
  end_args+=("$(winpath "$sessions/end/s$i/Demo.ptx")")
done
records() { local n; n=$(grep -c . "$win_data/conversions.tsv" 2>/dev/null) || true; echo "${n:-0}"; }
fresh_data
start_windows end-session "${end_args[@]}"
all_queued_end() { [ "$(queue_rows)" -eq "$end_count" ]; }
wait_for "the $end_count sessions in queue.tsv (session's end)" all_queued_end
end_projects() { find "$sessions/end" -name '*.rpp' | wc -l; }
mid_run() { local n; n=$(end_projects); [ -e "$win_data/running.json" ] && [ "$n" -ge 1 ] && [ "$n" -le 12 ]; }
convert_until "a run going on with 1 to 12 of its $end_count projects written (session's end)" mid_run
projects_then=$(end_projects)
[ -e "$win_data/running.json" ] || fail "no running.json while a run goes on"
"$wine_cmd" "$end_session" >"$work/end-session.out" 2>&1 ||
  fail "the session's end not delivered: $(tr -d '\r' <"$work/end-session.out")"
wait_ended "at the session's end"
# As in the kill loops, Wine now and then leaves a converter half made when the process that
# made it ends (here at the session's end, or ended by wait_ended when it stayed behind its
# quit): its loader waits for a start that never comes and Wine's own list does not hold it.
# That one is told and ended here; a converter Wine lists is still running and fails the check.
for _ in $(seq 100); do no_converter && break; sleep 0.1; done
end_half_made=0
if ! no_converter; then
  echo "        sesquin.exe left at the session's end:"
  prefix_processes | sed 's/^/          /'
  if ! "$wine_cmd" winedbg --command "info process" 2>/dev/null | grep "'sesquin.exe'" >/dev/null; then
    for stray in $(converter_pids); do kill -9 "$stray" 2>/dev/null || true; end_half_made=$((end_half_made + 1)); done
  fi
fi
wait_for "no sesquin.exe left after the session's end" no_converter
[ ! -e "$win_data/running.json" ] || fail "running.json left behind at the session's end"
# Each session is either in the history or still queued, never both, never neither; none has
# a second project; each project on disk has its record: a converter that finished before the
# stop reached it is recorded, one stopped while it wrote leaves no project (an empty claim on
# the name, which the next converter takes over, is no project).
each_once() {
  local ptx in_queue in_history
  for ptx in "${end_ptx[@]}"; do
    in_queue=0 in_history=0
    grep -qF "$ptx" "$win_data/queue.tsv" 2>/dev/null && in_queue=1
    cut -f4 "$win_data/conversions.tsv" 2>/dev/null | grep -xF "$ptx" >/dev/null && in_history=1
    [ $((in_queue + in_history)) -eq 1 ] || fail "$ptx: queued $in_queue, in the history $in_history $1"
  done
  local rpp
  while IFS= read -r rpp; do
    [ -s "$rpp" ] || continue
    grep -qF "Z:$rpp" "$win_data/conversions.tsv" || fail "$rpp has no record $1 (journal: $(tr '\t\n' ' |' <"$win_data/conversions.journal" 2>/dev/null))"
  done < <(find "$sessions/end" -name '*.rpp')
  [ -z "$(find "$sessions/end" -name '* (1)*' | head -1)" ] || fail "a second project $1"
}
each_once "at the session's end"
stopped_with=$(queue_rows)
recorded_before=$(records)
[ "$stopped_with" -ge 1 ] || fail "the run was not stopped: its queue ran out before the session's end"
# The next start offers no crash report and converts the rest, each session into one project.
start_windows after-end-session
no_crash_offer || fail "the start after the session's end offered a crash report"
queue_done() { [ "$(queue_rows)" -eq 0 ] && [ "$(records)" -eq "$end_count" ]; }
convert_until "the rest of the run converted on the next start" queue_done
close_and_wait after-end-session
each_once "after the next start's run"
[ "$(find "$sessions/end" -name '*.rpp' | wc -l)" -eq "$end_count" ] || fail "not one project for each of the $end_count sessions"
pass "WM_QUERYENDSESSION/WM_ENDSESSION during a run ($projects_then of $end_count projects written): stopped with $stopped_with rows queued and $recorded_before records, queue and history saved, converter ended, running.json removed; no crash report next, and the rest converted, one project each ($(tr -d '\r' <"$work/end-session.out" | tr '\n' ' '))$([ "$end_half_made" -eq 0 ] || echo "; converters Wine left half made: $end_half_made")"

# ---- 3, gathered: the kill loops' figures --------------------------------------------------------
# At least 30 kills in all, each checked after its restart, and at least half of them while a
# converter ran (its start in the journal, not its end).
sum_kills=0 sum_landed=0 sum_checked=0 sum_records=0 sum_empty=0 sum_half=0
for i in $(seq "$kill_loops"); do
  # A loop writes its figures only once all its checks passed; its status after that is its X
  # server's and Wine's leaving, told but not held against it.
  status=0
  wait "${loop_pids[$((i - 1))]}" || status=$?
  [ -s "$work/kills-$i/result" ] || fail "kill loop $i failed ($status): $(tail -n 12 "$work/kills-$i.log" | tr '\n' '|')"
  [ "$status" -eq 0 ] || echo "        kill loop $i ended with status $status after its checks passed: $(tail -n 3 "$work/kills-$i.log" | tr '\n' '|')"
  read -r _ k _ l _ c _ r _ t _ b _ x _ e _ h <"$work/kills-$i/result" || fail "kill loop $i left no figures"
  [ "$t" -eq 0 ] && [ "$b" -eq 0 ] && [ "$x" -eq 0 ] || fail "kill loop $i: $(cat "$work/kills-$i/result")"
  sum_kills=$((sum_kills + k)) sum_landed=$((sum_landed + l)) sum_checked=$((sum_checked + c))
  sum_records=$((sum_records + r)) sum_empty=$((sum_empty + e)) sum_half=$((sum_half + h))
done
loop_pids=()
echo "        kills $sum_kills in $kill_loops loops (while a converter ran $sum_landed, $((100 * sum_landed / (sum_kills > 0 ? sum_kills : 1))) %)," \
  "checked after their restarts $sum_checked, records $sum_records, second projects 0, queued and converted 0," \
  "projects without a record 0, records lost 0, empty claims $sum_empty, converters Wine left half made $sum_half"
[ "$sum_kills" -ge "$kills" ] || fail "only $sum_kills kills"
[ "$sum_checked" -ge "$sum_kills" ] || fail "only $sum_checked of $sum_kills kills checked"
[ $((2 * sum_landed)) -ge "$sum_kills" ] || fail "only $sum_landed of $sum_kills kills landed while a converter ran"
pass "$sum_kills kills of vantrel.exe during runs, each checked: no second project, no row queued and converted, no record lost"

[ "$lingered" -eq 0 ] || echo "        vantrel.exe stayed behind its quit $lingered times (ended here)"
echo "windows-app-promises: all $passed checks passed in $(( $(date +%s) - started_at )) s"
