#!/usr/bin/env bash
# A run driven as a user drives it, in a real X window (Xvfb, the xcb platform) with xdotool:
# four large sessions handed over at launch and checked, a click on Convert starts the run; the
# window is closed while the second session converts and "Stop and quit" is pressed. What
# finished stays converted: after a new start its row is gone and its record is there, the
# stopped row is back in the queue with nothing of its project left, the rows left keep the
# verdicts their checks gave them, and a second Convert writes exactly one project per session.
# A last close with nothing running quits at once and leaves an empty queue.
#
# The converter is the real one. A large session converts in well under a second, so the
# second session's converter, once its project is written, is held from ending for as long as
# this script holds a lock: the close and the stop land while that row is still converting
# however busy the machine is, and the stop has a whole project to take back.
#   convert_window_test.sh VANTREL MAKE_LARGE_SESSION
set -euo pipefail
vantrel=$1
make_large=$2
command -v python3 >/dev/null || { echo "convert: python3 is not installed (scripts/install-deps.sh)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
WINDOW_TEST=convert
WINDOW_TEST_FAILED_SHOT=${CONVERT_FAILED_SHOT:-}
# A large session under the sanitizers on a busy machine is slow: one wait may take the four
# checks, one after the other, or the three conversions left.
WINDOW_TEST_WAIT_S=$((${WINDOW_TEST_WAIT_S:-120} * 5))
source "$here/support/window_test_lib.sh"
history=$HOME/.config/vantrel/conversions.tsv
printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n' >> "$cfg"

# The real converter beside vantrel, behind a script that holds the end of the first run's
# conversion of L2 (never its check) until the lock on $hold_lock is let go.
hold_lock=$base/hold.lock
held=$base/held
cat > "$base/held-converter" <<HOLD
#!/bin/bash
"$(cd "$(dirname "$vantrel")" && pwd)/sesquin" "\$@"
rc=\$?
case " \$* " in *" --check "*) exit \$rc ;; esac
case " \$* " in *"/L2/Large.ptx "*) mkdir "$held" 2>/dev/null && flock "$hold_lock" true ;; esac
exit \$rc
HOLD
chmod +x "$base/held-converter"
printf 'converter.path = %s\n' "$base/held-converter" >> "$cfg"
exec 9>"$hold_lock"
flock 9

# Four sessions of 200 tracks each, so a row takes long enough to close the window during it.
"$make_large" "$base/made/L1" >/dev/null
for n in 2 3 4; do cp -r "$base/made/L1" "$base/made/L$n"; done
sessions=$HOME/big
mv "$base/made" "$sessions"

# The accent face of a lit Convert key is green; the grey one has no green cast.
greenish() {
  local c=$1
  [ -n "$c" ] || return 1
  local r=$((16#${c:1:2})) g=$((16#${c:3:2}))
  [ $((g - r)) -gt 40 ]
}
raised='#282830'

launch() {
  # vantrel and its converters never hold the lock's descriptor: only this script does.
  launch_vantrel "$@" 9>&-
  # The Convert key sits at the bottom bar's right end.
  kx=$((X + WIDTH - 150))
  ky=$((Y + HEIGHT - 62))
  xdotool windowfocus --sync "$wid" || true
}
convert_lit() { greenish "$(pixel "$kx" "$ky")"; }
quit_dialog_up() { [ "$(pixel $((cx - 180)) $((cy - 70)))" = "$raised" ]; }
exited() { ! kill -0 "$pid" 2>/dev/null; }
wait_exit() {
  wait_for "$1" exited
  wait "$pid" || fail "vantrel ended with status $?"
  pid=
}
projects() { find "$sessions" -name '*.rpp' | wc -l; }
project_dirs() { find "$sessions" -mindepth 2 -maxdepth 2 -type d -name 'Large*' | wc -l; }
queued() { grep -c "$sessions/" "$queue" 2>/dev/null || true; }
recorded() { grep -c "	$sessions/L[0-9]/Large.ptx	" "$history" 2>/dev/null || true; }
# The first session's project and report are written and its row has left the saved queue.
first_done() {
  [ -f "$sessions/L1/Large/Large-vantrel-report.txt" ] && ! grep -qF "$sessions/L1/" "$queue" 2>/dev/null
}

all_converted() { [ "$(projects)" -eq 4 ] && [ "$(queued)" -eq 0 ] && [ "$(recorded)" -eq 4 ]; }

# ---- a run stopped by closing the window ----
launch "$sessions"
wait_for "Convert to light up with four sessions queued" convert_lit
# Each row's check has given it its verdict, with its counts, in the saved queue.
checked() { [ "$(awk -F'\t' '($7 == 2 || $7 == 3) && $11 != ""' "$queue" 2>/dev/null | wc -l)" -eq 4 ]; }
wait_for "the four rows' verdicts in the saved queue" checked
xdotool mousemove "$kx" "$ky" click 1
wait_for "the first session to be converted and leave the queue" first_done
wait_for "the second session's project to be written" test -d "$held"
python3 "$here/support/wm_close.py" "$wid"
wait_for "the question about the running conversions" quit_dialog_up
# "Stop and quit", the left of the dialog's two keys.
xdotool mousemove $((cx - 10)) $((cy + 45)) click 1
wait_exit "vantrel to quit after Stop and quit"

exec 9>&-
# Only the first session's project is left: the held row's, written whole, was taken back.
done_first=$(projects)
[ "$done_first" -eq 1 ] || fail "$done_first projects after the stop"
[ "$(project_dirs)" -eq "$done_first" ] || fail "the stopped row left its project folder behind"
[ "$(recorded)" -eq "$done_first" ] || fail "$(recorded) records for $done_first projects"
[ "$(queued)" -eq $((4 - done_first)) ] || fail "$(queued) rows saved, $((4 - done_first)) expected"

# ---- a new start converts what is left, once ----
launch
wait_for "Convert to light up with the rows left" convert_lit
[ "$(queued)" -eq $((4 - done_first)) ] || fail "the converted rows came back"
# The sessions left did not change: the stop kept every verdict they had.
left=$((4 - done_first))
grep -q "queue: $left rows restored, $left verdicts kept, 0 to check" "$base/vantrel.log" ||
  fail "verdicts lost at the stop: $(grep "rows restored" "$base/vantrel.log")"
xdotool mousemove "$kx" "$ky" click 1
wait_for "the rest to convert" all_converted
for n in 1 2 3 4; do
  [ "$(find "$sessions/L$n" -name '*.rpp' | wc -l)" -eq 1 ] || fail "L$n has more than one project"
done
# Nothing runs now: the close quits at once.
python3 "$here/support/wm_close.py" "$wid"
wait_exit "vantrel to quit with nothing running"
[ "$(queued)" -eq 0 ] || fail "rows came back after the quit"
echo "convert: the run, its stop, the restart and the second run behaved"
