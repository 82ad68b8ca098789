#!/usr/bin/env python3
"""The application's layers checked against its include graph.

Each folder of app/ built as a layer (its include root under <build>/app/layers/<folder>) may
include exactly the folders its own files include, and what those folders' headers include in
turn. For every pair of layers a probe file including one header of the second is compiled with
the first layer's own compile command (from compile_commands.json, preprocessed only): it must
build when the include graph allows it and fail when it does not. A link line wider than the includes, or an
include root that shows more than its folder, makes a probe build that should not.

usage: layer-probes.py BUILD_DIR [SOURCE_DIR] [--list]
  --list  print, for each layer, the folders a probe of it cannot include, and exit 0
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
# The header a probe includes from a folder: the folder's main header where it has one by
# another name, else <folder>.h, else its first header.
MAIN_HEADER = {"queue": "session_queue.h", "compose": "owners.h", "editing": "queue_editing.h",
               "common": "data_files.h", "platform": "desktop_platform.h", "images": "cursors.h"}


def folder_includes(app, folder, layers, ext):
    found = set()
    path = os.path.join(app, folder)
    for name in sorted(os.listdir(path)):
        if not name.endswith(ext):
            continue
        with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
            found.update(m for m in INCLUDE.findall(f.read()) if m in layers and m != folder)
    return found


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    listing = "--list" in argv
    build = os.path.abspath(args[0])
    source = os.path.abspath(args[1]) if len(args) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    app = os.path.join(source, "app")
    layer_root = os.path.join(build, "app", "layers")
    layers = sorted(d for d in os.listdir(layer_root) if os.path.isdir(os.path.join(app, d)))

    headers = {l: folder_includes(app, l, layers, ".h") for l in layers}
    direct = {l: headers[l] | folder_includes(app, l, layers, ".cpp") for l in layers}

    def through_headers(folder, seen):
        if folder not in seen:
            seen.add(folder)
            for n in headers[folder]:
                through_headers(n, seen)
        return seen

    reach = {}
    for l in layers:
        seen = {l}
        for m in direct[l]:
            through_headers(m, seen)
        reach[l] = seen

    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    flags = {}
    for entry in commands:
        rel = os.path.relpath(entry["file"], app)
        parts = rel.split(os.sep)
        if len(parts) != 2 or parts[0] not in layers or parts[0] in flags:
            continue
        words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        if os.path.basename(words[0]) == "ccache":
            words = words[1:]
        kept, skip = [], False
        for w in words:
            if skip:
                skip = False
                continue
            if w in ("-o", "-c"):
                skip = True
                continue
            kept.append(w)
        flags[parts[0]] = (entry["directory"], kept)
    missing = [l for l in layers if l not in flags]
    if missing:
        print("no compile command for", " ".join(missing), file=sys.stderr)
        return 2

    def probe_header(folder):
        names = sorted(n for n in os.listdir(os.path.join(app, folder)) if n.endswith(".h"))
        wanted = MAIN_HEADER.get(folder, folder + ".h")
        return wanted if wanted in names else names[0]

    probes = [(l, m) for l in layers for m in layers if m != l]
    scratch = tempfile.mkdtemp(prefix="layer-probes-")

    def compile_probe(pair):
        l, m = pair
        src = os.path.join(scratch, f"{l}__{m}.cpp")
        with open(src, "w", encoding="utf-8") as f:
            f.write(f'#include "{m}/{probe_header(m)}"\n')
        directory, words = flags[l]
        # Preprocessing is where an include outside the layer fails; what an allowed include
        # then compiles to, the layers' own files prove.
        done = subprocess.run(words + ["-E", "-o", os.devnull, src], cwd=directory,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return pair, done.returncode == 0

    jobs = int(os.environ.get("LAYER_PROBE_JOBS", "4"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        built = dict(pool.map(compile_probe, probes))
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))
    os.rmdir(scratch)

    wrong = 0
    for l in layers:
        refused = [m for m in layers if m != l and not built[(l, m)]]
        if listing:
            print(f"{l}: cannot include {' '.join(refused) if refused else '(nothing refused)'}")
        for m in layers:
            if m == l:
                continue
            allowed = m in reach[l]
            if built[(l, m)] != allowed:
                wrong += 1
                if not listing:
                    what = "builds" if built[(l, m)] else "does not build"
                    print(f"{l} including {m}/{probe_header(m)} {what}; the includes "
                          f"{'allow' if allowed else 'do not allow'} it")
    if listing:
        return 0
    refused = sum(1 for v in built.values() if not v)
    print(f"{len(probes)} probes over {len(layers)} layers; {refused} do not build, "
          f"{wrong} disagree with the include graph")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
