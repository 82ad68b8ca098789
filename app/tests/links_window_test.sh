#!/usr/bin/env bash
# The real vantrel in a real X window (Xvfb, the xcb platform), with links planted in its data
# folder: window.ini a symlink to another file, and the names the settings, the queue and the
# history were once written through (vantrel.cfg.tmp, queue.tsv.tmp, conversions.tsv.tmp) links
# to other files. The window is started, resized and closed: every victim file is byte for byte
# as it was, the window.ini link is set aside (and told on standard error), and window.ini is
# a plain file of the program's own holding the window's size.
#   links_window_test.sh VANTREL
set -euo pipefail
vantrel=$1
command -v python3 >/dev/null || { echo "links: python3 is not installed (scripts/install-deps.sh)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
WINDOW_TEST=links
WINDOW_TEST_FAILED_SHOT=${LINKS_FAILED_SHOT:-}
source "$here/support/window_test_lib.sh"
data=$HOME/.config/vantrel
printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n' >> "$cfg"

# The victims: other files of the user's, outside the data folder, and their copies to compare.
mkdir -p "$base/victims" "$base/copies"
for v in ini cfg queue history; do
  printf 'private %s: never to be changed\n' "$v" > "$base/victims/$v"
  chmod 600 "$base/victims/$v"
  cp -p "$base/victims/$v" "$base/copies/$v"
done
ln -s "$base/victims/ini" "$data/window.ini"
ln -s "$base/victims/cfg" "$data/vantrel.cfg.tmp"
ln "$base/victims/queue" "$data/queue.tsv.tmp"
ln -s "$base/victims/history" "$data/conversions.tsv.tmp"

launch_vantrel
# The window's size is saved a moment after it changes: window.ini becomes a file of its own.
xdotool windowsize "$wid" 1200 760
ini_written() { [ -f "$data/window.ini" ] && [ ! -L "$data/window.ini" ] && grep -q '^w=' "$data/window.ini"; }
wait_for "window.ini written as a plain file" ini_written

python3 "$here/support/wm_close.py" "$wid"
exited() { ! kill -0 "$pid" 2>/dev/null; }
wait_for "vantrel to quit" exited
wait "$pid" || fail "vantrel ended with status $?"
pid=

for v in ini cfg queue history; do
  cmp -s "$base/victims/$v" "$base/copies/$v" || fail "the victim '$v' was changed"
  [ "$(stat -c %a "$base/victims/$v")" = 600 ] || fail "the victim '$v' changed its permissions"
done
[ "$(stat -c %h "$base/victims/queue")" = 2 ] || fail "the hard link at queue.tsv.tmp was not left alone"
[ -L "$data/vantrel.cfg.tmp" ] && [ -L "$data/conversions.tsv.tmp" ] || fail "a planted link was removed or replaced"
aside=$(find "$data" -maxdepth 1 -name 'window.ini.unreadable-*' -type l | head -1)
[ -n "$aside" ] || fail "the window.ini link was not set aside"
[ "$(readlink "$aside")" = "$base/victims/ini" ] || fail "the set-aside link changed"
grep -q '^DATA vantrel could not read window.ini (it is a symbolic link)' "$base/vantrel.log" ||
  fail "the set-aside window.ini was not told"
ini_written || fail "window.ini is no longer a plain file with the size"
grep -q '^\[General\]' "$data/window.ini" || fail "window.ini is not in its INI form"
[ -z "$(find "$data" -maxdepth 1 -name '.*.tmp')" ] || fail "a temporary file was left in the data folder"
echo "links: ok"
