#!/usr/bin/env bash
# The Windows program on the main road, under Wine in a real X window (Xvfb) driven with
# xdotool, beside the Linux program doing the same:
#   - vantrel.exe starts from its deployed folder and draws its first frame (a picture of the
#     main window in each look goes to SHOTS_FOLDER);
#   - its data folder is %APPDATA%\vantrel;
#   - a session handed on its command line is queued;
#   - Ctrl+Return converts it through the sesquin.exe beside it;
#   - the project and report are on disk and byte for byte the Linux program's for the same
#     session, once the session's own folder is written the same way in both;
#   - closing the window quits in order (running.json removed), and the next start finds the
#     conversion in its history and offers no crash report;
#   - the "system" look follows Windows' light or dark setting for apps, and the App settings
#     open as a window of their own (dialog-window.png), which stays open while another program
#     (Notepad) is in front;
#   - with FLASH_CHECK (vantrel_window_flash_check.exe), the taskbar flash's request is taken
#     by FlashWindowEx for a real window in the same X server.
#
#   scripts/windows-app-e2e.sh DEPLOYED_FOLDER LINUX_VANTREL MAKE_DEMO_SESSION WORK_FOLDER SHOTS_FOLDER [FLASH_CHECK]
#
# The renderer under Wine is Qt Quick's OpenGL one (QSG_RHI_BACKEND=opengl: Wine's OpenGL over
# Mesa's software rasteriser); the Linux program draws with the software scene graph as its
# real-window tests do. Each program has its own HOME, TMPDIR and XDG_RUNTIME_DIR, and Wine
# its own WINEPREFIX.
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 DEPLOYED_FOLDER LINUX_VANTREL MAKE_DEMO_SESSION WORK_FOLDER SHOTS_FOLDER" >&2
  exit 2
fi
wine_tag=windows-app-e2e
. "$(dirname "$0")/windows-wine-lib.sh"
wine_in_xvfb "$0" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
deployed=$(realpath "$1")
linux_vantrel=$(realpath "$2")
make_demo=$(realpath "$3")
mkdir -p "$4" "$5"
work=$(realpath "$4")
shots=$(realpath "$5")
flash_check=${6:+$(realpath "$6")}
wait_s=${WINDOWS_APP_E2E_WAIT_S:-180}
fail_shot="$shots/failed.png"
wine_find

# ---- the two homes, one session each ---------------------------------------------------------
rm -rf "$work/linux" "$work/windows" "$work/results"
mkdir -p "$work/results"
for side in linux windows; do
  mkdir -p "$work/$side/home" "$work/$side/tmp" "$work/$side/run" "$work/$side/sessions"
  chmod 700 "$work/$side/run"
  "$make_demo" "$work/$side/sessions/Demo" >/dev/null
done
quiet_cfg() {
  printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n'
  printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\nui.theme = %s\n' "$1"
}

# ---- Wine --------------------------------------------------------------------------------------
# The Windows program's HOME, TMPDIR and XDG_RUNTIME_DIR are those of every Wine call here.
wine_prefix "$work/wineprefix" "$work/windows"
appdata=$win_appdata
win_data="$appdata/vantrel"
rm -rf "$win_data"
mkdir -p "$win_data"
session_win=$(winpath "$work/windows/sessions/Demo/Demo.ptx")

# 0. The platform layer's taskbar flash, on a real window of its own (about 1 s).
if [ -n "$flash_check" ]; then
  log="$work/windows/flash-check.log"
  "$wine_cmd" "$flash_check" >"$log" 2>&1 || fail "the taskbar flash check failed"
  while IFS= read -r line; do pass "$line"; done < <(tr -d '\r' < "$log" | sed -n 's/^  ok    /the taskbar flash: /p')
fi

