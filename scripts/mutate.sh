#!/usr/bin/env bash
# Measures the tests by mutation: applies each fault of scripts/mutations.txt to the source, one
# at a time, rebuilds a Release tree incrementally, runs the whole test suite of the program the
# fault is in (the converter's for converter/, the application's and its core's for app/), and
# records whether a test caught it. The source file is always put back, also when the run is
# interrupted.
#
#   bash scripts/mutate.sh [--only ID,ID...] [--program converter|app] [--file MUTATIONS]
#                          [--baseline] [--keep-going]
#
# --only/--program pick mutations; --baseline runs the unmutated suites again first (they also
# run when no record of them exists): a test that fails without any mutation is left out of the
# mutated runs, so it cannot count as a catch. Each mutated run stops at its first failing test
# (ctest --stop-on-failure) unless --keep-going is given.
#
# Environment: MUT_BUILD (default build/mut), MUT_JOBS (5), MUT_TIMEOUT (seconds per test, 600),
# MUT_APP_EXCLUDE (ctest -E for the application's suite; default: the real-window tests under
# Xvfb and the kill test, which the release stage of scripts/run-tests.sh runs; empty runs all).
# Results: $MUT_BUILD/mutation-results.tsv (id, program, caught|missed|no-build, seconds, the
# tests that failed) and a summary per program at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${MUT_BUILD:-build/mut}
jobs=${MUT_JOBS:-5}
timeout=${MUT_TIMEOUT:-600}
app_exclude=${MUT_APP_EXCLUDE-'^vantrel_(.*_window_test|run_kills_test)$'}
list=scripts/mutations.txt
only=""
program=""
baseline=0
stop=(--stop-on-failure)
while [ $# -gt 0 ]; do
  case "$1" in
    --only) only=",$2,"; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --file) list=$2; shift 2 ;;
    --baseline) baseline=1; shift ;;
    --keep-going) stop=(); shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
helper=(python3 scripts/mutations.py)
"${helper[@]}" check "$list" || exit 1

export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

# The mutated file's own text, kept aside until it is put back.
saved=$(mktemp -d)
current=""
restore() {
  if [ -n "$current" ] && [ -f "$saved/original" ]; then
    cp "$saved/original" "$current"
    current=""
  fi
}
finish() {
  restore
  rm -rf "$saved"
}
trap finish EXIT
trap 'restore; exit 130' INT TERM

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSESQUIN_SHARED_CORE=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null || exit 1
fi

# A program's suite in parts, each "targets=test folder": the targets are built before the
# folder's tests run. The converter's folder; for the application its core's (with the
# converter, which its tests run, so a converter put back is rebuilt) and then its own, which is
# built only when the core's tests have not already caught the fault.
suite_parts() {
  case "$1" in
    converter) echo "converter/all=$build/converter" ;;
    app) echo "converter/all,app/core/all=$build/app/core app/all=$build/app" ;;
  esac
}

build_targets() {
  local targets
  IFS=, read -ra targets <<<"$1"
  cmake --build "$build" -j "$jobs" --target "${targets[@]}" </dev/null \
    >"$build/mutation-build.log" 2>&1
}

# Builds and runs a program's suite; prints the names of the tests that failed, or "!no-build"
# when a part does not build. $2: ctest -E of tests to leave out; the rest: ctest options.
run_suite() {
  local prog=$1 exclude=$2
  shift 2
  local extra=() part dir a stopping=0
  for a in "$@"; do [ "$a" = --stop-on-failure ] && stopping=1; done
  [ "$prog" = app ] && [ -n "$app_exclude" ] && exclude="${exclude:+$exclude|}$app_exclude"
  [ -n "$exclude" ] && extra=(-E "$exclude")
  for part in $(suite_parts "$prog"); do
    dir=${part#*=}
    build_targets "${part%%=*}" || { echo "!no-build"; return; }
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    ctest --test-dir "$dir" -j "$jobs" --timeout "$timeout" "${extra[@]}" "$@" \
      </dev/null >"$build/mutation-ctest-$(basename "$dir").log" 2>&1
    if [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
      sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log"
      # The suite has already caught the fault: the next part need not build or run.
      [ "$stopping" = 1 ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] && return
    fi
  done
}

# ctest -E matching exactly the names listed in a file.
exact_names() {
  [ -s "$1" ] || return 0
  python3 -c 'import re,sys; print("|".join("^" + re.escape(l.strip()) + "$" for l in open(sys.argv[1]) if l.strip()))' "$1"
}

for prog in converter app; do
  [ -n "$program" ] && [ "$program" != "$prog" ] && continue
  record="$build/mutation-baseline-$prog.txt"
  if [ "$baseline" = 1 ] || [ ! -f "$record" ]; then
    start=$(date +%s)
    run_suite "$prog" "" >"$record"
    if grep -q '^!no-build$' "$record"; then
      rm -f "$record"
      echo "the unmutated tree does not build: $build/mutation-build.log" >&2
      exit 1
    fi
    echo "$prog suite unmutated: $(( $(date +%s) - start )) s, $(wc -l <"$record") failing test(s)"
    sed 's/^/  fails unmutated (left out): /' "$record"
  fi
done

results="$build/mutation-results.tsv"
: >"$results"
while IFS=$'\t' read -r id prog file; do
  [ -n "$only" ] && [[ "$only" != *",$id,"* ]] && continue
  [ -n "$program" ] && [ "$program" != "$prog" ] && continue
  start=$(date +%s)
  cp "$file" "$saved/original"
  current=$file
  "${helper[@]}" apply "$id" "$list" >/dev/null || { restore; continue; }
  failed=$(run_suite "$prog" "$(exact_names "$build/mutation-baseline-$prog.txt")" "${stop[@]}" |
           tr '\n' ' ')
  if [[ "$failed" == *'!no-build'* ]]; then
    verdict=no-build
    failed=""
  elif [ -n "$failed" ]; then
    verdict=caught
  else
    verdict=missed
  fi
  restore
  seconds=$(( $(date +%s) - start ))
  printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$prog" "$verdict" "$seconds" "$failed" >>"$results"
  printf '%-4s %-9s %-8s %4ss  %s\n' "$id" "$prog" "$verdict" "$seconds" \
    "$("${helper[@]}" field "$id" what "$list")"
done < <("${helper[@]}" list "$list")

# The tree back as it was, built: the next run starts from the unmutated programs.
build_targets converter/all,app/core/all,app/all || echo "the restored tree did not build: $build/mutation-build.log" >&2
[ -z "$(git status --porcelain --untracked-files=no -- converter app)" ] ||
  echo "warning: converter/ or app/ differ from the last commit (changes of your own?)" >&2

echo
for prog in converter app; do
  total=$(awk -F'\t' -v p="$prog" '$2 == p && $3 != "no-build"' "$results" | wc -l)
  caught=$(awk -F'\t' -v p="$prog" '$2 == p && $3 == "caught"' "$results" | wc -l)
  [ "$total" -gt 0 ] && echo "$prog: $caught of $total caught"
done
awk -F'\t' '$3 == "missed" { print "missed: " $1 }' "$results"
awk -F'\t' '$3 == "no-build" { print "did not build (not counted): " $1 }' "$results"
