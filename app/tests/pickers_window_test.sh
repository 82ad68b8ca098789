#!/usr/bin/env bash
# Every kind of picker of the window, opened in a real X window (Xvfb, the xcb platform) and
# chosen through with keys and the mouse as a user does: files for the queue (Ctrl+I, two at
# once, in the dark and the light look; PICKERS_SHOTS=<folder> keeps a picture of each), a folder
# of sessions (Ctrl+Shift+I), the library folder (the rail's "…"), the destination folder
# ("in a folder I choose…"), the folder for saved reports ("Save reports") and one row's
# destination (the row menu's "Choose destination folder…"). What was chosen must reach the
# saved queue, the settings or the chosen folder. A last launch, told that a module of the
# dialogs is missing, must open no picker, say why and keep running.
# Open with no row picked chooses the folder shown, for a folder of sessions, the destination
# and the saved reports.
#   pickers_window_test.sh VANTREL MAKE_DEMO_SESSION
set -euo pipefail
vantrel=$1
demo=$2
WINDOW_TEST=pickers
WINDOW_TEST_FAILED_SHOT=${PICKERS_FAILED_SHOT:-}
source "$(dirname "$0")/support/window_test_lib.sh"

# Each folder to choose is the only one in its parent. The folders the dialogs start in (the
# library folder, first the one of the settings, then the chosen one) hold no folder, so a
# current first row tells that the dialog shows the parent.
"$demo" "$base/made" >/dev/null
mkdir -p "$HOME/lib" "$HOME/empty" "$HOME/pick1/Songs/One" "$HOME/pick1/Songs/Two" "$HOME/pick2/Library" \
  "$HOME/pick3/Out" "$HOME/pick4/Reports" "$HOME/pick5/Row"
# Folders with subfolders, each chosen as shown, without a row picked.
mkdir -p "$HOME/shown1/A" "$HOME/shown1/B" "$HOME/shown2/Inner" "$HOME/shown3/Sub" "$HOME/bare"
cp "$base/made/Demo.ptx" "$HOME/shown1/A/A1.ptx"
cp "$base/made/Demo.ptx" "$HOME/shown1/B/B1.ptx"
for s in lib/Alpha.ptx lib/Beta.ptx lib/Gamma.ptx pick1/Songs/One/One.ptx pick1/Songs/Two/Two.ptx pick2/Library/Three.ptx; do
  cp "$base/made/Demo.ptx" "$HOME/$s"
done

write_config() {
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\nlibrary.root = %s\n' "$HOME/lib" >> "$cfg"
}