start_windows() {
  log="$work/windows/vantrel-$1.log"
  ( cd "$deployed" && QSG_RHI_BACKEND=opengl PTX_OPEN=1 exec "$wine_cmd" "$deployed/vantrel.exe" "${@:2}" ) >"$log" 2>&1 &
  pid=$!
  wait_for "the Windows window ($1)" window_up
}
# Whether the window is gone and the quit's last step done: running.json removed.
quit_done() { ! xdotool search --onlyvisible --name '^vantrel$' >/dev/null 2>&1 && [ ! -e "$quit_data/running.json" ]; }
quit_data=$win_data
close_and_wait() {
  # As a window manager's close button does (WM_DELETE_WINDOW); Wine hands it on as WM_CLOSE.
  python3 "$root/app/tests/support/wm_close.py" "$wid"
  wait_for "the window to close and the quit to end with running.json removed ($1)" quit_done
  # Past its last step the program's end is Wine's: now and then (1 start in 4 here) Wine 8
  # leaves a process that has ended its own work hanging in its exit, with one thread left and
  # no debugger let in. Such a process is ended after a minute, and said so.
  for _ in $(seq 600); do exited && break; sleep 0.1; done
  if ! exited; then
    [ "$quit_data" = "$win_data" ] || fail "the program did not end ($1)"
    echo "  note  vantrel.exe finished its quit ($1) but Wine did not end the process; ended it"
    "$wineserver_cmd" -k 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    wait "$pid" || fail "vantrel.exe ended with status $? ($1)"
  fi
  pid=
}

# 1. First start, dark look, with the session on the command line: queued, in %APPDATA%\vantrel.
quiet_cfg dark > "$win_data/vantrel.cfg"
start_windows first "$session_win"
queued() { grep -q 'Demo.ptx' "$win_data/queue.tsv" 2>/dev/null; }
wait_for "the session handed on the command line in %APPDATA%\\vantrel\\queue.tsv" queued
pass "starts under Wine and queues its command line's session in %APPDATA%\\vantrel"
# The window drawn in a look: a picture of it with more than a handful of colours whose queue
# area (the middle of its right part) has the look's background: dark below 60 of 255, light
# above 200.
drawn_in() {
  local look=$1 picture="$shots/main-$1.png" w h level
  import -window "$wid" "$picture" 2>/dev/null || return 1
  [ "$(convert "$picture" -format '%k' info: 2>/dev/null || echo 0)" -gt 16 ] || return 1
  w=$(identify -format '%w' "$picture") h=$(identify -format '%h' "$picture")
  level=$(convert "$picture" -crop "1x1+$((w * 6 / 10))+$((h / 2))" -colorspace Gray -format '%[fx:int(255*p{0,0})]' info: 2>/dev/null || echo -1)
  if [ "$look" = dark ]; then [ "$level" -ge 0 ] && [ "$level" -lt 60 ]; else [ "$level" -gt 200 ]; fi
}
wait_for "a first frame in the dark look" drawn_in dark
pass "first frame drawn (build/shots picture main-dark.png)"
grep -q 'sizing border yes' "$log" || fail "the main window's style has no sizing border"
pass "the main window has the sizing border ($(grep -o 'window style [0-9a-f]*' "$log" | head -1))"

# 2. Convert it through sesquin.exe (a grey Convert while the session is still being checked takes
# the next press).
# Converted, and the run over: the record is in the history and the row has left the queue.
converted() {
  grep -q 'Demo' "$win_data/conversions.tsv" 2>/dev/null && ! grep -q 'Demo.ptx' "$win_data/queue.tsv" 2>/dev/null &&
    [ -n "$(find "$work/windows/sessions" -name '*.rpp' | head -1)" ]
}
for _ in 1 2 3; do
  press_convert
  for _ in $(seq 100); do converted && break; sleep 0.1; done
  converted && break
done
wait_for "the conversion's project and its record in conversions.tsv" converted
pass "Ctrl+Return converted it through sesquin.exe: $(cd "$work/windows/sessions" && find . -name '*.rpp' | head -1)"

