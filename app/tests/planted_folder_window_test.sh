#!/usr/bin/env bash
# The real vantrel in a real X window (Xvfb, the xcb platform, xdotool), its projects going to a
# shared folder that others can write (mode 2775), where someone has planted "Song" as a link to
# another of the user's private folders. Three sessions are converted with "Projects go" set to
# that shared folder and the media copied: Song's row is refused saying why, the private folder
# is byte for byte as it was and the link is still a link, and the row beside it converts into a
# folder of its own. Run as root, a folder "Take" of another user's in the shared folder is
# refused the same way and left as it was. Then the same with the projects next to each session,
# a session kept in the shared folder itself.
#   planted_folder_window_test.sh VANTREL MAKE_DEMO_SESSION
set -euo pipefail
vantrel=$1
make_demo=$2
here=$(cd "$(dirname "$0")" && pwd)
WINDOW_TEST=planted-folder
WINDOW_TEST_FAILED_SHOT=${PLANTED_FOLDER_FAILED_SHOT:-}
source "$here/support/window_test_lib.sh"
history=$HOME/.config/vantrel/conversions.tsv
shared=$base/shared
private=$base/private

# The private folder the link points to, and what it holds, to compare with.
mkdir -p "$private/kept"
printf 'private take, never to be changed\n' > "$private/kept/take.txt"
printf 'private notes\n' > "$private/notes.txt"
snapshot() { (cd "$1" && find . -printf '%p %y %m %s %U\n' | sort && find . -type f -exec sha1sum {} + | sort); }
snapshot "$private" > "$base/private.before"

mkdir -p "$shared"
chmod 2775 "$shared"
ln -s "$private" "$shared/Song"
foreign=
if [ "$(id -u)" = 0 ]; then
  # Another user's folder where the next project goes; no second user exists otherwise.
  foreign=$shared/Take
  mkdir "$foreign"
  chown 65534:65534 "$foreign"
  chmod 777 "$foreign"
  snapshot "$foreign" > "$base/foreign.before"
fi

sessions=$HOME/sessions
make_session() {
  "$make_demo" "$sessions/$1" >/dev/null
  mv "$sessions/$1/Demo.ptx" "$sessions/$1/$1.ptx"
}
for s in Song Take Other; do make_session "$s"; done

printf '# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n' > "$cfg"
printf 'service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n' >> "$cfg"
printf 'dest.mode = 2\ndest.path = %s\nmedia.copy.folder = true\nmedia.copy.beside = true\n' "$shared" >> "$cfg"

greenish() {
  local c=$1
  [ -n "$c" ] || return 1
  local r=$((16#${c:1:2})) g=$((16#${c:3:2}))
  [ $((g - r)) -gt 40 ]
}
convert_lit() { greenish "$(pixel "$kx" "$ky")"; }
recorded() { grep -qF "	$1	" "$history" 2>/dev/null; }
# The row's message, as the saved queue keeps it.
note_of() { awk -F'\t' -v s="$1" '$1 == s { print $8 }' "$queue" 2>/dev/null; }
refused_for() { note_of "$1" | grep -q "$2"; }
exited() { ! kill -0 "$pid" 2>/dev/null; }

run_and_quit() {
  launch_vantrel "$@"
  kx=$((X + WIDTH - 150))
  ky=$((Y + HEIGHT - 62))
  xdotool windowfocus --sync "$wid" || true
  wait_for "Convert to light up" convert_lit
  xdotool mousemove "$kx" "$ky" click 1
  xdotool mousemove 10 10
}
quit() {
  python3 "$here/support/wm_close.py" "$wid"
  wait_for "vantrel to quit" exited
  wait "$pid" || fail "vantrel ended with status $?"
  pid=
}

# ---- "Projects go: in a folder I choose" = the shared folder ----
run_and_quit "$sessions/Song/Song.ptx" "$sessions/Take/Take.ptx" "$sessions/Other/Other.ptx"
wait_for "Other to convert" recorded "$sessions/Other/Other.ptx"
wait_for "Song's row to say why it was refused" refused_for "$sessions/Song/Song.ptx" 'is a link to another place'
if [ -n "$foreign" ]; then
  wait_for "Take's row to say why it was refused" refused_for "$sessions/Take/Take.ptx" 'belongs to another user'
fi
wait_for "the run to end" convert_lit
quit

snapshot "$private" > "$base/private.after"
cmp -s "$base/private.before" "$base/private.after" ||
  fail "the private folder changed: $(diff "$base/private.before" "$base/private.after" | head -5)"
[ -L "$shared/Song" ] && [ "$(readlink "$shared/Song")" = "$private" ] || fail "the planted link was changed"
recorded "$sessions/Song/Song.ptx" && fail "Song has a record"
! grep -qF "$shared/Song/" "$history" || fail "the history names a file through the link"
[ -f "$shared/Other/Other.rpp" ] && [ -d "$shared/Other/Other-Media" ] || fail "Other was not converted into its own folder"
if [ -n "$foreign" ]; then
  snapshot "$foreign" > "$base/foreign.after"
  cmp -s "$base/foreign.before" "$base/foreign.after" || fail "the other user's folder changed"
  recorded "$sessions/Take/Take.ptx" && fail "Take has a record"
fi

# ---- "Projects go: next to each session", a session kept in the shared folder ----
rm -f "$queue"
mkdir -p "$shared/Beside"
"$make_demo" "$shared/Beside/ptx" >/dev/null
mv "$shared/Beside/ptx/Demo.ptx" "$shared/Song.ptx"
mv "$shared/Beside/ptx/Audio Files" "$shared/Audio Files"
rm -rf "$shared/Beside"
sed -i 's/^dest.mode = 2$/dest.mode = 1/' "$cfg"
run_and_quit "$shared/Song.ptx"
wait_for "the shared Song's row to say why it was refused" refused_for "$shared/Song.ptx" 'is a link to another place'
wait_for "the run to end" convert_lit
quit
snapshot "$private" > "$base/private.after"
cmp -s "$base/private.before" "$base/private.after" ||
  fail "the private folder changed beside the session: $(diff "$base/private.before" "$base/private.after" | head -5)"
recorded "$shared/Song.ptx" && fail "the shared Song has a record"
if [ -n "$foreign" ]; then
  echo "planted-folder: nothing was written through the planted link or into the other user's folder"
else
  echo "planted-folder: nothing was written through the planted link"
fi
