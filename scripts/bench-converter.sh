#!/usr/bin/env bash
# Times the converter on large built sessions of about 60,000 clips in four shapes (200 tracks of
# 300 clips, 400 of 150, 4 of 16,000 and one track of 65,000) and prints, for each: the
# instructions of one run (valgrind's callgrind, steady on a busy machine), the peak resident
# memory (/usr/bin/time -v), the median wall time of several runs, and the median wall time of
# the floor program on the same session beside it with the ratio of the two.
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
# shapes, as "TRACKSxCLIPS" words ("200x300 1x65000").
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
runs="${1:-7}"
shapes="${SHAPES:-200x300 400x150 4x16000 1x65000}"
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

# The median of a list of wall times in ms.
median() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {
    if (NR % 2) print a[(NR + 1) / 2]; else print int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'
}

# The wall time of one run of the command, in ms.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

for shape in $shapes; do
  tracks="${shape%x*}"
  clips="${shape#*x}"
  session_dir="$root/build/large-$shape"
  "$build/converter/tests/make_large_session" --tracks "$tracks" --clips "$clips" \
    "$session_dir" >/dev/null
  session="$session_dir/Large.ptx"
  project="$work/Large-$shape.rpp"
  convert=("$sesquin" --no-pause "$session" -o "$project" --report)

  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "${convert[@]}" \
    >/dev/null 2>"$work/callgrind.txt"
  instructions="$(sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' "$work/callgrind.txt" | tr -d ,)"

  /usr/bin/time -v "${convert[@]}" >/dev/null 2>"$work/time.txt"
  peak_kib="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt")"

  project_bytes="$(stat -c %s "$project")"
  rm -f "$work"/*.rpp "$work"/*-vantrel-report.txt

  # Paired rounds: the converter, then the floor, each writing a project of the same size under a
  # name that is free, as a first conversion does; each run's file is checked and removed before
  # the next, so no run pays for the ones before it.
  walls=() floor_walls=()
  for _ in $(seq "$runs"); do
    walls+=("$(wall_ms "${convert[@]}")")
    if [ "$(stat -c %s "$project" 2>/dev/null)" != "$project_bytes" ]; then
      echo "the converter did not write its project of $project_bytes bytes" >&2
      exit 1
    fi
    rm -f "$project" "$work"/*-vantrel-report.txt
    if [ -n "$floor" ]; then
      floor_walls+=("$(wall_ms "$floor" "$session" "$project_bytes" "$work/floor.out")")
      rm -f "$work/floor.out"
    fi
  done
  wall_ms="$(median "${walls[@]}")"

  echo "session $tracks x $clips: $(stat -c %s "$session") bytes, project $project_bytes bytes"
  awk -v n="$instructions" 'BEGIN { printf "  instructions: %.1f M (callgrind)\n", n / 1e6 }'
  awk -v k="$peak_kib" 'BEGIN { printf "  peak resident: %.1f MiB\n", k / 1024 }'
  if [ -n "$floor" ]; then
    floor_ms="$(median "${floor_walls[@]}")"
    awk -v w="$wall_ms" -v f="$floor_ms" -v r="$runs" 'BEGIN {
      printf "  wall: median %d ms of %d paired runs; floor %d ms (%.1f x)\n", w, r, f, (f > 0 ? w / f : 0) }'
  else
    echo "  wall: median $wall_ms ms of $runs runs"
  fi
done
