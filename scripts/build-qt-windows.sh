#!/usr/bin/env bash
# Builds Qt 6.8.2 for 64-bit Windows (MinGW-w64, posix threads) from Debian's source packages,
# with a host build of the same sources for the tools a cross build runs (moc, rcc, qsb,
# qmlcachegen, qmltyperegistrar, ...): Debian 12's own Qt 6.4 tools cannot build a 6.8 target.
#
#   scripts/build-qt-windows.sh [CACHE_FOLDER]
#
# CACHE_FOLDER (default: $XDG_CACHE_HOME/vantrel-qt, else ~/.cache/vantrel-qt) receives
# 6.8.2/host and 6.8.2/win, the trees `cmake -DQT_HOST_PATH=... -DCMAKE_PREFIX_PATH=...` take,
# and the sources and build folders in 6.8.2/work. The sources are Debian's packages of the
# trixie suite, fetched with apt-get from the Debian archive this machine's own sources name
# (a deb-src entry made from them); nothing is downloaded from anywhere else. Prints a line
# per module as it starts and with its time when done. About an hour on 15 cores.
# Needs: cmake, ninja-build, g++, g++-mingw-w64-x86-64-posix, gcc-mingw-w64-x86-64-posix, xz-utils.
set -euo pipefail
cache=$(realpath -m "${1:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-qt}")
VER=6.8.2
out="$cache/$VER"
W="$out/work"
mkdir -p "$W"
cd "$W"
JOBS=${JOBS:-$(nproc)}
PKGS=("qt6-base=6.8.2+dfsg-9+deb13u2" "qt6-shadertools=6.8.2-3" "qt6-declarative=6.8.2+dfsg-7" "qt6-svg=6.8.2-3")

step_start=0
step() { step_start=$(date +%s); echo "build-qt-windows: $1 ..."; }
done_step() { echo "build-qt-windows: $1 done in $(( $(date +%s) - step_start )) s"; }

# 1. Sources: a deb-src entry for the trixie suite on the archive this machine already uses.
if [ ! -d qtbase-everywhere-src-$VER ]; then
  step "sources"
  mkdir -p apt/lists/partial apt/cache/archives/partial apt/parts
  uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  [ -n "$uri" ] || uri=$(awk '$1=="deb"{print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  [ -n "$uri" ] || { echo "build-qt-windows: no Debian archive in this machine's apt sources" >&2; exit 1; }
  printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" > apt/parts/src.sources
  O=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$W/apt/parts"
     -o Dir::State::Lists="$W/apt/lists" -o Dir::Cache="$W/apt/cache")
  apt-get "${O[@]}" update -qq
  for p in "${PKGS[@]}"; do apt-get "${O[@]}" source --download-only -qq "$p"; done
  for f in *_$VER*.orig.tar.xz; do tar xf "$f"; done
  done_step "sources"
fi

# 2. MinGW's uiautomationcoreapi.h names a parameter `new`, which C++ refuses; a corrected copy
#    goes ahead of the system header, for Qt's own build only.
mkdir -p overlay
sed 's/VARIANT old, VARIANT new)/VARIANT oldValue, VARIANT newValue)/' \
  /usr/share/mingw-w64/include/uiautomationcoreapi.h > overlay/uiautomationcoreapi.h
export CPATH="$W/overlay"

COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_GENERATE_SBOM=OFF)

# 3. The host tools, from the same sources.
H="$out/host"
if [ ! -f "$H/.done" ]; then
  step "host qtbase"
  cmake -S qtbase-everywhere-src-$VER -B hb-base "${COMMON[@]}" -DCMAKE_INSTALL_PREFIX="$H" \
    -DFEATURE_xcb=OFF -DFEATURE_xlib=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_widgets=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_libudev=OFF -DFEATURE_evdev=OFF \
    -DFEATURE_libinput=OFF -DFEATURE_eglfs=OFF -DFEATURE_linuxfb=OFF >/dev/null
  cmake --build hb-base -j "$JOBS" >/dev/null && cmake --install hb-base >/dev/null
  done_step "host qtbase"
  for m in qtshadertools qtdeclarative; do
    step "host $m"
    cmake -S $m-everywhere-src-$VER -B hb-$m "${COMMON[@]}" -DCMAKE_PREFIX_PATH="$H" \
      -DCMAKE_INSTALL_PREFIX="$H" >/dev/null
    cmake --build hb-$m -j "$JOBS" >/dev/null && cmake --install hb-$m >/dev/null
    done_step "host $m"
  done
  touch "$H/.done"
fi

# 4. Qt for Windows.
T="$out/win"
if [ ! -f "$T/.done" ]; then
  cat > mingw-qt.cmake <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $T)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
TC
  # The stack protector needs libssp; the rest is the toolchain's usual system libraries.
  WINLIBS="-l:libssp.a -lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
  CROSS=(-DCMAKE_TOOLCHAIN_FILE="$W/mingw-qt.cmake" -DQT_HOST_PATH="$H" -DCMAKE_INSTALL_PREFIX="$T"
    "-DCMAKE_CXX_STANDARD_LIBRARIES=$WINLIBS" "-DCMAKE_C_STANDARD_LIBRARIES=$WINLIBS")
  # tabletevent: Debian's source leaves out the tablet header the Windows plugin wants.
  # stack_clash_protection, intelcet: MinGW's GCC 12 stops with an internal compiler error.
  # accessibility: the Windows plugin's UI Automation code needs newer MinGW headers than Debian 12's.
  step "Windows qtbase"
  cmake -S qtbase-everywhere-src-$VER -B tb-base "${COMMON[@]}" "${CROSS[@]}" \
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_dbus=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_stack_clash_protection=OFF -DFEATURE_intelcet=OFF \
    -DFEATURE_accessibility=OFF >/dev/null
  cmake --build tb-base -j "$JOBS" >/dev/null && cmake --install tb-base >/dev/null
  done_step "Windows qtbase"
  for m in qtshadertools qtdeclarative qtsvg; do
    step "Windows $m"
    cmake -S $m-everywhere-src-$VER -B tb-$m "${COMMON[@]}" "${CROSS[@]}" -DCMAKE_PREFIX_PATH="$T" >/dev/null
    cmake --build tb-$m -j "$JOBS" >/dev/null && cmake --install tb-$m >/dev/null
    done_step "Windows $m"
  done
  touch "$T/.done"
fi
echo "build-qt-windows: Qt $VER for Windows in $T, its host tools in $H"
