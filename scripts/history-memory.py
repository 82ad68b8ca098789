#!/usr/bin/env python3
"""The peak memory of a start with an outsized history.

Writes a conversions.tsv of the given size (whole records, each a short line, the densest
history a file of that size can hold, with a damaged line among them), starts the real vantrel
on it offscreen until its window is up and has drawn (the PTX_SHOT hook takes the picture and
ends the event loop), and checks what /usr/bin/time -v gives as the peak resident memory
against the bound, that every record was read and the damaged line kept aside, and that the file
was left as it was. Prints the figures.

    scripts/history-memory.py <vantrel> [--mb 100] [--limit-mb 512] [--shape records|lines]

"records" is the default shape; "lines" is a file of lines no loader can use (all kept aside).
Exit 0 when every check holds, 1 otherwise.
"""
import argparse, hashlib, os, re, shutil, subprocess, sys, tempfile, time

ap = argparse.ArgumentParser()
ap.add_argument("vantrel")
ap.add_argument("--mb", type=int, default=100)
ap.add_argument("--limit-mb", type=float, default=512)
ap.add_argument("--shape", choices=["records", "lines"], default="records")
args = ap.parse_args()
vantrel = os.path.abspath(args.vantrel)

home = tempfile.mkdtemp(prefix="history-memory-")
try:
    data = os.path.join(home, ".config", "vantrel")
    os.makedirs(data)
    run = os.path.join(home, "run")
    os.makedirs(run, mode=0o700)
    with open(os.path.join(data, "vantrel.cfg"), "w") as f:
        f.write("updates.on_launch = false\nusage.asked = true\nservice.base = https://127.0.0.1:9\n")
    path = os.path.join(data, "conversions.tsv")
    size = args.mb * 1048576
    records = bad = 0
    digest = hashlib.sha256()
    with open(path, "wb") as f:
        written = 0
        block = []
        i = 0
        while written < size:
            if args.shape == "lines":
                line = b"x" * 99 + b"\n"
                bad += 1
            elif i == 1000:
                line = b"a damaged line\tof two fields\n"
                bad += 1
            else:
                line = (f"{i}\t2026-01-01 10:00\tP{i}\t/s/P{i}.ptx\t/o/P{i}/P{i}.rpp\t/o/P{i}\t\tsum {i}"
                        f"\t1\t0\t0\t\t\t\t\n").encode()
                records += 1
            block.append(line)
            written += len(line)
            i += 1
            if len(block) >= 65536:
                chunk = b"".join(block)
                f.write(chunk)
                digest.update(chunk)
                block = []
        chunk = b"".join(block)
        f.write(chunk)
        digest.update(chunk)
    file_mb = os.path.getsize(path) / 1048576.0

    env = dict(os.environ, HOME=home, TMPDIR=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="offscreen",
               QT_QUICK_BACKEND="software", PTX_SHOT=os.path.join(home, "shot.png"), PTX_SHOT_MS="1",
               PTX_PERF="1")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    t0 = time.monotonic()
    p = subprocess.run(["/usr/bin/time", "-v", vantrel], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=600)
    took = time.monotonic() - t0
    err = p.stderr.decode(errors="replace")
    peak = [l for l in err.splitlines() if "Maximum resident set size" in l]
    peak_mb = int(peak[-1].split()[-1]) / 1024.0 if peak else float("nan")
    m = re.search(r"^history: (\d+) records read, (\d+) lines kept aside", err, re.M)
    frame = re.search(r"^PERF first frame (\d+)", err, re.M)
    failures = []
    if p.returncode != 0:
        failures.append(f"vantrel ended with {p.returncode}")
    if not m:
        failures.append("vantrel did not say how many records it read")
    elif (int(m.group(1)), int(m.group(2))) != (records, bad):
        failures.append(f"read {m.group(1)} records and kept {m.group(2)} lines aside, "
                        f"the file holds {records} records and {bad} damaged lines")
    after = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            after.update(chunk)
    if after.digest() != digest.digest():
        failures.append("conversions.tsv changed")
    if not peak_mb <= args.limit_mb:
        failures.append(f"peak {peak_mb:.0f} MB is over {args.limit_mb:.0f} MB")
    print(f"{file_mb:.0f} MB conversions.tsv ({args.shape}: {records} records, {bad} damaged lines): "
          f"peak {peak_mb:.0f} MB (bound {args.limit_mb:.0f}), first frame "
          f"{frame.group(1) if frame else '-'} ms, window up and closed in {took:.1f} s")
    for f in failures:
        print("FAILED:", f)
    if failures:
        print(err[-2000:])
    sys.exit(1 if failures else 0)
finally:
    shutil.rmtree(home, ignore_errors=True)
