#!/usr/bin/env bash
# A run of 300 small sessions, each converted in a moment, driven in a real X window (Xvfb,
# the xcb platform) with xdotool: while it runs, the queue list never draws two rows over each
# other and never shows more than one row "Converting…"; once the run has ended no row still
# reads "Converting…"; and the quit question "Conversions are running", asked during the run,
# goes by itself when the run has ended, leaving the window open. The list's rows are read from
# the program's own print of them after each frame that changed them (PTX_PERF=rows).
#   fast_run_window_test.sh VANTREL MAKE_DEMO_SESSION
set -euo pipefail
vantrel=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "fast-run: python3 is not installed (scripts/install-deps.sh)" >&2; exit 1; }
WINDOW_TEST=fast-run
WINDOW_TEST_FAILED_SHOT=${FAST_RUN_FAILED_SHOT:-}
# 300 checks and conversions under the sanitizers on a busy machine.
WINDOW_TEST_WAIT_S=$((${WINDOW_TEST_WAIT_S:-120} * 5))
source "$here/support/window_test_lib.sh"
printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n' >> "$cfg"

"$demo" "$base/made" >/dev/null
sessions=$HOME/fast
for n in $(seq -w 1 300); do
  mkdir -p "$sessions/S$n"
  cp "$base/made/Demo.ptx" "$sessions/S$n/S$n.ptx"
  cp -r "$base/made/Audio Files" "$sessions/S$n/"
done

raised='#282830'
greenish() {
  local c=$1
  [ -n "$c" ] || return 1
  local r=$((16#${c:1:2})) g=$((16#${c:3:2}))
  [ $((g - r)) -gt 40 ]
}
checked() { [ "$(awk -F'\t' '($7 == 2 || $7 == 3) && $11 != ""' "$queue" 2>/dev/null | wc -l)" -eq 300 ]; }
projects() { find "$sessions" -name '*.rpp' | wc -l; }
run_over() { [ "$(projects)" -eq 300 ] && ! grep -q . "$queue" 2>/dev/null; }
converting_now() { grep -q "^PERF rows .*Converting" "$base/vantrel.log"; }
quit_dialog_up() { [ "$(pixel $((cx - 180)) $((cy - 70)))" = "$raised" ]; }
quit_dialog_gone() { ! quit_dialog_up; }

PTX_PERF=rows launch_vantrel "$sessions"
kx=$((X + WIDTH - 150))
ky=$((Y + HEIGHT - 62))
xdotool windowfocus --sync "$wid" || true
convert_lit() { greenish "$(pixel "$kx" "$ky")"; }
wait_for "Convert to light up with 300 sessions queued" convert_lit
wait_for "the 300 rows' verdicts in the saved queue" checked
xdotool mousemove "$kx" "$ky" click 1
wait_for "a row converting" converting_now
# The quit question, asked while the run goes on.
python3 "$here/support/wm_close.py" "$wid"
wait_for "the question about the running conversions" quit_dialog_up
wait_for "the run to convert every session" run_over
wait_for "the quit question to go when the run has ended" quit_dialog_gone
kill -0 "$pid" || fail "vantrel ended with the run"
# The list's last print shows the queue emptied: no row left over from the run.
emptied() { [ "$(grep "^PERF rows" "$base/vantrel.log" | tail -1 | wc -w)" -eq 3 ]; }
wait_for "the list's print of the emptied queue" emptied

python3 - "$base/vantrel.log" <<'PY' || fail "the queue list drew rows over each other or more than one converting"
import sys
frames = 0
converting_seen = 0
bad = []
last = None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    if not line.startswith("PERF rows "):
        continue
    parts = line.split()
    rows = []
    for cell in parts[3:]:
        geometry, _, state = cell.partition(":")
        geometry = geometry.partition("#")[0]
        y, _, h = geometry.partition("+")
        rows.append((float(y), float(h), state))
    frames += 1
    last = rows
    converting = [r for r in rows if r[2].startswith("Converting")]
    converting_seen += bool(converting)
    if len(converting) > 1:
        bad.append("two rows converting at %s ms: %s" % (parts[2], line.strip()))
    for a, b in zip(rows, rows[1:]):
        if a[0] + a[1] > b[0] + 0.5:
            bad.append("rows over each other at %s ms: %s" % (parts[2], line.strip()))
            break
if frames == 0 or converting_seen == 0:
    bad.append("no frame of the run was printed")
if last and any(r[2].startswith("Converting") for r in last):
    bad.append("a row still converting after the run: %s" % last)
for b in bad[:5]:
    print(b, file=sys.stderr)
print("fast-run: %d frames of the list read, %d with a row converting, %d faults" % (frames, converting_seen, len(bad)))
sys.exit(1 if bad else 0)
PY
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "fast-run: one converting row at a time, no rows over each other, the question gone with the run"
