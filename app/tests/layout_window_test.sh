#!/usr/bin/env bash
# Every control inside the window, at each size the window takes and each text size, in both
# looks, in a real X window (Xvfb, the xcb platform, xdotool). The program writes where each
# named item lies after every frame (its PTX_GEOMETRY hook, in the window's own units); the
# test checks the window's keys and links against the window: Help, the tabs, "Clear queue",
# every row's ×, Convert whole and at the bar's right edge, the data folder's path and the five
# columns of the settings drawer with no sideways scrolling, the Conversions header, and no
# line of text cut short anywhere but the paths the window elides by design, each elided whole
# from the path it stands for. LAYOUT_SHOTS=<folder> keeps a picture of each state.
# LAYOUT_TMPDIR_LENGTH=N runs the narrowest cases with TMPDIR a folder whose path is N
# characters long, so every path the window shows is that much deeper.
#   layout_window_test.sh VANTREL MAKE_DEMO_SESSION
set -euo pipefail
vantrel=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)

# Each case: the window's size in its own units, the text size, and whether that size was
# saved from an earlier launch ("saved") or the window picks its own on a screen of that many
# units ("own"). The last case is a 1920 x 1200 screen at 150 %: the window picks its size.
cases=(
  "1280 680 100 own" "1480 900 100 own" "1920 1200 100 saved"
  "1280 680 125 own" "1480 900 125 own" "1920 1200 125 saved"
  "1280 680 150 own" "1480 900 150 own" "1920 1200 150 saved"
  "1280 800 150 screen"
)
if [ -n "${LAYOUT_TMPDIR_LENGTH:-}" ] && [ -z "${LAYOUT_DEEP:-}" ]; then
  parent=$(mktemp -d)
  deep=$parent/deep-
  [ "${#deep}" -lt "$LAYOUT_TMPDIR_LENGTH" ] || { echo "layout: $parent is already too deep" >&2; exit 1; }
  while [ "${#deep}" -lt "$LAYOUT_TMPDIR_LENGTH" ]; do deep+=d; done
  mkdir "$deep"
  status=0
  LAYOUT_DEEP=1 TMPDIR=$deep bash "$0" "$@" || status=$?
  rm -rf "$parent"
  exit $status
fi
if [ -n "${LAYOUT_DEEP:-}" ]; then
  # The narrowest windows leave the paths the least room.
  narrow=()
  for c in "${cases[@]}"; do
    [ "${c%% *}" = 1280 ] && narrow+=("$c")
  done
  cases=("${narrow[@]}")
fi
if [ -z "${LAYOUT_CASE:-}" ]; then
  for c in "${cases[@]}"; do
    read -r w h scale _ <<<"$c"
    LAYOUT_CASE=$c WINDOW_TEST_SCREEN="$((w * scale / 100))x$((h * scale / 100))" \
      bash "$0" "$@" || exit 1
  done
  tmp=${TMPDIR:-/tmp}
  echo "layout: every control inside the window in ${#cases[@]} cases, both looks, under a TMPDIR of ${#tmp} characters"
  exit 0
fi

read -r want_w want_h scale how <<<"$LAYOUT_CASE"
WINDOW_TEST="layout $want_w x $want_h at $scale % ($how)"
WINDOW_TEST_FAILED_SHOT=${LAYOUT_FAILED_SHOT:-}
source "$here/support/window_test_lib.sh"
geo=$base/geometry.txt
snap=$base/geometry-now.txt
export PTX_GEOMETRY=$geo
unset QT_SCALE_FACTOR QT_FONT_DPI

# Three sessions in the library folder, queued at launch.
songs=$HOME/songs
for name in "First Song" "Second Song" "Third Song"; do
  "$demo" "$base/made" >/dev/null
  mkdir -p "$songs/$name"
  mv "$base/made/Demo.ptx" "$songs/$name/$name.ptx"
  mv "$base/made/Audio Files" "$songs/$name/Audio Files"
done

