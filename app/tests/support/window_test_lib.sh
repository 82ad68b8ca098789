# Shared by the tests that drive vantrel in a real X window (Xvfb, the xcb platform, xdotool).
# Source it after setting WINDOW_TEST (the name the messages start with); it makes a private
# HOME, TMPDIR and runtime folder under $base, removed with the program at exit, runs the test
# inside xvfb-run (sourced before anything else, with no arguments), and gives:
#   launch_vantrel ARGS...               starts "$vantrel" and waits for its window
#   fail WHY                             stops the test, with the log's tail (and a picture of
#                                        the screen when WINDOW_TEST_FAILED_SHOT names a file)
#   wait_for WHAT COMMAND...             polls COMMAND every 100 ms until it holds; after
#                                        WINDOW_TEST_WAIT_S s (120 unless set) WHAT never came. A
#                                        busy machine is slow, never wrong: the bound only ends a
#                                        test that would hang, and the window's start waits as long
#   pixel X Y                            one screen pixel, as #rrggbb
# The program's process id goes in $pid, its output in $base/vantrel.log. What it asks the
# desktop to open (a folder at the end of a run, the folder of saved reports) goes to a stand-in
# launcher that opens nothing and writes each request as a line of $base/opened.log.

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "$WINDOW_TEST: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
# Sourced with no arguments, this sees the test's own: the test runs again inside xvfb-run, on
# a screen of WINDOW_TEST_SCREEN (1600x1000 unless set).
if [ -z "${WINDOW_TEST_IN_XVFB:-}" ]; then
  exec env WINDOW_TEST_IN_XVFB=1 xvfb-run -a -s "-screen 0 ${WINDOW_TEST_SCREEN:-1600x1000}x24" bash "$0" "$@"
fi

base=$(mktemp -d)
pid=
window_test_cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$base"
}
trap window_test_cleanup EXIT
export HOME=$base/home TMPDIR=$base/tmp XDG_RUNTIME_DIR=$base/run
mkdir -p "$HOME/.config/vantrel" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
# The desktop bus library keeps an allocation to the end of the process: not ours.
printf 'leak:libdbus-1.so\n' > "$base/lsan.supp"
export LSAN_OPTIONS="suppressions=$base/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cfg=$HOME/.config/vantrel/vantrel.cfg
queue=$HOME/.config/vantrel/queue.tsv

fail() {
  echo "$WINDOW_TEST: FAILED: $*" >&2
  [ -n "${WINDOW_TEST_FAILED_SHOT:-}" ] && import -window root "$WINDOW_TEST_FAILED_SHOT"
  tail -20 "$base/vantrel.log" >&2
  exit 1
}

wait_for() {
  local what=$1
  shift
  for _ in $(seq $((${WINDOW_TEST_WAIT_S:-120} * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -1; }

# Starts "$vantrel" with the arguments given and waits for its window: $wid, its geometry
# ($X $Y $WIDTH $HEIGHT) and its centre ($cx $cy) are set.
launch_vantrel() {
  mkdir -p "$base/desktop-bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/opened.log"\n' "$base" > "$base/desktop-bin/xdg-open"
  chmod +x "$base/desktop-bin/xdg-open"
  # The interface's trace lines, which the tests read, are off unless asked for.
  PATH="$base/desktop-bin:$PATH" QT_LOGGING_RULES="vantrel.trace.debug=true" \
    "$vantrel" "$@" >"$base/vantrel.log" 2>&1 &
  pid=$!
  wid=$(timeout "${WINDOW_TEST_WAIT_S:-120}" xdotool search --sync --onlyvisible --name '^vantrel$' | head -1)
  [ -n "$wid" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  cx=$((X + WIDTH / 2))
  cy=$((Y + HEIGHT / 2))
}
