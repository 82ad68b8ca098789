#!/usr/bin/env bash
# Times the converter on the large built session (200 tracks of 300 clips each) and prints three
# figures: the instructions of one run (valgrind's callgrind, steady on a busy machine), the peak
# resident memory (/usr/bin/time -v) and the median wall time of several runs.
#
#   scripts/bench-converter.sh [runs]        (default 7 runs for the wall time)
#
# Uses the Release build in build/release, configuring and building the converter there first
# (through ccache when it is installed). BUILD_DIR picks another build folder.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
runs="${1:-7}"

if [ ! -x /usr/bin/time ] || ! command -v valgrind >/dev/null 2>&1; then
  bash "$root/scripts/install-deps.sh"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j 8 --target sesquin make_large_session >/dev/null

sesquin="$build/converter/sesquin"
session_dir="$root/build/large"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/converter/tests/make_large_session" "$session_dir" >/dev/null
session="$session_dir/Large.ptx"
convert=("$sesquin" --no-pause "$session" -o "$work/Large.rpp" --report)

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "${convert[@]}" \
  >/dev/null 2>"$work/callgrind.txt"
instructions="$(sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' "$work/callgrind.txt" | tr -d ,)"

/usr/bin/time -v "${convert[@]}" >/dev/null 2>"$work/time.txt"
peak_kib="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt")"

walls=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "${convert[@]}" >/dev/null
  end=$(date +%s%N)
  walls+=($(( (end - start) / 1000000 )))
done
median_ms="$(printf '%s\n' "${walls[@]}" | sort -n | awk '{a[NR]=$1} END {
  if (NR % 2) print a[(NR + 1) / 2]; else print int((a[NR / 2] + a[NR / 2 + 1]) / 2) }')"

echo "large session: $(stat -c %s "$session") bytes, project $(stat -c %s "$work/Large.rpp") bytes"
awk -v n="$instructions" 'BEGIN { printf "instructions: %.3f G (callgrind)\n", n / 1e9 }'
awk -v k="$peak_kib" 'BEGIN { printf "peak resident: %.1f MiB\n", k / 1024 }'
echo "wall: median $median_ms ms of $runs runs"
