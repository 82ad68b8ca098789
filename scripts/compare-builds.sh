#!/usr/bin/env bash
# Runs two builds of the converter over the same sessions and checks that a user sees the same
# thing from both: the project, the report, every other file written, the console output (out and
# err apart), the exit code and the progress stream, byte for byte.
#
#   scripts/compare-builds.sh OLD_SESQUIN NEW_SESQUIN
#
# The sessions: every sample session in the shared corpus (the ones that must be refused too), the
# demo session, built sessions of several shapes (many tracks, a film mix with sends, buses and
# automation, one long track of fades among them), and damaged copies of the samples and the demo
# (cuts at every top-level block boundary and at random points, flipped bits). Each is converted
# twice by each build: plainly, as a user types it, and as the desktop application runs it (with
# --progress, which puts the progress stream on err). Both builds run in the same folder, with
# the same empty HOME, so the paths the outputs name are the same.
#
# Prints the number of sessions compared and every difference; exits 1 on any difference, 2 when
# it cannot run.
#
# The session writers (make_demo_session, make_large_session) are taken from the tests folder
# next to NEW_SESQUIN, else next to OLD_SESQUIN; MAKE_DEMO_SESSION and MAKE_LARGE_SESSION name
# others. JOBS (default 4) runs that many sessions at a time; CUTS (default 12) and FLIPS
# (default 12) are the random cuts and flipped bits per damaged session; SEED (default 80) fixes
# them. SESQUIN_SHARED is the shared folder holding corpus/.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: scripts/compare-builds.sh OLD_SESQUIN NEW_SESQUIN" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
old="$(realpath "$1")"
new="$(realpath "$2")"
for exe in "$old" "$new"; do
  [ -x "$exe" ] || { echo "not a program: $exe" >&2; exit 2; }
done
shared="${SESQUIN_SHARED:-$here/../../shared}"
corpus="$shared/corpus"
[ -d "$corpus" ] || { echo "no corpus folder: $corpus" >&2; exit 2; }
jobs="${JOBS:-4}"
cuts="${CUTS:-12}"
flips="${FLIPS:-12}"
seed="${SEED:-80}"

tool() {
  local name="$1" d
  for d in "$(dirname "$new")/tests" "$(dirname "$old")/tests"; do
    if [ -x "$d/$name" ]; then echo "$d/$name"; return; fi
  done
  echo "no $name next to either converter (set ${name^^})" >&2
  exit 2
}
make_demo="${MAKE_DEMO_SESSION:-$(tool make_demo_session)}"
make_large="${MAKE_LARGE_SESSION:-$(tool make_large_session)}"

work="$(mktemp -d "${TMPDIR:-/tmp}/compare-builds-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sessions" "$work/runs" "$work/home" "$work/found"
list="$work/sessions.list"  # id <tab> session file <tab> media folder (or -)
: >"$list"

add() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$list"; }

