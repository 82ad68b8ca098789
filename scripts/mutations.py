#!/usr/bin/env python3
"""Reads scripts/mutations.txt and applies one mutation to the source tree.

  mutations.py list [FILE]            id, program and file of every mutation, tab-separated
  mutations.py check [FILE]           every mutation's text found exactly once in its file
  mutations.py apply ID [FILE]        writes the mutated file in place (the caller keeps a copy)
  mutations.py field ID NAME [FILE]   one field of a mutation (file, program, what, ...)

A mutation is a block of "key: value" lines, blocks separated by blank lines, "#" lines ignored:
  id:      a short name, unique
  file:    the source file, relative to the checkout
  find:    the exact original text (one line's worth; found exactly once in the file)
  replace: what it becomes (may be empty: the text is dropped)
  what:    one line: the fault and what a user meets
  note:    optional: which test guards it, or why a user sees nothing
The program (converter or app) follows from the file's first folder.
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT = os.path.join(ROOT, "scripts", "mutations.txt")
KEYS = ("id", "file", "find", "replace", "what", "note")


def load(path):
    blocks, block = [], {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                if block:
                    blocks.append(block)
                block = {}
                continue
            key, sep, value = line.partition(":")
            if not sep or key not in KEYS:
                sys.exit(f"{path}:{number}: expected one of {', '.join(KEYS)} and a colon")
            if key in block:
                sys.exit(f"{path}:{number}: {key} given twice in one mutation")
            # One space after the colon belongs to the layout, the rest to the text.
            block[key] = value[1:] if value.startswith(" ") else value
            block.setdefault("_line", number)
    if block:
        blocks.append(block)
    seen = set()
    for b in blocks:
        for key in ("id", "file", "find", "replace", "what"):
            if key not in b:
                sys.exit(f"{path}:{b['_line']}: mutation without {key}")
        if b["id"] in seen:
            sys.exit(f"{path}:{b['_line']}: id {b['id']} used twice")
        seen.add(b["id"])
        top = b["file"].split("/", 1)[0]
        if top not in ("converter", "app"):
            sys.exit(f"{path}:{b['_line']}: {b['file']} is in neither converter/ nor app/")
        b["program"] = top
        if b["find"] == b["replace"]:
            sys.exit(f"{path}:{b['_line']}: {b['id']} changes nothing")
    return blocks


def occurrences(b):
    with open(os.path.join(ROOT, b["file"]), encoding="utf-8") as f:
        return f.read().count(b["find"])


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command = argv[1]
    if command in ("list", "check"):
        path = argv[2] if len(argv) > 2 else DEFAULT
        blocks = load(path)
        bad = 0
        for b in blocks:
            if command == "list":
                print(f"{b['id']}\t{b['program']}\t{b['file']}")
                continue
            n = occurrences(b)
            if n != 1:
                print(f"{b['id']}: the text is found {n} times in {b['file']}", file=sys.stderr)
                bad += 1
        if command == "check":
            print(f"{len(blocks) - bad} of {len(blocks)} mutations apply")
        return 1 if bad else 0
    if command in ("apply", "field"):
        need = 3 if command == "apply" else 4
        if len(argv) < need:
            sys.exit(__doc__)
        path = argv[need] if len(argv) > need else DEFAULT
        found = [b for b in load(path) if b["id"] == argv[2]]
        if not found:
            sys.exit(f"no mutation {argv[2]}")
        b = found[0]
        if command == "field":
            print(b.get(argv[3], ""))
            return 0
        target = os.path.join(ROOT, b["file"])
        with open(target, encoding="utf-8") as f:
            text = f.read()
        n = text.count(b["find"])
        if n != 1:
            sys.exit(f"{b['id']}: the text is found {n} times in {b['file']}")
        with open(target, "w", encoding="utf-8") as f:
            f.write(text.replace(b["find"], b["replace"], 1))
        print(b["file"])
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
