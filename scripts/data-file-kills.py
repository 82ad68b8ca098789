#!/usr/bin/env python3
"""Kills vantrel (SIGKILL) at random points while it saves its data files, then checks that no
data file was lost or cut: each still holds every record it held before the start, and no line
of it is cut short. Saves are driven by handing session paths to the running instance, which
queues them and saves the queue. Prints the figures.

    scripts/data-file-kills.py build/test/app/vantrel [kills]
"""
import os, random, shutil, subprocess, sys, tempfile, time

VANTREL = os.path.abspath(sys.argv[1])
KILLS = int(sys.argv[2]) if len(sys.argv) > 2 else 60
rng = random.Random(340)

def lines(path):
    try:
        return [l for l in open(path, "rb").read().split(b"\n") if l.strip()]
    except (FileNotFoundError, IsADirectoryError):
        return None

def main():
    home = tempfile.mkdtemp(prefix="kill-")
    d = os.path.join(home, ".config", "vantrel"); os.makedirs(d)
    s = os.path.join(home, "sessions"); os.makedirs(s)
    run = os.path.join(home, "run"); os.makedirs(run, mode=0o700)
    sessions = []
    for i in range(400):
        p = os.path.join(s, f"K{i}.ptx"); open(p, "wb").write(b"\x0301010101ok\n"); sessions.append(p)
    open(os.path.join(d, "vantrel.cfg"), "wb").write(
        b"updates.on_launch = false\nusage.asked = true\nservice.base = https://127.0.0.1:9\noutput.suffix = -k\n")
    open(os.path.join(d, "presets.tsv"), "wb").write(b"".join(b"strip\tP%d\tfx.skip_missing=1\t\t\n" % i for i in range(50)))
    open(os.path.join(d, "conversions.tsv"), "wb").write(b"".join(
        b"%d\t2026-01-01 10:00\tC%d\t/s/C.ptx\t/o/C%d.rpp\t/o\t\tsum\t1\t0\t0\t\t\t\t\n" % (i, i, i) for i in range(200)))
    env = dict(os.environ, HOME=home, TMPDIR=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="offscreen",
               QT_QUICK_BACKEND="software", ASAN_OPTIONS="detect_leaks=0")
    lost = cut = changed = 0
    next_session = 0
    for k in range(KILLS):
        before = {n: lines(os.path.join(d, n)) for n in ("vantrel.cfg", "queue.tsv", "presets.tsv", "conversions.tsv")}
        socket = os.path.join(run, "vantrel", "instance")
        if os.path.exists(socket):
            os.remove(socket)
        p = subprocess.Popen([VANTREL], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.time()
        while not os.path.exists(socket) and time.time() - started < 60 and p.poll() is None:
            time.sleep(0.05)
        deadline = time.time() + rng.uniform(0.2, 5.0)
        while time.time() < deadline and p.poll() is None:
            batch = sessions[next_session % len(sessions): next_session % len(sessions) + rng.randrange(1, 6)]
            next_session += len(batch)
            second = subprocess.Popen([VANTREL] + batch, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                second.wait(timeout=30)
            except subprocess.TimeoutExpired:
                second.kill(); second.wait()
            time.sleep(rng.uniform(0, 0.7))
        p.kill(); p.wait()
        for n, old in before.items():
            now = lines(os.path.join(d, n))
            if now != old:
                changed += 1
            if old is None:
                continue
            if now is None or (n != "queue.tsv" and not set(old) <= set(now)) or \
               (n == "queue.tsv" and not {l.split(b"\t")[0] for l in old} <= {l.split(b"\t")[0] for l in now}):
                lost += 1
                print(f"kill {k}: {n} lost records", file=sys.stderr)
            minimum = {"queue.tsv": 5, "presets.tsv": 3, "conversions.tsv": 11}.get(n)
            if now and minimum and any(len(l.split(b"\t")) < minimum for l in now):
                cut += 1
                print(f"kill {k}: {n} holds a cut line", file=sys.stderr)
        # A queue that grew without bound would slow every later start: start afresh now and then.
        if k % 20 == 19:
            try: os.remove(os.path.join(d, "queue.tsv"))
            except FileNotFoundError: pass
    queue_rows = len(lines(os.path.join(d, "queue.tsv")) or [])
    print(f"kills: {KILLS}, data files rewritten before a kill: {changed}, files that lost records: {lost}, "
          f"files with a cut line: {cut}, queue rows at the end: {queue_rows}")
    shutil.rmtree(home, ignore_errors=True)
    return 0 if lost == 0 and cut == 0 else 1

if __name__ == "__main__":
    sys.exit(main())