# 3. An orderly end: the window closed, running.json gone.
close_and_wait "close"
[ ! -e "$win_data/running.json" ] || fail "running.json left behind by an orderly quit"
# The Explorer window the run's "Open folder when done" opened goes with the Wine session.
"$wineserver_cmd" -k 2>/dev/null || true
"$wineserver_cmd" -w 2>/dev/null || true
pass "closing the window quits in order (running.json removed)"

# 4. The next start, light look: the history holds the conversion; no crash report offered.
sed -i 's/^ui.theme = .*/ui.theme = light/' "$win_data/vantrel.cfg"
start_windows second
wait_for "a first frame in the light look" drawn_in light
grep -q 'Demo' "$win_data/conversions.tsv" || fail "the history lost the conversion over a restart"
close_and_wait "second close"
pass "after a restart the history holds it, and no crash report is offered: none follows a start that finds no running.json (main-light.png)"

# 5. The "system" look follows Windows' light or dark setting for apps (AppsUseLightTheme), read
# at the first frame; the App settings open as a window of their own. The setting is written
# through the wineserver the program uses, so the program reads it as written.
sed -i 's/^ui.theme = .*/ui.theme = system/' "$win_data/vantrel.cfg"
# Qt 6.8 runs on Windows 10 and later; a new Wine prefix says Windows 7.
"$wine_cmd" winecfg -v win10 >/dev/null 2>&1 || true
set_apps_light() {
  "$wine_cmd" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v AppsUseLightTheme /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || fail "AppsUseLightTheme not written"
}
# The window's background where nothing is drawn over it: the queue pane, above its drop box.
background_is() {
  import -window "$wid" "$shots/main-system-$2.png" 2>/dev/null || return 1
  [ "$(convert "$shots/main-system-$2.png" -format '%k' info: 2>/dev/null || echo 0)" -gt 16 ] || return 1
  local size w h
  size=$(identify -format '%w %h' "$shots/main-system-$2.png" 2>/dev/null) || return 1
  read -r w h <<<"$size"
  [ "$(convert "$shots/main-system-$2.png" -format "%[hex:p{$((w * 6 / 10)),$((h * 3 / 10))}]" info: 2>/dev/null | cut -c1-6)" = "$1" ]
}
dialog_window() {
  dlg=$(xdotool search --onlyvisible --name '^vantrel$' 2>/dev/null | grep -v -x "$wid" | head -1)
  [ -n "$dlg" ]
}
for light in 1 0; do
  set_apps_light "$light"
  if [ "$light" = 1 ]; then look=light bg=F6F7F9; else look=dark bg=131316; fi
  start_windows "system-$look"
  wait_for "the system look's first frame on a $look desktop (background #$bg)" background_is "$bg" "$look"
  pass "ui.theme = system with AppsUseLightTheme=$light draws the $look look (main-system-$look.png)"
  if [ "$light" = 0 ]; then
    # Ctrl+, opens the App settings.
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key ctrl+comma 2>/dev/null || true
    wait_for "the App settings as a window of their own" dialog_window
    read -r dw mw <<<"$(xdotool getwindowgeometry --shell "$dlg" | sed -n 's/^WIDTH=//p') $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')"
    [ "$dw" -lt "$mw" ] || fail "the App settings' window is not smaller than the main window ($dw, $mw)"
    shot_dialog() {
      import -window "$dlg" "$shots/dialog-window.png" 2>/dev/null || return 1
      [ "$(convert "$shots/dialog-window.png" -format '%k' info: 2>/dev/null || echo 0)" -gt 16 ]
    }
    wait_for "a drawn frame of the App settings' window" shot_dialog
    pass "the App settings open as a window of their own, $dw px wide beside the main window's $mw (dialog-window.png)"
    # Another program comes to the front: Qt closes the application's popup windows as it
    # leaves the front, and the dialog's window stays open with what it holds.
    away_before=$(grep -c 'the app is no longer in front' "$log" || true)
    "$wine_cmd" notepad >/dev/null 2>&1 &
    notepad_pid=$!
    left_front() {
      [ "$(grep -c 'the app is no longer in front' "$log" || true)" -gt "$away_before" ] &&
        xdotool search --onlyvisible --name 'Notepad' >/dev/null 2>&1
    }
    wait_for "the application to leave the front for Notepad" left_front
    xdotool search --onlyvisible --name '^vantrel$' 2>/dev/null | grep -q -x "$dlg" ||
      fail "the App settings' window closed when Notepad came to the front"
    pass "the App settings' window stays open while another program is in front"
    # Notepad closed as its close button does: the application comes to the front again, and
    # the dialog takes the keyboard as before (Escape closes it).
    python3 "$root/app/tests/support/wm_close.py" "$(xdotool search --onlyvisible --name 'Notepad' | head -1)"
    notepad_gone() { ! kill -0 "$notepad_pid" 2>/dev/null; }
    wait_for "Notepad to close" notepad_gone
    wait "$notepad_pid" 2>/dev/null || true
    xdotool windowfocus --sync "$dlg" 2>/dev/null || true
    dialog_gone() { ! xdotool search --onlyvisible --name '^vantrel$' 2>/dev/null | grep -q -x "$dlg"; }
    escape_closes() { xdotool key Escape 2>/dev/null || true; dialog_gone; }
    wait_for "the App settings' window to close on Escape" escape_closes
  fi
  close_and_wait "system-$look close"
