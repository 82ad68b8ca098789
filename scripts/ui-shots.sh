#!/usr/bin/env bash
# Screenshots of the interface by area, taken in real windows under Xvfb and saved as PNG
# under build/shots/ for review.
#   scripts/ui-shots.sh [BUILD_DIR] AREA...    (default build dir: build/test; default: all areas)
# Areas: controls (every shared control, both looks), menus (an open menu, an edit menu over
# a field and a tool tip), main-window (the empty window, three rows, the quit confirmation and
# the window at 1280 x 680 in both looks, and the real vantrel through its PTX_SHOT hook),
# logo (the named looks at 64 and 256 px, the plate shapes and finishes, the brand lockup and
# the product word; the logo folder's other tests run there too, so the layer effects are
# checked with a real renderer),
# conversions (the Conversions pane empty, with a selected report and its banner, with marks,
# and with the narrowest list, both looks),
# drawer (the settings drawer closed, open wide, open at 1280 x 680 scrolled sideways, a flash
# frame and during a run, both looks),
# run-bar (the run bar at the window's least width: idle with the three chips, each reason
# Convert is grey, the duplicates warning also at the least width and at 1480, a run mid-sweep,
# paused, copying media and Done; and the bar of the first window size, both looks),
# report-windows (the feedback form composing, failed and sent, the problem report sending,
# unfolded, failed and sent, the Desktop road, the crash offer and the delete confirmation
# asking and with trouble, both looks).
# An area exits non-zero when one of its listed states wrote no picture.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build=$1
  shift
fi
areas=("$@")
# More areas live in scripts/shots/<area>.sh, each defining a function shots_<area> (dashes
# in the area's name become underscores) that may use shoot() below.
extra=()
for f in scripts/shots/*.sh; do
  [ -f "$f" ] || continue
  extra+=("$(basename "$f" .sh)")
done
[ ${#areas[@]} -eq 0 ] && areas=(controls menus main-window logo conversions drawer run-bar report-windows "${extra[@]}")
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "ui-shots: xvfb-run is not installed" >&2
  exit 1
fi
shots=$(pwd)/build/shots
mkdir -p "$shots"
# A real X window brings in the desktop bus, whose library keeps an allocation to the end of
# the process; leak reports from it are not ours.
supp="$build/ui-shots-lsan.supp"
printf 'leak:libdbus-1.so\n' > "$supp"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$supp")" && pwd)/$(basename "$supp")${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# area -> test binary, the QML file (or folder) that draws it, the scene graph backend
# (empty: the test main's software renderer; "rhi": OpenGL through Mesa, for layer effects)
# and, optionally, the screen size.
# Mesa's OpenGL driver is unloaded before the leak check, so what it keeps to the end cannot
# be told apart by name: leak checking is off for the OpenGL runs (the ctest runs keep it).
shoot() {
  local binary=$1 file=$2 backend=${3:-} screen=${4:-1280x900} leaks=1
  [ -n "$backend" ] && leaks=0
  [ -x "$build/app/$binary" ] || cmake --build "$build" --target "$binary"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
  VANTREL_SHOTS_DIR="$shots" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=$backend \
    xvfb-run -a -s "-screen 0 ${screen}x24" "$build/app/$binary" -input "$file"
}

# The main window: its test's pictures on a 1920 x 1200 screen, then the program itself.
main_window() {
  local binary=vantrel_qml_main_window_test missing=0
  [ -x "$build/app/$binary" ] || cmake --build "$build" --target "$binary"
  [ -x "$build/app/vantrel" ] || cmake --build "$build" --target vantrel
  VANTREL_SHOTS_DIR="$shots" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND= \
    xvfb-run -a -s "-screen 0 1920x1200x24" "$build/app/$binary" \
    -input app/qml/tests/main_window/tst_shots.qml
  local own
  own=$(mktemp -d)
  # The program gets a home, a temporary folder and a runtime folder of its own: it never
  # meets another vantrel of this user (whose single-instance socket would take its start)
  # nor that one's settings. No update check at launch and the service on a closed local
  # port: the program started here never reaches past this machine.
  mkdir -p "$own/home/.config/vantrel" "$own/tmp" "$own/run"
  chmod 700 "$own/run"
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\nservice.base = https://127.0.0.1:9\n' \
    > "$own/home/.config/vantrel/vantrel.cfg"
  HOME="$own/home" TMPDIR="$own/tmp" XDG_RUNTIME_DIR="$own/run" \
    PTX_SHOT="$shots/main-window-app.png" PTX_SHOT_MS=3000 \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1200x24" "$build/app/vantrel" || true
  rm -rf "$own"
  for state in empty rows quit small; do
    for look in dark light; do
      [ -f "$shots/main-window-$state-$look.png" ] || { echo "ui-shots: no main-window-$state-$look.png" >&2; missing=1; }
    done
  done
  [ -f "$shots/main-window-app.png" ] || { echo "ui-shots: no main-window-app.png" >&2; missing=1; }
  return $missing
}

# The settings drawer in a test window of its own, through the real backend and, for the run,
# through a mock one.
drawer() {
  local missing=0
  shoot vantrel_qml_drawer_test app/qml/tests/drawer/tst_shots.qml "" 1700x1200
  shoot vantrel_qml_drawer_run_test app/qml/tests/drawer_run/tst_run_shots.qml "" 1700x1200
  for state in closed open-wide open-1280x680 flash run; do
    for look in dark light; do
      [ -f "$shots/drawer-$state-$look.png" ] || { echo "ui-shots: no drawer-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}

run_bar() {
  local missing=0
  shoot vantrel_qml_run_bar_test app/qml/tests/run_bar/tst_shots.qml "" 1920x1080
  for state in idle filter duplicates duplicates-least duplicates-1480 no-folder nothing wide running paused copying done; do
    for look in dark light; do
      [ -f "$shots/run-bar-$state-$look.png" ] || { echo "ui-shots: no run-bar-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}

# The report windows: every listed state in both looks.
report_windows() {
  local missing=0
  rm -f "$shots"/report-windows-*.png
  shoot vantrel_qml_report_windows_test app/qml/tests/report_windows/tst_shots.qml
  for state in feedback report-failed feedback-sent problem-sending problem-view problem-failed \
               problem-sent problem-desktop problem-desktop-mail crash-offer delete-asking delete-trouble; do
    for look in dark light; do
      [ -f "$shots/report-windows-$state-$look.png" ] || { echo "ui-shots: no report-windows-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}

for area in "${areas[@]}"; do
  case "$area" in
    controls) shoot vantrel_qml_controls_test app/qml/tests/controls/tst_shots.qml ;;
    menus) shoot vantrel_qml_scroll_menu_test app/qml/tests/scroll_menu/tst_menu_shots.qml ;;
    main-window) rm -f "$shots"/main-window-*.png; main_window ;;
    logo) shoot vantrel_qml_logo_test app/qml/tests/logo rhi ;;
    run-bar) rm -f "$shots"/run-bar-*.png; run_bar ;;
    conversions) rm -f "$shots"/conversions-*.png
      shoot vantrel_qml_conversions_test app/qml/tests/conversions/tst_shots.qml ;;
    drawer) rm -f "$shots"/drawer-*.png; drawer ;;
    report-windows) report_windows ;;
    *) fn="shots_${area//-/_}"
       if [ -f "scripts/shots/$area.sh" ]; then
         # shellcheck disable=SC1090
         . "scripts/shots/$area.sh"
         "$fn"
       else
         echo "ui-shots: unknown area $area" >&2; exit 2
       fi ;;
  esac
done
ls -1 "$shots"
