#!/usr/bin/env bash
# Runs the application's Windows test programs under Wine: each beside the Qt DLLs of the
# deployed folder (with Qt's test library and the offscreen platform added), in a Wine prefix
# of its own, with its own HOME, TMPDIR and XDG_RUNTIME_DIR. Every program must pass.
#
#   scripts/windows-app-tests.sh DEPLOYED_FOLDER QT_WINDOWS_DIR WORK_FOLDER TEST_EXE...
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 DEPLOYED_FOLDER QT_WINDOWS_DIR WORK_FOLDER TEST_EXE..." >&2
  exit 2
fi
deployed=$(realpath "$1")
qt=$(realpath "$2")
mkdir -p "$3"
work=$(realpath "$3")
shift 3

wine_tag=windows-app-tests
. "$(dirname "$0")/windows-wine-lib.sh"
wine_find

# The test folder: the deployed program's DLLs, plugins and QML modules (linked, not copied),
# Qt's test library and the offscreen platform, and the test programs.
bin="$work/bin"
rm -rf "$bin"
mkdir -p "$bin/plugins/platforms"
cp -al "$deployed/." "$bin/"
cp "$qt/bin/Qt6Test.dll" "$bin/"
cp "$qt/plugins/platforms/qoffscreen.dll" "$bin/plugins/platforms/"
for t in "$@"; do cp "$t" "$bin/"; done

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$work/wineprefix"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine_cmd" wineboot -i >/dev/null 2>&1 || true
  "$wineserver_cmd" -w || true
fi

# The update signature test's keys and signed text, made with openssl here: Linux's openssl
# cannot be started from a Windows program. The text is the one the test builds from its
# release (app/tests/update_signature_test.cpp), which it checks against this file.
command -v openssl >/dev/null || { echo "windows-app-tests: openssl is not installed" >&2; exit 1; }
sigs="$work/signatures"
rm -rf "$sigs"
mkdir -p "$sigs"
for k in key stranger; do
  openssl ecparam -name prime256v1 -genkey -noout -out "$sigs/$k.pem"
done
openssl ec -in "$sigs/key.pem" -pubout -outform DER -out "$sigs/public.der" 2>/dev/null
openssl ec -in "$sigs/stranger.pem" -pubout -outform DER -out "$sigs/stranger.der" 2>/dev/null
printf 'vantrel update v1\nversion 1.0.3\nplatform windows-x64\nsize 4096\nsha256 %s\npaid no\nterms 1.1 %s\n' \
  "$(printf 'ab%.0s' $(seq 32))" "$(printf 'cd%.0s' $(seq 32))" > "$sigs/text"
openssl dgst -sha256 -sign "$sigs/key.pem" -out "$sigs/text.sig" "$sigs/text"
# Wine shows the machine's root as drive Z:.
export VANTREL_TEST_SIGNATURES="Z:$sigs"

failed=0
for t in "$@"; do
  name=$(basename "$t")
  home="$work/home/${name%.exe}"
  rm -rf "$home"
  mkdir -p "$home/home" "$home/tmp" "$home/run"
  log="$work/${name%.exe}.log"
  if HOME="$home/home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" \
     timeout 600 "$wine_cmd" "$bin/$name" --gtest_brief=1 >"$log" 2>&1; then
    # Wine's console ends lines with CR LF.
    text=$(tr -d '\r' < "$log")
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' <<<"$text")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}[.,].*/\1/p' <<<"$text" | head -n 1)
    echo "  ok    $name (${passed:-0} passed${skipped:+, $skipped skipped})"
    # A skipped test says why on the line after its "Skipped".
    sed -n '/: Skipped$/{n;s/^/        skipped: /p}' <<<"$text"
  else
    failed=$((failed + 1))
    echo "  FAIL  $name"
    sed -n '/\[  FAILED  \]\|Failure\|error\|Expected\|Which is\|Value of/p' "$log" | head -40 | sed 's/^/        /'
  fi
  # The program's TMPDIR holds the socket of a wineserver of its own: it and the services it
  # started are ended here, since a wineserver reached through another TMPDIR does not see them.
  HOME="$home/home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" "$wineserver_cmd" -k 2>/dev/null || true
done
"$wineserver_cmd" -k 2>/dev/null || true
[ "$failed" -eq 0 ] || { echo "windows-app-tests: $failed program(s) failed"; exit 1; }
echo "windows-app-tests: all $# programs passed"
