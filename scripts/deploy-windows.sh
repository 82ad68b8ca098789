#!/usr/bin/env bash
# Lays out the Windows program as a folder a user can run: vantrel.exe with sesquin.exe beside
# it, the DLLs they load (Qt's and the MinGW runtime's, found by walking their imports), the
# Qt plugins the window uses, the QML modules the application imports, and the LICENSES folder.
#
#   scripts/deploy-windows.sh BUILD_DIR QT_WINDOWS_DIR QT_HOST_DIR [OUT_DIR]
#
# BUILD_DIR is the Windows build tree (build/win); OUT_DIR defaults to BUILD_DIR/vantrel. Files
# already in place and unchanged are left alone, so running it again is cheap. Prints the
# folder's size at the end.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 BUILD_DIR QT_WINDOWS_DIR QT_HOST_DIR [OUT_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
qt=$(realpath "$2")
host=$(realpath "$3")
out=$(realpath -m "${4:-$build/vantrel}")
objdump=x86_64-w64-mingw32-objdump
# The MinGW runtime DLLs the Qt DLLs and vantrel.exe link (one C++ runtime per process).
runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

mkdir -p "$out"
put() {  # put SOURCE DEST: copies when missing or different
  if ! cmp -s "$1" "$2"; then
    mkdir -p "$(dirname "$2")"
    cp -f "$1" "$2"
  fi
}

put "$build/app/vantrel.exe" "$out/vantrel.exe"
put "$build/converter/sesquin.exe" "$out/sesquin.exe"

# Plugins: the Windows platform, the widget style (the several-files picker is a Qt Widgets
# dialog), the image formats the window draws (SVG icons, PNG built in, JPEG and ICO), SVG
# icons and the TLS backend the web service is reached through (Schannel).
plugins=(platforms/qwindows.dll styles/qmodernwindowsstyle.dll imageformats/qsvg.dll
  imageformats/qjpeg.dll imageformats/qico.dll iconengines/qsvgicon.dll tls/qschannelbackend.dll
  networkinformation/qnetworklistmanager.dll)
for p in "${plugins[@]}"; do put "$qt/plugins/$p" "$out/plugins/$p"; done
printf '[Paths]\nPlugins = plugins\nQmlImports = qml\n' > "$out/qt.conf.new"
if cmp -s "$out/qt.conf.new" "$out/qt.conf"; then rm "$out/qt.conf.new"; else mv "$out/qt.conf.new" "$out/qt.conf"; fi

# QML modules: what the application's QML imports, as Qt's import scanner finds it (with the
# modules those import), less the Controls styles the application never selects: it draws
# with its own style over Basic.
scan=$("$host/libexec/qmlimportscanner" -rootPath "$root/app/qml/Sesquin" \
  -rootPath "$root/app/qml/VantrelStyle" -importPath "$qt/qml" -importPath "$build/app/qml")
modules=$(printf '%s' "$scan" | python3 -c '
import json, sys
qml = sys.argv[1]
unused = ("QtQuick.Controls.Fusion", "QtQuick.Controls.Material", "QtQuick.Controls.Imagine",
          "QtQuick.Controls.Universal", "QtQuick.Controls.FluentWinUI3", "QtQuick.Controls.Windows",
          "QtQuick.Controls.macOS", "QtQuick.Controls.iOS", "QtQuick.NativeStyle")
missing = []
for m in json.load(sys.stdin):
    if m.get("type") != "module":
        continue
    name = m["name"]
    if name in ("Sesquin", "VantrelStyle") or any(name == u or name.startswith(u + ".") for u in unused):
        continue
    path = m.get("path", "")
    if not path:
        missing.append(name)
        continue
    if not path.startswith(qml + "/"):
        continue
    print(path[len(qml) + 1:])
if missing:
    sys.exit("deploy-windows: QML modules not found in Qt for Windows: " + " ".join(missing))
' "$qt/qml")
rm -rf "$out/qml.new"
for m in $modules; do
  # A module's own files, not its submodules (each is listed on its own when imported).
  mkdir -p "$out/qml.new/$m"
  find "$qt/qml/$m" -maxdepth 1 -type f ! -name '*.debug' -exec cp {} "$out/qml.new/$m/" \;
  # Styles keep their QML in subfolders of their module folder (impl/ is a module of its own).
  for d in "$qt/qml/$m"/*/; do
    [ -d "$d" ] || continue
    [ -f "$d/qmldir" ] && continue
    cp -r "$d" "$out/qml.new/$m/"
  done
done
rm -rf "$out/qml"
mv "$out/qml.new" "$out/qml"

# DLLs: every import of the programs, plugins and QML plugins found in Qt for Windows or in
# the MinGW runtime, and theirs in turn. Windows' own DLLs are the system's.
declare -A seen=()
queue=("$out/vantrel.exe")
while IFS= read -r f; do queue+=("$f"); done < <(find "$out/plugins" "$out/qml" -name '*.dll')
while [ ${#queue[@]} -gt 0 ]; do
  f=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $("$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    [ -n "${seen[$dll]:-}" ] && continue
    seen[$dll]=1
    src=""
    for d in "$qt/bin" "${runtime_dirs[@]}"; do
      if [ -f "$d/$dll" ]; then src="$d/$dll"; break; fi
    done
    [ -n "$src" ] || continue
    put "$src" "$out/$dll"
    queue+=("$out/$dll")
  done
done

# The licences Help -> Legal lists.
if [ -d "$build/app/LICENSES" ]; then
  rm -rf "$out/LICENSES"
  cp -r "$build/app/LICENSES" "$out/LICENSES"
fi

echo "deploy-windows: $out ($(du -sh "$out" | cut -f1), $(find "$out" -type f | wc -l) files)"