write_config() {
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\nlibrary.root = %s\n' "$songs" >> "$cfg"
  printf 'ui.theme = %s\nui.text_scale = %s\n' "$1" "$scale" >> "$cfg"
}
# A size saved by an earlier launch: each text size keeps its own keys.
write_window_ini() {
  local k=""
  [ "$scale" = 100 ] || k=$scale
  printf '[General]\nmaximized=false\nw%s=%s\nh%s=%s\nx%s=-1\ny%s=-1\n' "$k" "$want_w" "$k" "$want_h" "$k" "$k" \
    > "$HOME/.config/vantrel/window.ini"
}

# ---- reading the geometry file ----
# The latest picture of the window, copied once so that every check of a state reads the same
# (the program replaces the file whole; the open file is read to its end).
take() { [ -f "$geo" ] && cat "$geo" > "$snap"; }
header() { head -1 "$snap"; }
# The window's state: its width and height, settled, the page (0 Queue, 1 Conversions) and the
# drawer (0 closed, 1 moving, 2 open).
state_is() { take && [ "$(header | awk '{print $5, $7, $9}')" = "$1" ]; }
count_of() { awk -v n="$1" '$1 == "item" && $2 == n' "$snap" | wc -l; }
# The window's width and height in its units.
win_w() { header | awk '{print $2}'; }
win_h() { header | awk '{print $3}'; }
# A physical screen point for a point in the window's units.
phys() { echo $(($1 * scale / 100)); }
# Clicks the middle of the first item of that name.
click_item() {
  local line
  line=$(awk -v n="$1" '$1 == "item" && $2 == n {print; exit}' "$snap")
  [ -n "$line" ] || fail "no $1 to click"
  read -r _ _ ix iy iw ih _ <<<"$line"
  xdotool mousemove $((X + $(phys $((ix + iw / 2))))) $((Y + $(phys $((iy + ih / 2))))) click 1
}
# Every item of each name given is on screen whole: inside the window and cut by nothing.
# AXES "xy" checks both ways, "x" only across (the drawer's body scrolls up and down).
whole() {
  local axes=$1 name
  shift
  for name in "$@"; do
    [ "$(count_of "$name")" -gt 0 ] || fail "no $name on screen"
    awk -v n="$name" -v W="$(win_w)" -v H="$(win_h)" -v axes="$axes" '
      function off(a, b) { return a - b > 1 || b - a > 1 }
      $1 == "item" && $2 == n {
        x = $3; y = $4; w = $5; h = $6; vx = $7; vy = $8; vw = $9; vh = $10
        bad = x < -1 || x + w > W + 1 || off(vx, x) || off(vw, w)
        if (axes == "xy") bad = bad || y < -1 || y + h > H + 1 || off(vy, y) || off(vh, h)
        if (bad) { printf "%s at %d,%d %dx%d shows %d,%d %dx%d in %dx%d\n", n, x, y, w, h, vx, vy, vw, vh, W, H; exit 1 }
      }' "$snap" || fail "$name is not whole inside the window"
  done
}
# No text is cut short but the paths the window elides by design: a path is as long as it is
# (the temporary folder's depth decides it here), the room for it as wide as the window leaves.
# Those are the library folder in the rail's field, each row's destination folder, the data
# folder in the drawer and the project's path over a record's report, each holding the whole
# path it stands for (that the first three keep their end when cut is
# vantrel_qml_main_window_test's ElidedPaths). Any other text cut, or one of those items
# holding some other text, fails.
no_cut_text() {
  awk -v songs="$songs" -v data="$HOME/.config/vantrel" '
    $1 != "cut" { next }
    {
      name = $2
      text = substr($0, length("cut " name " ") + 1)
    }
    name == "rootElided" && text == songs { next }
    name == "destText" && index(text, songs "/") == 1 { next }
    name == "appdata" && text == data { next }
    name == "outputPath" && index(text, songs "/") == 1 && text ~ /\.rpp$/ { next }
    { print; bad = 1 }
    END { exit bad }' "$snap" >&2 || fail "text cut short"
}
shot() {
  [ -n "${LAYOUT_SHOTS:-}" ] || return 0
  mkdir -p "$LAYOUT_SHOTS"
  import -window root "$LAYOUT_SHOTS/layout-${want_w}x${want_h}-$scale-$how-$look-$1.png"
}
queue_ready() {
  state_is "1 0 0" && [ "$(count_of removeBtn)" -eq 3 ] &&
    awk '$1 == "item" && $2 == "convertButton" && $11 == 1 {f = 1} END {exit !f}' "$snap" &&
    [ "$(count_of hintText)" -eq 1 ]
}
drawer_open() { state_is "1 1 2"; }
converted() { [ "$(cat "$HOME/.config/vantrel/conversions.tsv" 2>/dev/null | grep -c "	$songs/")" -eq 3 ]; }
conversions_shown() {
  state_is "1 1 0" && [ "$(count_of clearQueueLink)" -eq 0 ] && [ "$(count_of convFilter)" -eq 1 ] &&
    [ "$(count_of rowGround)" -eq 3 ]
}
report_shown() { state_is "1 1 0" && [ "$(count_of reportProblem)" -eq 1 ]; }
record_ticked() { state_is "1 1 0" && [ "$(count_of reportLink)" -eq 1 ] && [ "$(count_of deleteLink)" -eq 1 ]; }

