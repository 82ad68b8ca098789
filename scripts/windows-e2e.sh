#!/usr/bin/env bash
# End-to-end checks of the Windows build of sesquin, run under Wine beside the Linux build.
#
#   scripts/windows-e2e.sh LINUX_SESQUIN WINDOWS_SESQUIN_EXE WORK_FOLDER [TEST_EXE...]
#
# Every case runs both programs with the same arguments, in the same folder, with standard
# input empty, and compares exit code, standard output, standard error and every file the run
# left in that folder, byte for byte. Two differences are forgiven, both made by the platform
# rather than by the program's text:
#   - console streams: the Windows C runtime writes "\n" to a text-mode stream as "\r\n";
#   - paths: on a line that differs, "\" and "/" count as one character, and Wine's drive "Z:"
#     in front of a path counts as the root it maps ("Z:\work" is "/work").
# Written files get only the path rule: a project or report line ending "\r\n" on Windows
# fails.
#
# Each TEST_EXE (a GoogleTest program of the Windows build) then runs under the same Wine and
# must pass.
#
# The sample sessions come from $SESQUIN_SHARED/corpus (default: ../shared beside the checkout).
# Wine runs quietly in a private prefix under WORK_FOLDER, created on the first run.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 LINUX_SESQUIN WINDOWS_SESQUIN_EXE WORK_FOLDER [TEST_EXE...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
linux_exe=$(realpath "$1")
windows_exe=$(realpath "$2")
mkdir -p "$3"
work=$(realpath "$3")
shift 3
test_exes=()
for t in "$@"; do test_exes+=("$(realpath "$t")"); done
shared=${SESQUIN_SHARED:-$root/../shared}
corpus=$(realpath "$shared/corpus")
run_seconds=${WINE_E2E_SECONDS:-120}

export WINEDEBUG=-all
export WINEPREFIX="$work/wineprefix"
export WINEDLLOVERRIDES="mscoree=;mshtml="  # no .NET or Gecko installers in a fresh prefix
# Wine turns the Unix command line into Windows text by the locale's character set.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# Debian's wine64 package keeps the loader and the server under /usr/lib/wine.
wine_cmd=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1 || true)
wineserver_cmd=$(command -v /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver wineserver | head -n 1 || true)
if [ -z "$wine_cmd" ] || [ -z "$wineserver_cmd" ]; then
  echo "windows-e2e: wine is not installed" >&2
  exit 1
fi

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "  ok    $1"; }
fail() {
  failed=$((failed + 1))
  echo "  FAIL  $1: $2"
}

# ---- the executable itself ------------------------------------------------------------------
# Only Windows' own DLLs may be imported: the C and C++ runtimes are linked in.
imports=$(x86_64-w64-mingw32-objdump -p "$windows_exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
foreign=$(printf '%s\n' "$imports" |
  grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-.*|user32|advapi32|shell32|ole32|ws2_32|bcrypt|ntdll)\.dll$' || true)
if [ -z "$foreign" ]; then pass "static: imports only system DLLs ($(echo $imports))"
else fail "static" "imports $(echo $foreign)"; fi

if grep -aq '<activeCodePage[^>]*>UTF-8</activeCodePage>' "$windows_exe" &&
   grep -aq 'level="asInvoker"' "$windows_exe"; then
  pass "manifest: UTF-8 process code page, asInvoker"
else
  fail "manifest" "no embedded manifest with activeCodePage UTF-8"
fi

# ---- Wine -----------------------------------------------------------------------------------
rm -rf "$work/bin" "$work/home" "$work/case" "$work/results"
mkdir -p "$work/bin" "$work/home" "$work/results"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-e2e: creating the Wine prefix"
  timeout 180 "$wine_cmd" wineboot -i >/dev/null 2>&1 || { echo "windows-e2e: wineboot failed" >&2; exit 1; }
  "$wineserver_cmd" -w >/dev/null 2>&1 || true
  # A new prefix holds a full copy of every Wine DLL (some 600 MB); each copy that is byte
  # for byte Wine's own file becomes a link to it, so the prefix costs little disk.
  for dir in x86_64-windows:system32 i386-windows:syswow64; do
    src=$(dirname "$(realpath "$wine_cmd")")/../x86_64-linux-gnu/wine/${dir%%:*}
    [ -d "$src" ] || src=/usr/lib/x86_64-linux-gnu/wine/${dir%%:*}
    dst="$WINEPREFIX/drive_c/windows/${dir##*:}"
    [ -d "$src" ] && [ -d "$dst" ] || continue
    for f in "$dst"/*; do
      b=${f##*/}
      if [ -f "$f" ] && [ ! -L "$f" ] && [ -f "$src/$b" ] && cmp -s "$f" "$src/$b"; then
        ln -sf "$(realpath "$src/$b")" "$f"
      fi
    done
  done