done

# ---- the Linux program on the same road --------------------------------------------------------
lin_data="$work/linux/home/.config/vantrel"
mkdir -p "$lin_data"
quiet_cfg dark > "$lin_data/vantrel.cfg"
log="$work/linux/vantrel.log"
HOME="$work/linux/home" TMPDIR="$work/linux/tmp" XDG_RUNTIME_DIR="$work/linux/run" \
  QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$linux_vantrel" "$work/linux/sessions/Demo/Demo.ptx" >"$log" 2>&1 &
pid=$!
wait_for "the Linux window" window_up
lin_converted() {
  grep -q 'Demo' "$lin_data/conversions.tsv" 2>/dev/null && ! grep -q 'Demo.ptx' "$lin_data/queue.tsv" 2>/dev/null &&
    [ -n "$(find "$work/linux/sessions" -name '*.rpp' | head -1)" ]
}
for _ in 1 2 3; do
  press_convert
  for _ in $(seq 100); do lin_converted && break; sleep 0.1; done
  lin_converted && break
done
wait_for "the Linux conversion" lin_converted
quit_data=$lin_data
close_and_wait "Linux close"

# ---- the same files, byte for byte -------------------------------------------------------------
# Paths are the one difference the platforms make: the Windows program names Z:\...\windows\...
# where the Linux one names /.../linux/...; both are turned into <session>.
normalise() {
  sed -e 's#Z:\\#/#g' -e 's#\\#/#g' -e "s#$work/windows/sessions#<session>#g" \
      -e "s#$work/linux/sessions#<session>#g" "$1"
}
compared=0
while IFS= read -r rel; do
  a="$work/linux/sessions/$rel"
  b="$work/windows/sessions/$rel"
  [ -f "$b" ] || fail "the Windows program did not write $rel"
  if cmp -s "$a" "$b"; then compared=$((compared + 1)); continue; fi
  if ! diff <(normalise "$a") <(normalise "$b") >"$work/results/$(basename "$rel").diff"; then
    fail "$rel differs (see $work/results/$(basename "$rel").diff)"
  fi
  compared=$((compared + 1))
done < <(cd "$work/linux/sessions" && find . -type f \( -name '*.rpp' -o -name '*-report.txt' \) | sort)
[ "$compared" -ge 2 ] || fail "expected a project and a report on each side, compared $compared files"
pass "project and report byte-identical to the Linux program's, paths normalised ($compared files)"
echo "windows-app-e2e: all $passed checks passed"
