#!/usr/bin/env bash
# A folder typed into the library rail's field, in a real X window (Xvfb, the xcb platform)
# with xdotool, as a new user types it: clicking "Scan folder" scans the folder typed; and on a
# first start, with the usage question coming due while the folder is typed (the test says
# when: VANTREL_TEST_USAGE_DUE), the folder taken with Return is neither erased nor lost under
# the question, which opens once the user is quiet and answers its first click. Both times the
# folder typed reaches library.root in vantrel.cfg. Last, a question that comes due while the
# dialog for several files is open opens after it and answers its first click, though a
# session's name was typed there with its completions up.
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
# One click on "No thanks", the left of the question's two keys, answers it.
answer_no_thanks() {
  xdotool mousemove $((cx + 3)) $((cy + 85)) click 1
  wait_for "the usage question to close at the first click on No thanks" question_gone
  wait_for "the answer in the settings" holds "$cfg" "usage.asked = true"
}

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

# ---- a first start: the usage question comes due while a folder is typed ----
# The question's time is the test's (VANTREL_TEST_USAGE_DUE): it comes due when the file named
# appears, not about 6 s after the start, however long the window takes to come up.
due=$base/usage-due
says() { grep -qF -- "$1" "$base/vantrel.log"; }
fresh_config ''
VANTREL_TEST_USAGE_DUE=$due launch_vantrel
wait_for "the window to be drawn" drawn
xdotool windowfocus --sync "$wid"
xdotool mousemove $((X + field_x)) $((Y + field_y)) click 1
xdotool type --delay 20 "$HOME/li"
touch "$due"
wait_for "the usage question due" says "VANTREL_TEST usage question due"
# A tick of the question's clock finds the field being typed in: the question waits.
wait_for "the usage question waiting for the user" says "USAGE question due, waiting until the user is quiet"
question_up && fail "the usage question opened over the field being typed in"
# The keys typed under the waiting question reach the field.
xdotool type --delay 20 "b"
question_up && fail "the usage question opened over the field being typed in"
holds "$cfg" "library.root = $HOME/lib" && fail "library.root was set before Return"
xdotool key Return
wait_for "the folder typed in library.root after Return" holds "$cfg" "library.root = $HOME/lib"
# The question comes once the user is quiet, and its first click answers it.
wait_for "the usage question once the user is quiet" question_up
answer_no_thanks
holds "$cfg" "library.root = $HOME/lib" || fail "the folder was lost after the question"
stop_vantrel

# ---- the files dialog's name completions do not take the question's first click ----
# A session's name typed whole into the dialog for several files (Ctrl+I) while its list of
# completions is up, and taken with Return: the dialog goes, and the question that came due
# meanwhile opens after it and answers its first click.
fresh_config "library.root = $HOME/lib/Songs
"
rm -f "$due"
VANTREL_TEST_USAGE_DUE=$due launch_vantrel
wait_for "the window to be drawn" drawn
xdotool windowfocus --sync "$wid"
xdotool key ctrl+i
files_dialog_up() { xdotool search --onlyvisible --name '^Choose Pro Tools sessions' >/dev/null; }
wait_for "the dialog for several files" files_dialog_up
# Without a window manager the dialog's own window takes the keys only when given them.
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Choose Pro Tools sessions' | head -1)"
xdotool type --delay 20 "Song.ptx"
# The completions: a window of the program's own beside the main one and the dialog.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
completions_up() { [ "$(windows)" -ge 3 ]; }
wait_for "the name's completions" completions_up
touch "$due"
wait_for "the usage question due" says "VANTREL_TEST usage question due"
xdotool key Return
wait_for "the session chosen in the queue" grep -qF -- "$HOME/lib/Songs/Song.ptx"$'\t' "$queue"
files_dialog_gone() { ! files_dialog_up; }
wait_for "the dialog for several files to close" files_dialog_gone
xdotool windowfocus --sync "$wid"
wait_for "the usage question after the dialog" question_up
answer_no_thanks
stop_vantrel
echo "typing: a typed folder reached library.root through Scan folder, Rescan and Return; the usage question waited and took its first click"