for look in dark light; do
  rm -rf "$HOME/.config/vantrel"
  mkdir -p "$HOME/.config/vantrel"
  write_config "$look"
  [ "$how" = saved ] && write_window_ini
  rm -f "$geo"
  launch_vantrel "$songs/First Song/First Song.ptx" "$songs/Second Song/Second Song.ptx" \
    "$songs/Third Song/Third Song.ptx"
  wait_for "the queue of three with Convert ready ($look)" queue_ready

  # The size: the one asked for, or for "screen" one that fits the screen and the least size.
  if [ "$how" = screen ]; then
    [ "$(win_w)" -ge 1280 ] && [ "$(win_w)" -le "$want_w" ] && [ "$(win_h)" -ge 680 ] &&
      [ "$(win_h)" -le "$want_h" ] || fail "the window picked $(win_w) x $(win_h) on a $want_w x $want_h screen"
  else
    [ "$(win_w) $(win_h)" = "$want_w $want_h" ] || fail "the window opened at $(win_w) x $(win_h)"
  fi
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" -eq "$(phys "$(win_w)")" ] || fail "the window is $WIDTH px wide at $scale %"

  # ---- the Queue page ----
  whole xy helpBtn queueTab conversionsTab clearQueueLink saveReportsLink removeBtn convertButton \
    copyToggle hintText settingsButton
  # Convert ends at the bar's right edge, inside its margins.
  awk -v W="$(win_w)" '$1 == "item" && $2 == "convertButton" { gap = W - ($3 + $5); if (gap < 0 || gap > 48) { print "gap", gap; exit 1 } }' \
    "$snap" || fail "Convert is not at the bar's right edge"
  no_cut_text
  shot queue

  # ---- the Conversions page, after a run of the three ----
  take
  click_item convertButton
  wait_for "the three conversions ($look)" converted
  take
  click_item conversionsTab
  wait_for "the Conversions page with three records ($look)" conversions_shown
  # A record read and one ticked: the report's keys and the header's links for it come in.
  click_item rowGround
  wait_for "the report of the record read ($look)" report_shown
  take
  click_item rowTick
  wait_for "the ticked record's links ($look)" record_ticked
  whole xy helpBtn countText convFilter rightRow reportLink deleteLink rowGround openInReaper \
    revealProject revealReport revealSource reportProblem
  no_cut_text
  shot conversions

  # ---- the settings drawer over the Conversions page: every column whole across, nothing to
  # scroll sideways ----
  take
  click_item settingsButton
  wait_for "the drawer to open ($look)" drawer_open
  whole x outputColumn contentColumn midiColumn pluginColumn colorColumn revealFolder notifyFinish \
    shareAudio noClick skipHidden skipInactive keepFrozen dropAltTakes noStretch plainFades tempoRamps \
    keepInaudible truncateMidi plainMaster commentsMode standIns preferClap noPlaceholders bypassedMode \
    noTrackColors noClipColors ptTheme consequenceText
  whole xy appdata settingsButton presets restoreButton
  [ "$(count_of sideBar)" -eq 0 ] || fail "the drawer scrolls sideways"
  awk '$1 == "flick" && $2 == "sideways" && $3 > $4 + 1 { exit 1 }' "$snap" || fail "the drawer's block is wider than the drawer"
  no_cut_text
  shot drawer

  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
