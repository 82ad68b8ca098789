#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# runs the application's QML and real-window tests again in a Release build, cross-builds the
# Windows program and runs its end-to-end checks under Wine, then runs each fuzz target for a
# bounded time. Any failure or sanitizer finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Free disk space at the start, for the record when a build runs out of it.
df -h . | tail -n 1

# The test build keeps line tables only (enough for sanitizer reports) and links the converter
# core as one shared library, so the build stays small on disk.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DCMAKE_C_FLAGS_DEBUG="-g1" -DSESQUIN_SANITIZE=ON -DSESQUIN_SHARED_CORE=ON
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The application's tests draw offscreen, with the software scene graph.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
# The sample sessions are read in place: no test may write beside them.
corpus=${SESQUIN_SHARED:-$(pwd)/../shared}/corpus
corpus_before=$(ls -la "$corpus")
# The test programs run side by side, and a test fails the run the first time it fails: each
# test waits for the state it checks, never for a time, so a busy machine changes nothing.
ctest --test-dir build/test --output-on-failure -j "$jobs"

# The application's QML and real-window tests again in an optimised build, where runs, timers
# and animations go at full speed: each test decides for itself when a timed rule runs out and
# waits for the state it checks, so the answer must be the same. With them the converter's
# platform tests, whose allocator settings only the C library's own allocator (not the
# sanitizers') takes. Only what those tests run is built.
release_targets=(vantrel sesquin make_demo_session make_large_session platform_test)
for area in app/qml/tests/*/; do
  release_targets+=("vantrel_qml_$(basename "$area")_test")
done
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSESQUIN_SHARED_CORE=ON "${launcher[@]}"
cmake --build build/release -j "$jobs" --target "${release_targets[@]}"
ctest --test-dir build/release --output-on-failure -j "$jobs" \
  -R '^(vantrel_(qml_.*|.*_window)_test|Platform\..*)$'
# A start with a 100 MB history (a million short records) stays within twice the file's cap
# (512 MB) at its peak, with every record read; some 10 s.
python3 scripts/history-memory.py build/release/app/vantrel --mb 100 --limit-mb 512
if [ "$(ls -la "$corpus")" != "$corpus_before" ]; then
  echo "a test wrote into $corpus:"
  diff <(echo "$corpus_before") <(ls -la "$corpus") || true
  exit 1
fi

# Screenshots of the shared controls and menus in real windows, kept under build/shots/ for
# review; a drawing failure fails the run.
if command -v xvfb-run >/dev/null 2>&1; then
  bash scripts/ui-shots.sh build/test
fi

# The Windows programs: cross-built with MinGW-w64 against Qt for Windows (unpacked or built by
# the install step), sesquin.exe static with its manifest and vantrel.exe beside the Qt DLLs.
# sesquin.exe runs under Wine beside the Linux build on the same command lines and is compared;
# the core library's and the application's Windows test programs run under Wine; the deployed
# vantrel.exe walks the main road in a real X window under Wine, beside the Linux program.
windows_start=$(date +%s)
qt_windows=${VANTREL_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-qt}/6.8.2
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$qt_windows/win" -DQT_HOST_PATH="$qt_windows/host" "${launcher[@]}"
cmake --build build/win -j "$jobs"
bash scripts/deploy-windows.sh build/win "$qt_windows/win" "$qt_windows/host"
bash scripts/windows-e2e.sh build/test/converter/sesquin build/win/converter/sesquin.exe build/win/e2e \
  build/win/app/core/vadodo_*_test.exe
bash scripts/windows-app-tests.sh build/win/vantrel "$qt_windows/win" build/win/app-tests \
  build/win/app/vantrel_*_test.exe
bash scripts/windows-app-e2e.sh build/win/vantrel build/release/app/vantrel \
  build/release/converter/tests/make_demo_session build/win/app-e2e build/shots/windows \
  build/win/app/vantrel_window_flash_check.exe
bash scripts/windows-app-promises.sh build/win/vantrel build/release/converter/tests/make_demo_session build/release/converter/tests/make_large_session build/win/app/vantrel_end_session.exe \
  build/win/app/vantrel_explorer_stand_in.exe build/win/app-promises build/shots/windows
echo "windows stage: $(( $(date +%s) - windows_start )) s"

# Fuzz targets: clang with libFuzzer, each run for FUZZ_SECONDS seeded with the sample sessions
# and the seeds in converter/fuzz/seeds (long runs of one byte, densest block headers).
fuzz_seconds=${FUZZ_SECONDS:-60}
if ls converter/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSESQUIN_FUZZ=ON -DBUILD_TESTING=OFF
  cmake --build build/fuzz -j "$jobs"
  shared=${SESQUIN_SHARED:-$(pwd)/../shared}
  for target in build/fuzz/converter/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    work=$(mktemp -d)
    cp "$shared"/corpus/*.pt* "$work"/ 2>/dev/null || true
    cp converter/fuzz/seeds/* "$work"/ 2>/dev/null || true
    echo "fuzzing $(basename "$target") for ${fuzz_seconds}s"
    "$target" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work"
    rm -rf "$work"
  done
fi
echo "all tests passed"