fi
# One wine server for all the runs; stopped when the script ends.
"$wineserver_cmd" -p >/dev/null 2>&1 || true
trap '"$wineserver_cmd" -k >/dev/null 2>&1 || true' EXIT

# Both programs live in one folder, so "beside the program" is the same place for both.
cp "$linux_exe" "$work/bin/sesquin"
cp "$windows_exe" "$work/bin/sesquin.exe"

# The case folder: the sample sessions under "sessions/", an empty "out/" for the projects.
case_dir="$work/case"
prepare_case() {
  rm -rf "$case_dir"
  mkdir -p "$case_dir/out" "$case_dir/uni"
  ln -s "$corpus" "$case_dir/sessions"
  # A session whose path is not ASCII.
  cp "$corpus/TestPTX.ptx" "$case_dir/uni/Séance Ω.ptx"
}

# run_side SIDE NAME ARGS...: one run, its streams, exit code and the files left in the folder.
run_side() {
  local side=$1 name=$2
  shift 2
  local res="$work/results/$name/$side"
  mkdir -p "$res"
  prepare_case
  local rc=0
  if [ "$side" = linux ]; then
    (cd "$case_dir" && env -u APPDATA HOME="$work/home" \
      timeout "$run_seconds" "$work/bin/sesquin" "$@" </dev/null >"$res/stdout" 2>"$res/stderr") ||
      rc=$?
  else
    (cd "$case_dir" && timeout "$run_seconds" "$wine_cmd" "$work/bin/sesquin.exe" "$@" \
      </dev/null >"$res/stdout" 2>"$res/stderr") || rc=$?
    sed -i 's/\r$//' "$res/stdout" "$res/stderr"
  fi
  echo "$rc" >"$res/rc"
  mkdir -p "$res/files"
  (cd "$case_dir" && find . -path ./sessions -prune -o -type f -print | LC_ALL=C sort) >"$res/list"
  (cd "$case_dir" && tar -cf - --exclude=./sessions .) | tar -xf - -C "$res/files"
}

# same_text LINUX_FILE WINDOWS_FILE: equal bytes, or equal line by line where a differing line
# differs only in path separators (and Wine's "Z:" drive).
same_text() {
  cmp -s "$1" "$2" && return 0
  [ "$(tail -c1 "$1" | od -An -tx1)" = "$(tail -c1 "$2" | od -An -tx1)" ] || return 1
  LC_ALL=C awk -v L="$1" -v W="$2" 'BEGIN {
    while ((r = (getline x < L)) > 0) {
      if ((getline y < W) <= 0) exit 1
      if (x == y) continue
      gsub(/\\/, "/", x); gsub(/\\/, "/", y); gsub(/Z:\//, "/", y)
      if (x != y) exit 1
    }
    if ((getline y < W) > 0) exit 1
    exit 0
  }'
}

show_diff() {
  diff -a "$1" "$2" | head -n 12 | sed 's/^/        /' || true
}

# compare NAME: the Linux and Windows results of one case.
compare() {
  local name=$1 l="$work/results/$1/linux" w="$work/results/$1/windows" why=""
  [ "$(cat "$l/rc")" = "$(cat "$w/rc")" ] || why="exit code $(cat "$l/rc") on Linux, $(cat "$w/rc") on Windows"
  if [ -z "$why" ] && ! same_text "$l/stdout" "$w/stdout"; then why="standard output differs"; show_diff "$l/stdout" "$w/stdout"; fi
  if [ -z "$why" ] && ! same_text "$l/stderr" "$w/stderr"; then why="standard error differs"; show_diff "$l/stderr" "$w/stderr"; fi
  if [ -z "$why" ] && ! cmp -s "$l/list" "$w/list"; then why="the runs left different files"; show_diff "$l/list" "$w/list"; fi
  if [ -z "$why" ]; then
    while IFS= read -r f; do
      if ! same_text "$l/files/$f" "$w/files/$f"; then
        why="$f differs"
        show_diff "$l/files/$f" "$w/files/$f"
        break
      fi
    done <"$l/list"
  fi
  local detail
  detail="exit $(cat "$l/rc"), $(wc -l <"$l/list") files"
  if [ -z "$why" ]; then pass "$name ($detail)"; else fail "$name" "$why"; fi
}

