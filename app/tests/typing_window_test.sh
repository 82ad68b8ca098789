#!/usr/bin/env bash
# A folder typed into the library rail's field, in a real X window (Xvfb, the xcb platform)
# with xdotool, as a new user types it: clicking "Scan folder" scans the folder typed; and on a
# first start, with the usage question due about 6 s after the start, a folder typed before
# then and taken with Return after 8 s is neither erased nor lost under the question, which
# opens once the user is quiet and answers its first click. Both times the folder typed
# reaches library.root in vantrel.cfg.
#   typing_window_test.sh VANTREL MAKE_DEMO_SESSION
set -euo pipefail
vantrel=$1
demo=$2
WINDOW_TEST=typing
WINDOW_TEST_FAILED_SHOT=${TYPING_FAILED_SHOT:-}
source "$(dirname "$0")/support/window_test_lib.sh"

"$demo" "$base/made" >/dev/null
mkdir -p "$HOME/lib/Songs" "$HOME/other"
cp "$base/made/Demo.ptx" "$HOME/lib/Songs/Song.ptx"

# The rail at the window's top left: the folder field and, under it, the Scan button.
field_x=100 field_y=161 scan_x=124 scan_y=203
raised='#282830'
drawn() { [ "$(pixel $((X + 40)) $((Y + 40)))" != "#000000" ]; }
# The usage question's box (480 px wide, in the dialogs' colour) at the window's centre: its
# top left, where no text is.
question_up() { [ "$(pixel $((cx - 230)) $((cy - 120)))" = "$raised" ]; }
question_gone() { ! question_up; }
# A whole line of the file.
holds() { grep -qxF -- "$2" "$1" 2>/dev/null; }
stop_vantrel() {
  kill -0 "$pid" || fail "vantrel ended"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
fresh_config() {
  rm -rf "$HOME/.config/vantrel"
  mkdir -p "$HOME/.config/vantrel"
  printf '# vantrel configuration\n#\nupdates.on_launch = false\n%s' "$1" > "$cfg"
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n' >> "$cfg"
}
# Seconds since the launch began, as a whole number of tenths.
tenths() { echo $(( ($(date +%s%N) - t0) / 100000000 )); }

# ---- "Scan folder" scans the folder typed ----
fresh_config 'usage.asked = true
'
launch_vantrel
wait_for "the window to be drawn" drawn
xdotool windowfocus --sync "$wid"
xdotool mousemove $((X + field_x)) $((Y + field_y)) click 1
xdotool type --delay 20 "$HOME/lib"
xdotool mousemove $((X + scan_x)) $((Y + scan_y)) click 1
wait_for "the folder typed in library.root after Scan folder" holds "$cfg" "library.root = $HOME/lib"
# With a root set, the button rescans the folder typed over it, not the old one.
xdotool mousemove $((X + field_x)) $((Y + field_y)) click 1
xdotool key ctrl+a
xdotool type --delay 20 "$HOME/other"
xdotool mousemove $((X + scan_x)) $((Y + scan_y)) click 1
wait_for "the second folder typed in library.root after Rescan" holds "$cfg" "library.root = $HOME/other"
stop_vantrel

# ---- a first start: typed before the usage question is due, taken after it ----
fresh_config ''
t0=$(date +%s%N)
launch_vantrel
wait_for "the window to be drawn" drawn
xdotool windowfocus --sync "$wid"
xdotool mousemove $((X + field_x)) $((Y + field_y)) click 1
# Typed slowly, as a person types, so the typing is still going at 6 s when the machine is
# quick.
xdotool type --delay 150 "$HOME/lib"
while [ "$(tenths)" -lt 80 ]; do sleep 0.1; done
question_up && fail "the usage question opened over the field being typed in"
holds "$cfg" "library.root = $HOME/lib" && fail "library.root was set before Return"
xdotool key Return
wait_for "the folder typed in library.root after Return" holds "$cfg" "library.root = $HOME/lib"
# The question comes once the user is quiet, and its first click answers it.
wait_for "the usage question once the user is quiet" question_up
# "No thanks", the left of its two keys.
xdotool mousemove $((cx + 3)) $((cy + 85)) click 1
wait_for "the usage question to close at the first click on No thanks" question_gone
wait_for "the answer in the settings" holds "$cfg" "usage.asked = true"
holds "$cfg" "library.root = $HOME/lib" || fail "the folder was lost after the question"
stop_vantrel
echo "typing: a typed folder reached library.root through Scan folder, Rescan and Return"
