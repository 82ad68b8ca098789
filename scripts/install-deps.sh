#!/usr/bin/env bash
# Installs the Debian 12 packages this tree needs. Safe to run again.
#   scripts/install-deps.sh run    what building and running sesquin and vantrel needs
#   scripts/install-deps.sh        that and everything the tests and the Windows cross-build need,
#                                  Qt for Windows among them (see the end of this file)
set -euo pipefail
what=${1:-all}
case "$what" in
  run | all) ;;
  -h | --help)
    sed -n '2,4s/^# \{0,1\}//p' "$0"
    exit 0 ;;
  *)
    echo "install-deps: unknown choice \"$what\" (run, or nothing for all)" >&2
    exit 2 ;;
esac

# Building and running: the compiler and build tools, Qt 6 with every QML module the interface
# imports and those Qt's own file and folder dialogs import (Qt.labs.folderlistmodel, and
# Qt.labs.platform for the dialog that takes several files), OpenSSL's libcrypto for the
# update signature check, and fontconfig, whose font setup the start reads ahead.
run_packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qt6-shadertools-dev qml6-module-qt-labs-settings
  qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
  libssl-dev libfontconfig-dev
)
# The tests: GoogleTest and Qt's QML test module; clang with its runtime for the fuzz targets;
# zlib as an outside codec; an X server, xdotool and ImageMagick for the tests and pictures in
# real windows (with the session bus and Mesa's OpenGL driver); openssl and python3 for the
# local HTTPS test service; woff2 to unpack a brand font; time and valgrind for the timings;
# MinGW-w64 and Wine to cross-build the Windows converter and run it.
test_packages=(
  libgtest-dev libgmock-dev qml6-module-qttest
  clang libclang-rt-14-dev
  zlib1g-dev
  g++-mingw-w64-x86-64-posix wine64 wine xz-utils
  dbus-daemon xvfb xauth xdotool openssl python3 woff2 libgl1-mesa-dri imagemagick
  time valgrind
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The outside REAPER project parser the second-opinion test runs: the npm package rppp at a
# pinned version, installed into build/rppp (never globally). Node.js comes from Debian only
# when no node/npm is on the PATH already (Debian's packages conflict with other installs).
if [ "$what" = all ]; then
  rppp_version=0.4.0
  rppp_dir="$(cd "$(dirname "$0")/.." && pwd)/build/rppp"
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      nodejs npm >/dev/null
  fi
  if [ "$(cat "$rppp_dir/node_modules/rppp/package.json" 2>/dev/null |
        sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p')" != "$rppp_version" ]; then
    mkdir -p "$rppp_dir"
    npm install --prefix "$rppp_dir" --no-save --no-audit --no-fund --loglevel=error \
      "rppp@$rppp_version" >/dev/null
  fi
fi

# Qt for Windows, for the Windows build of vantrel: the archives in ../shared/qt-windows
# (or $SESQUIN_SHARED/qt-windows) unpacked when their checksums match, otherwise built from
# Debian's sources by scripts/build-qt-windows.sh (about an hour). Both go to the cache folder
# outside the checkout that the test command reads ($VANTREL_QT_WINDOWS, by default
# ~/.cache/vantrel-qt); a tree already there is kept.
qt_windows() {
  local root shared cache tree
  root=$(cd "$(dirname "$0")/.." && pwd)
  shared=${SESQUIN_SHARED:-$root/../shared}/qt-windows
  cache=${VANTREL_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-qt}
  tree="$cache/6.8.2"
  if [ -f "$tree/win/.done" ] && [ -f "$tree/host/.done" ]; then return 0; fi
  if [ -f "$shared/SHA256SUMS" ] && (cd "$shared" && sha256sum --quiet -c SHA256SUMS); then
    echo "install-deps: unpacking Qt for Windows from $shared"
    rm -rf "$tree/win" "$tree/host"
    mkdir -p "$tree"
    tar -xJf "$shared/qt-6.8.2-win-mingw64.tar.xz" -C "$tree"
    tar -xJf "$shared/qt-6.8.2-host-linux.tar.xz" -C "$tree"
    touch "$tree/win/.done" "$tree/host/.done"
  else
    echo "install-deps: no usable Qt for Windows in $shared; building it from Debian's sources"
    bash "$root/scripts/build-qt-windows.sh" "$cache"
  fi
}

packages=("${run_packages[@]}")
[ "$what" = all ] && packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
[ "$what" = all ] && qt_windows
exit 0