# The program must still be running; it is stopped for the next launch.
stop_vantrel() {
  kill -0 "$pid" || fail "vantrel ended"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
# A settings folder as at the first launch.
fresh_config() {
  rm -rf "$HOME/.config/vantrel"
  mkdir -p "$HOME/.config/vantrel"
  write_config
}

# Where the folder dialogs' parts lie is read from the program's own account of its items
# (the PTX_GEOMETRY hook: after every frame, each named item's rectangle in the window, here
# one window unit to a screen pixel): the dialog's frame, its first row and its Open key.
geo=$base/geometry.txt
snap=$base/geometry-now.txt
export PTX_GEOMETRY=$geo
unset QT_SCALE_FACTOR QT_FONT_DPI
# The latest account, copied once so that every reading of a state reads the same.
take() { [ -f "$geo" ] && cat "$geo" > "$snap"; }
# The rectangle of the item named $1 on screen in the latest account: x y width height.
rect_of() { awk -v n="$1" '$1 == "item" && $2 == n { print $3, $4, $5, $6; exit }' "$snap"; }
shown() { take && [ -n "$(rect_of "$1")" ]; }
# Clicks the middle of the item named $1 where the latest account has it.
click_item() {
  local ix iy iw ih
  take
  read -r ix iy iw ih <<<"$(rect_of "$1")"
  [ -n "$ix" ] || fail "no $1 on the screen to click"
  xdotool mousemove $((X + ix + iw / 2)) $((Y + iy + ih / 2)) click 1
}

# The dark look's colours: the dialogs' background is the Theme's raised colour.
raised='#282830'
launch() {
  launch_vantrel
  wait_for "the window to be drawn" drawn
  xdotool windowfocus --sync "$wid"
}
drawn() { [ "$(pixel $((X + 40)) $((Y + 40)))" != "#000000" ]; }
# A folder dialog is up, in the dialogs' colour at the top of its frame.
dialog_up() {
  local fx fy fw fh
  shown pickerDialog || return 1
  read -r fx fy fw fh <<<"$(rect_of pickerDialog)"
  [ "$(pixel $((X + fx + 12)) $((Y + fy + 12)))" = "$raised" ]
}
dialog_gone() { ! shown pickerDialog; }
# The folders the dialogs start in hold no folder, so a first row tells that the dialog shows
# the folder gone to.
first_row_shown() { shown folderDialogDelegate0; }
# Types a path into the dialog's path bar (Ctrl+L) and goes there.
type_path() {
  xdotool key ctrl+l
  xdotool type --delay 5 "$1"
  xdotool key Return
}
# Goes to the folder `$1`, which holds folders, and waits until the dialog shows its rows. A
# dialog opened again shows the folder it showed last, which may hold folders too: it goes
# through a folder without any first, so the rows seen are the new folder's, not the old.
go_to() {
  type_path "$HOME/empty"
  wait_for "the rows of the folder shown before to go" no_first_row
  type_path "$1"
  wait_for "the rows of $1" first_row_shown
}
no_first_row() { ! first_row_shown; }
# In a folder dialog: goes to `parent`, takes its first row and presses Open.
choose_first_folder_of() {
  go_to "$1"
  click_item folderDialogDelegate0
  click_item pickerOpen
  wait_for "the folder dialog to close" dialog_gone
}
holds() { grep -qF -- "$2" "$1" 2>/dev/null; }
holds_line() { grep -qxF -- "$2" "$1" 2>/dev/null; }
reports_written() { compgen -G "$HOME/pick4/Reports/*.txt" >/dev/null; }
# While a batch of reports is being saved the header's link counts it ("reports 1 of 4...") and a
# click on it opens nothing: a batch has ended when the link is as wide as "Save reports" again.
save_link_width() { take; rect_of saveReportsLink | cut -d' ' -f3; }
reports_idle() { [ "$(save_link_width)" = "$idle_width" ]; }

write_config
launch

# Files for the queue: Ctrl+I opens the dialog for several files (a window of its own, in the
# look's colours); the first of the library's three sessions is clicked, another added with
# Ctrl+click (the third) or Shift+click (through the second), Return; exactly those are queued.
choose_two_sessions() {
  local look=$1 window=$2 base_colour=$3 key=$4 row=$5 taken=$6 left=$7
  xdotool key ctrl+i
  wait_for "the dialog for several files to open in the $look look's colours, its rows drawn" \
    files_dialog_drawn "$window" "$base_colour"
  xdotool mousemove $((FX + 150)) $((FY + 70)) click 1
  xdotool keydown "$key" mousemove $((FX + 150)) $((FY + 70 + 18 * row)) click 1 keyup "$key"
  [ -n "${PICKERS_SHOTS:-}" ] && import -window root "$PICKERS_SHOTS/files-$look.png"
  xdotool key Return
  wait_for "the sessions chosen together in the queue" holds "$queue" "$HOME/lib/$taken.ptx"$'\t'
  holds "$queue" "$HOME/lib/Alpha.ptx"$'\t' || fail "the first of the sessions chosen together in the queue"
  holds "$queue" "$HOME/lib/$left.ptx"$'\t' && fail "a session not chosen in the queue"
  # Without a window manager nobody hands the keyboard back to the window the dialog left.
  wait_for "the dialog for several files to close" files_dialog_gone
  xdotool windowfocus --sync "$wid"
  return 0
}
fwid=
files_dialog_gone() { ! xdotool search --onlyvisible --name '^Choose Pro Tools sessions' >/dev/null; }
files_dialog_found() { fwid=$(xdotool search --onlyvisible --name '^Choose Pro Tools sessions' | head -1); [ -n "$fwid" ]; }
# The dialog is up where it stays (FX, FY), in the window colour `$1`, and its first row holds
# text: more than the list's colour `$2` across its name.
files_dialog_drawn() {
  files_dialog_found || return 1
  eval "$(xdotool getwindowgeometry --shell "$fwid" | sed 's/^/F/')"
  [ "$(pixel $((FX + 5)) $((FY + 300)))" = "$1" ] || return 1
  [ "$(import -window root -crop "60x1+$((FX + 130))+$((FY + 70))" -depth 8 txt:- 2>/dev/null |
       grep -o '#[0-9A-Fa-f]\{6\}' | grep -vic "$2")" -gt 0 ]
}
choose_two_sessions dark "$raised" '#212127' ctrl 2 Gamma Beta

# A folder of sessions: Ctrl+Shift+I; both sessions inside it are queued.
xdotool key ctrl+shift+i
wait_for "the folder dialog to open" dialog_up
choose_first_folder_of "$HOME/pick1"
wait_for "the folder's sessions in the queue" holds "$queue" "$HOME/pick1/Songs/Two/Two.ptx"$'\t'
holds "$queue" "$HOME/pick1/Songs/One/One.ptx"$'\t' || fail "the folder's first session in the queue"

# The library folder: the rail's "…" beside the folder field.
xdotool mousemove $((X + 219)) $((Y + 161)) click 1
wait_for "the library's folder dialog to open" dialog_up
choose_first_folder_of "$HOME/pick2"
wait_for "the library folder in the settings" holds "$cfg" "library.root = $HOME/pick2/Library"

# The destination folder: "in a folder I choose…" in the bottom bar.
xdotool mousemove $((X + 1084)) $((Y + 811)) click 1
wait_for "the destination dialog to open" dialog_up
choose_first_folder_of "$HOME/pick3"
wait_for "the destination in the settings" holds "$cfg" "dest.path = $HOME/pick3/Out"

# The folder for saved reports: "Save reports" in the queue's header.
idle_width=$(save_link_width)
[ -n "$idle_width" ] || fail "no Save reports link in the header"
xdotool mousemove $((X + 1228)) $((Y + 64)) click 1
wait_for "the reports' folder dialog to open" dialog_up
choose_first_folder_of "$HOME/pick4"
wait_for "the reports in the chosen folder" reports_written
wait_for "the batch of reports to end" reports_idle

# One row's destination: the row menu (a right click on the first row) and its "Choose
# destination folder…".
menus_before=$(grep -c "MENU opened Row" "$base/vantrel.log" || true)
row_menu_up() { [ "$(grep -c "MENU opened Row" "$base/vantrel.log" || true)" -gt "$menus_before" ]; }
xdotool mousemove $((X + 700)) $((Y + 152)) click 3
# The item is clicked once the menu is open, not while a busy machine is still opening it.
wait_for "the row menu to open" row_menu_up
xdotool mousemove $((X + 806)) $((Y + 221)) click 1
wait_for "the row's folder dialog to open" dialog_up
choose_first_folder_of "$HOME/pick5"
wait_for "the row's own destination in the queue" holds "$queue" $'\t'"$HOME/pick5/Row"$'\t'

# Open with no row picked chooses the folder the dialog shows, not its first subfolder, which
# the list highlights by itself: for a folder of sessions (Ctrl+Shift+I), the destination
# ("in a folder I choose…") and the saved reports ("Save reports").
open_shown_folder() {
  go_to "$1"
  click_item pickerOpen
  wait_for "the folder dialog to close" dialog_gone
}
xdotool key ctrl+shift+i
wait_for "the folder dialog to open" dialog_up
open_shown_folder "$HOME/shown1"
wait_for "the second subfolder's session in the queue" holds "$queue" "$HOME/shown1/B/B1.ptx"$'\t'
holds "$queue" "$HOME/shown1/A/A1.ptx"$'\t' || fail "the first subfolder's session in the queue"

xdotool mousemove $((X + 1084)) $((Y + 811)) click 1
wait_for "the destination dialog to open" dialog_up
open_shown_folder "$HOME/shown2"
wait_for "the folder shown as the destination" holds_line "$cfg" "dest.path = $HOME/shown2"

# A folder that holds no folder (a new, empty one) is chosen by Open as well: Qt's dialog has no
# row to select there, and would keep Open disabled.
xdotool mousemove $((X + 1084)) $((Y + 811)) click 1
wait_for "the destination dialog to open again" dialog_up
wait_for "the folder shown before, with its row" first_row_shown
type_path "$HOME/bare"
wait_for "the empty folder shown" no_first_row
click_item pickerOpen
wait_for "the folder dialog to close on Open in an empty folder" dialog_gone
wait_for "the empty folder as the destination" holds_line "$cfg" "dest.path = $HOME/bare"

xdotool mousemove $((X + 1228)) $((Y + 64)) click 1
wait_for "the reports' folder dialog to open" dialog_up
open_shown_folder "$HOME/shown3"
shown_reports() { compgen -G "$HOME/shown3/*.txt" >/dev/null; }
wait_for "the reports in the folder shown" shown_reports
compgen -G "$HOME/shown3/Sub/*" >/dev/null && fail "reports written into the first subfolder"

stop_vantrel

# The light look: the dialog for several files in its colours, two sessions chosen again.
fresh_config
echo "ui.theme = light" >> "$cfg"
launch
choose_two_sessions light '#F3F4F7' '#FFFFFF' shift 1 Beta Gamma
stop_vantrel

# Told a module of the dialogs is missing: Ctrl+I opens no dialog, a notice says why and the
# program goes on.
fresh_config
VANTREL_TEST_PICKER_MODULE=No.Such.Module launch
xdotool key ctrl+i
notice_up() { [ "$(pixel $((cx - 225)) "$cy")" = "$raised" ]; }
wait_for "the notice that the picker cannot open" notice_up
dialog_up && fail "a picker opened without its module"
stop_vantrel
echo "pickers: every picker chose what was asked"
