#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Safe to run again.
set -euo pipefail

# The outside REAPER project parser the second-opinion test runs: the npm package rppp at a
# pinned version, installed into build/rppp (never globally). Runs first: the Debian
# step below ends the script early when nothing is missing. Node.js comes from Debian only
# when no node/npm is on the PATH already (Debian's packages conflict with other installs).
rppp_version=0.4.0
rppp_dir="$(cd "$(dirname "$0")/.." && pwd)/build/rppp"
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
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

# Every QML module the interface imports, and those Qt's own file and folder dialogs import
# (Qt.labs.folderlistmodel), and Qt.labs.platform for the dialog that takes several files;
# xdotool drives the real-window picker test.
packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  zlib1g-dev
  g++-mingw-w64-x86-64-posix wine64 wine
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-settings
  qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
  dbus-daemon xvfb xauth xdotool libssl-dev openssl python3 woff2 libgl1-mesa-dri imagemagick
  time valgrind
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
