#!/usr/bin/env bash
# Times the converter on large built sessions: about 60,000 clips in four shapes (200 tracks of
# 300 clips, 400 of 150, 4 of 16,000 and one track of 65,000), many tracks of one clip each (250
# to 8,000 tracks, which shows how the cost grows with the track count), 2,000 tracks of 30 clips,
# and the same 2,000 tracks routed as a film mix (sends into 24 auxes, 6 master stems, volume
# automation on every fader and send). For each it prints: the instructions of one run
# (valgrind's callgrind, steady on a busy machine), the peak resident memory (/usr/bin/time -v),
# and the median wall time of several runs on all cores and on one core (taskset -c 0), each
# beside the median wall time of the floor program on the same session in the same rounds, with
# the ratio of the two.
#
#   scripts/bench-converter.sh [runs]        (default 7 runs for the wall times)
#
# The floor program is the least work any conversion must do: one read of the session, its
# decryption, one pass over every decrypted byte and a write of as many bytes as the project
# has. It is built from floor.cc in the shared bench folder (SESQUIN_SHARED, default the shared
# folder beside the project); without it the floor's column is left out.
#
# Uses the Release build in build/release, configuring and building the converter there first
# (through ccache when it is installed). BUILD_DIR picks another build folder. SHAPES picks other
# shapes, as "TRACKSxCLIPS" words ("200x300 1x65000"), each with make_large_session's shape words
# after a colon, comma-separated, where it needs them ("2000x30:auxes=24,masters=6"). MAKER names
# the make_large_session that builds the sessions (default the build folder's own): an older
# build's converter is then timed on the very sessions a newer one is.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
runs="${1:-7}"
shapes="${SHAPES:-200x300 400x150 4x16000 1x65000 250x1 500x1 1000x1 2000x1 4000x1 8000x1 2000x30
  2000x30:auxes=24,masters=6,automation=8}"
shared="${SESQUIN_SHARED:-$root/../shared}"

if [ ! -x /usr/bin/time ] || ! command -v valgrind >/dev/null 2>&1; then
  bash "$root/scripts/install-deps.sh"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j 5 --target sesquin make_large_session >/dev/null

sesquin="$build/converter/sesquin"
maker="${MAKER:-$build/converter/tests/make_large_session}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

floor=""
if [ -f "$shared/bench/floor/floor.cc" ]; then
  floor="$build/bench-floor"
  if [ ! -x "$floor" ] || [ "$shared/bench/floor/floor.cc" -nt "$floor" ]; then
    g++ -O2 -o "$floor" "$shared/bench/floor/floor.cc"
  fi
else
  echo "no floor program ($shared/bench/floor/floor.cc): its wall time is left out"
fi

# The median of a list of wall times in microseconds.
median() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {
    if (NR % 2) print a[(NR + 1) / 2]; else print int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'
}

# The wall time of one run of the command, in microseconds.
wall_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

# Paired rounds of the conversion and the floor, each run with the words before it ("taskset -c 0"
# or none); sets walls and floor_walls.
paired_rounds() {
  walls=() floor_walls=()
  for _ in $(seq "$runs"); do
    walls+=("$(wall_us "$@" "${convert[@]}")")
    if [ "$(stat -c %s "$project" 2>/dev/null)" != "$project_bytes" ]; then
      echo "the converter did not write its project of $project_bytes bytes" >&2
      exit 1
    fi
    rm -f "$project" "$work"/*-vantrel-report.txt
    if [ -n "$floor" ]; then
      floor_walls+=("$(wall_us "$@" "$floor" "$session" "$project_bytes" "$work/floor.out")")
      rm -f "$work/floor.out"
    fi
  done
}

# One line of wall times: the converter's median and the floor's beside it.
wall_line() {
  local what="$1" wall floor_wall
  wall="$(median "${walls[@]}")"
  if [ -n "$floor" ]; then
    floor_wall="$(median "${floor_walls[@]}")"
    awk -v what="$what" -v w="$wall" -v f="$floor_wall" -v r="$runs" 'BEGIN {
      printf "  wall, %s: median %.1f ms of %d paired runs; floor %.1f ms (%.2f x)\n", what, w / 1000, r, f / 1000, (f > 0 ? w / f : 0) }'
  else
    awk -v what="$what" -v w="$wall" -v r="$runs" 'BEGIN {
      printf "  wall, %s: median %.1f ms of %d runs\n", what, w / 1000, r }'
  fi
}

for shape in $shapes; do
  size="${shape%%:*}"
  words=""
  [ "$size" != "$shape" ] && words="${shape#*:}"
  tracks="${size%x*}"
  clips="${size#*x}"
  session_dir="$root/build/large-${shape//[:,=]/-}"
  # shellcheck disable=SC2086  # the shape's words
  "$maker" --tracks "$tracks" --clips "$clips" \
    "$session_dir" ${words//,/ } >/dev/null
  session="$session_dir/Large.ptx"
  project="$work/Large.rpp"
  convert=("$sesquin" --no-pause "$session" -o "$project" --report)

  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "${convert[@]}" \
    >/dev/null 2>"$work/callgrind.txt"
  instructions="$(sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' "$work/callgrind.txt" | tr -d ,)"

  /usr/bin/time -v "${convert[@]}" >/dev/null 2>"$work/time.txt"
  peak_kib="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt")"

  project_bytes="$(stat -c %s "$project")"
  rm -f "$work"/*.rpp "$work"/*-vantrel-report.txt

  echo "session $tracks x $clips${words:+ ($words)}: $(stat -c %s "$session") bytes, project $project_bytes bytes"
  awk -v n="$instructions" 'BEGIN { printf "  instructions: %.1f M (callgrind)\n", n / 1e6 }'
  awk -v k="$peak_kib" 'BEGIN { printf "  peak resident: %.1f MiB\n", k / 1024 }'
  # Paired rounds: the converter, then the floor, each writing a project of the same size under a
  # name that is free, as a first conversion does; each run's file is checked and removed before
  # the next, so no run pays for the ones before it.
  paired_rounds
  wall_line "all cores"
  if command -v taskset >/dev/null 2>&1; then
    paired_rounds taskset -c 0
    wall_line "one core"
  fi
done