# both NAME ARGS...: the same run on both builds, compared.
both() {
  local name=$1
  shift
  run_side linux "$name" "$@"
  run_side windows "$name" "$@"
  compare "$name"
}

echo "windows-e2e: $(basename "$windows_exe") under $("$wine_cmd" --version 2>/dev/null || echo wine)"

# Help and version: no pause, even though the Windows build pauses by default.
both help --help
both help-short -h
both version --version

# Refusals.
both no-session --no-pause
both unknown-option --no-pause --no-such-option
both missing-value --no-pause sessions/TestPTX.ptx -o
both missing-file --no-pause sessions/NoSuchSession.ptx
# The command line reaches the program as UTF-8 and comes back out unchanged.
both unknown-option-utf8 --no-pause --Séance-Ω

# The Windows build holds the console open by default, the Linux build does not.
run_side linux pause-default
run_side windows pause-default
l="$work/results/pause-default/linux"
w="$work/results/pause-default/windows"
{ cat "$l/stdout"; printf '\n  Press Enter to close.\n'; } >"$l/stdout.paused"
if [ "$(cat "$l/rc")" = "$(cat "$w/rc")" ] && cmp -s "$l/stdout.paused" "$w/stdout" &&
   ! grep -q 'Press Enter' "$l/stdout"; then
  pass "pause-default (Windows pauses, Linux does not)"
else
  fail "pause-default" "Windows output is not the Linux output followed by the pause"
  show_diff "$l/stdout.paused" "$w/stdout"
fi

# Every sample session: a check run and a real run into out/, with the report.
for session in "$corpus"/*.pt*; do
  base=$(basename "$session")
  stem=${base%.*}
  both "check $base" --no-pause --check "sessions/$base"
  both "convert $base" --no-pause "sessions/$base" -o "out/$stem.rpp" --report \
    --usage-json "out/$stem-usage.json"
done

# A path that is not ASCII, quoted as one word and split into two as a drop can deliver it.
both "check Séance Ω.ptx" --no-pause --check "uni/Séance Ω.ptx"
both "convert Séance Ω.ptx" --no-pause "uni/Séance Ω.ptx" -o "out/Séance Ω.rpp" --report \
  --usage-json "out/Séance Ω-usage.json"
both "convert Séance Ω.ptx (two words)" --no-pause "uni/Séance" "Ω.ptx" -o "out/Séance Ω.rpp"

# --within: the project's folder held by handle below the folder named, the same bytes as a run
# without it; a level that is missing, a file, or a folder not inside it refused in the same
# words. (Wine plants no reparse point, so the link refusal is the Linux tests' alone.)
both "within, the folder itself" --no-pause sessions/TestPTX.ptx -o out/W.rpp --within out --report
both "within, a level below" --no-pause sessions/TestPTX.ptx -o ./uni/W.rpp --within . --report
both "within, a missing level" --no-pause sessions/TestPTX.ptx -o out/none/W.rpp --within out --report
both "within, a file for a level" --no-pause sessions/TestPTX.ptx -o "uni/Séance Ω.ptx/W.rpp" --within uni
both "within, not inside it" --no-pause sessions/TestPTX.ptx -o out/W.rpp --within uni

rm -rf "$case_dir"

# The Windows build's GoogleTest programs, each in a fresh folder of its own.
for t in "${test_exes[@]}"; do
  name=$(basename "$t" .exe)
  dir="$work/results/$name"
  rm -rf "$dir" && mkdir -p "$dir/cwd"
  rc=0
  (cd "$dir/cwd" && timeout "$run_seconds" "$wine_cmd" "$t" </dev/null >"$dir/output" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ]; then
    pass "$name ($(grep -a -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$dir/output" || echo ran))"
  else
    fail "$name" "exit $rc"
    tail -n 30 "$dir/output" | sed 's/^/        /'
  fi
done

echo "windows-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