# The sample sessions, read in place.
for f in "$corpus"/*; do
  case "$f" in *.md) continue ;; esac
  [ -f "$f" ] && add "corpus/$(basename "$f")" "$f" -
done

# The demo and the built shapes, each in its own folder with its Audio Files.
"$make_demo" "$work/sessions/demo" >/dev/null
add demo "$work/sessions/demo/Demo.ptx" "$work/sessions/demo/Audio Files"
shapes=(
  ""                                              # the timing session: 200 tracks x 300 clips
  "tracks=1 clips=1"
  "tracks=0 clips=0"
  "tracks=2 clips=40 files=1 fade-every=0"
  "tracks=12 clips=25 fade-every=1"
  "tracks=40 clips=8 files=40 fade-every=3 length=48000 spacing=24000"
  "tracks=600 clips=2 fade-every=0"
  "tracks=8000 clips=1"                           # many tracks, one clip each
  "tracks=2000 clips=30 auxes=24 masters=6 automation=8"  # a film mix
  "tracks=300 clips=4 fade-every=2 auxes=3 masters=1 automation=2"
  "tracks=1 clips=65000"                          # one track, every fade on it
)
if ! "$make_large" --help | grep -q 'tracks=N'; then
  echo "note: $make_large takes no shape words; only its one shape is built" >&2
  shapes=("")
fi
n=0
for shape in "${shapes[@]}"; do
  n=$((n + 1))
  # shellcheck disable=SC2086  # the shape is words
  "$make_large" "$work/sessions/large$n" $shape >/dev/null
  add "large ${shape:-(timing shape)}" "$work/sessions/large$n/Large.ptx" \
    "$work/sessions/large$n/Audio Files"
done

# Damaged copies of the sample sessions and the demo.
damage_sources=()
for f in "$corpus"/*.ptx; do damage_sources+=("$f" -); done
damage_sources+=("$work/sessions/demo/Demo.ptx" "$work/sessions/demo/Audio Files")
python3 - "$work/sessions/damaged" "$cuts" "$flips" "$seed" "${damage_sources[@]}" >>"$list" <<'EOF'
import os, random, sys

out, cuts, flips, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
pairs = sys.argv[5:]
XOR = [bytes(v ^ k for v in range(256)) for k in range(256)]


def decrypt(data):
    """The session's bytes with the cipher of Pro Tools 10 and later undone."""
    b = bytearray(data)
    if len(b) < 20 or b[18] != 5:
        return b
    d = (-((b[19] * 163) & 0xFF)) & 0xFF  # 163 is the inverse of 11 mod 256
    for start in range(0, len(b), 4096):
        k = (((start >> 12) & 0xFF) * d) & 0xFF
        lo = max(start, 20)
        if k and lo < len(b):
            end = min(start + 4096, len(b))
            b[lo:end] = b[lo:end].translate(XOR[k])
    return b


def top_level_blocks(plain):
    found, pos = [], 20
    while pos + 7 <= len(plain) and plain[pos] == 0x5A:
        found.append(pos)
        pos += 7 + int.from_bytes(plain[pos + 3:pos + 7], "little")
    return found


for i in range(0, len(pairs), 2):
    path, media = pairs[i], pairs[i + 1]
    name = os.path.basename(path)
    data = open(path, "rb").read()
    rng = random.Random(f"{seed}/{name}")
    points = set()
    for b in top_level_blocks(decrypt(data)):
        points.update((b, b + 3))
    points.update(rng.randrange(1, len(data)) for _ in range(cuts))
    copies = [(f"cut {n}", data[:n]) for n in sorted(p for p in points if 0 < p < len(data))]
    for _ in range(flips):
        at, bit = rng.randrange(20, len(data)), rng.randrange(8)
        b = bytearray(data)
        b[at] ^= 1 << bit
        copies.append((f"flip {at}.{bit}", bytes(b)))
    for k, (what, content) in enumerate(copies):
        d = os.path.join(out, f"{name}-{k}")
        os.makedirs(d)
        copy = os.path.join(d, name)
        open(copy, "wb").write(content)
        print(f"damaged/{name} {what}\t{copy}\t{media}")
EOF

# Converts one session with both builds, both ways, and writes its differences into
# found/<slot> (nothing when there are none).
compare_one() {
  local id="$1" session="$2" media="$3" slot="$4"
  local name stem run way side exe
  name="$(basename "$session")"
  stem="${name%.*}"
  run="$work/runs/$slot/run"
  for way in plain app; do
    for side in old new; do
      exe="$old"
      [ "$side" = new ] && exe="$new"
      rm -rf "$run"
      mkdir -p "$run"
      cp "$session" "$run/$name"
      [ "$media" = - ] || ln -s "$media" "$run/Audio Files"
      local args=(--no-pause --report "$name")
      [ "$way" = app ] && args=("$run/$name" -o "$run/$stem.rpp" --no-pause --report --predict
                                --comments project --progress)
      set +e
      (cd "$run" && HOME="$work/home" timeout 300 env -u APPDATA "$exe" "${args[@]}" \
        >"$run.out" 2>"$run.err" </dev/null)
      echo "exit $?" >"$run.exit"
      set -e
      [ "$media" = - ] || rm "$run/Audio Files"
      mkdir -p "$work/runs/$slot/$way-$side"
      mv "$run" "$work/runs/$slot/$way-$side/files"
      mv "$run.out" "$work/runs/$slot/$way-$side/console.out"
      mv "$run.err" "$work/runs/$slot/$way-$side/console.err"
      mv "$run.exit" "$work/runs/$slot/$way-$side/exit-code"
    done
    local a="$work/runs/$slot/$way-old" b="$work/runs/$slot/$way-new" f
    if ! diff -rq "$a" "$b" >/dev/null 2>&1; then
      exec 3>>"$work/found/$slot"
      echo "DIFFERENT: $id ($way run)" >&3
      (cd "$a" && find . -type f; cd "$b" && find . -type f) | sort -u | while read -r f; do
        if [ ! -e "$a/$f" ] || [ ! -e "$b/$f" ]; then
          echo "  only one build wrote ${f#./}" >&3
        elif ! cmp -s "$a/$f" "$b/$f"; then
          echo "  ${f#./} differs:" >&3
          diff -a "$a/$f" "$b/$f" | head -n 12 | cut -c 1-200 | sed 's/^/    /' >&3
        fi
      done
      exec 3>&-
    fi
  done
  rm -rf "${work:?}/runs/$slot"
}
export -f compare_one
export work old new

count="$(wc -l <"$list")"
echo "comparing $count sessions: $old against $new" >&2
awk -F '\t' '{ print NR "\t" $0 }' "$list" |
  while IFS=$'\t' read -r slot id session media; do
    printf '%s\0%s\0%s\0%s\0' "$id" "$session" "$media" "$slot"
  done |
  xargs -0 -n 4 -P "$jobs" bash -c 'compare_one "$@"' _

different=0
for slot in $(seq 1 "$count"); do
  f="$work/found/$slot"
  [ -f "$f" ] || continue
  cat "$f"
  different=$((different + $(grep -c '^DIFFERENT: ' "$f")))
done
echo "sessions compared: $count (each plainly and as the application runs it); runs that differ: $different"
[ "$different" -eq 0 ]
