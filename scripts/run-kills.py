#!/usr/bin/env python3
"""Kills vantrel (SIGKILL, its converter with it) at random moments while it converts a queue of
22 to 50 built sessions (a few of them large ones, whose conversion takes a while), in a real X
window (Xvfb, xdotool: Convert is clicked as a user clicks it), starts it again and checks what
the disk holds once its window is up:
  - no session has a second project ("Name (1).rpp"),
  - no session is both in queue.tsv and converted in conversions.tsv,
  - every project on the disk has its record in conversions.tsv.
A queue that is done is followed by a fresh one. A converter killed half way leaves an empty
claim of its project and the ".tmp" it was writing; what later runs make of such a session is
counted apart. Three kills in four wait for a converter to be running and land a moment
later, the rest at any moment of the run; at least half of all kills must land while a
converter runs (a fast build ends a run before a kill at a random moment comes). Prints the
figures, how many kills landed during a conversion among them; fails when one of the others is
not 0 or too few kills landed during a conversion.

    scripts/run-kills.py VANTREL MAKE_DEMO_SESSION [kills] [seed]

make_large_session is taken from beside MAKE_DEMO_SESSION.
"""
import os, random, re, shutil, signal, subprocess, sys, tempfile, time

if not os.environ.get("RUN_KILLS_IN_XVFB"):
    for tool in ("xvfb-run", "xdotool", "import"):
        if not shutil.which(tool):
            print(f"run-kills: {tool} is not installed (scripts/install-deps.sh)", file=sys.stderr)
            sys.exit(1)
    os.execvpe("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable] + sys.argv,
               dict(os.environ, RUN_KILLS_IN_XVFB="1"))

VANTREL = os.path.abspath(sys.argv[1])
MAKE_DEMO = os.path.abspath(sys.argv[2])
MAKE_LARGE = os.path.join(os.path.dirname(MAKE_DEMO), "make_large_session")
KILLS = int(sys.argv[3]) if len(sys.argv) > 3 else 150
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 78)
WAIT_S = 120  # a busy machine is slow, never wrong
AIMED = 3      # of every 4 kills, this many wait for a converter to be running
LANDED_SHARE = 0.5  # the least share of all kills that must land while a converter runs
LARGE_PER_BATCH = 4


def fields(path):
    try:
        data = open(path, "rb").read()
    except FileNotFoundError:
        return []
    return [l.split(b"\t") for l in data.split(b"\n") if l.strip()]


def wait_for(what, ready, proc=None):
    end = time.time() + WAIT_S
    while time.time() < end:
        if ready():
            return True
        if proc is not None and proc.poll() is not None:
            raise SystemExit(f"run-kills: vantrel ended while waiting for {what}")
        time.sleep(0.05)
    if os.environ.get("RUN_KILLS_FAILED_SHOT"):
        subprocess.run(["import", "-window", "root", os.environ["RUN_KILLS_FAILED_SHOT"]])
    raise SystemExit(f"run-kills: gave up waiting for {what}")


def pixel(x, y):
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True).stdout
    m = re.search(r"#([0-9A-Fa-f]{6})", out)
    return m.group(1) if m else None


# The Convert key's face above its label (the label's letters are dark), lit green or grey.
def greenish(c):
    return c is not None and int(c[2:4], 16) - int(c[0:2], 16) > 40


def children(pid):
    # The kernel's own list where it keeps one: read in well under a millisecond, so a short
    # conversion is not missed between two looks.
    found, listed = [], False
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(p) for p in f.read().split()]
            listed = True
    except OSError:
        pass
    if listed:
        return found
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    except OSError:
        return []
    return [int(p) for p in out.split()]


def converting(child, sessions=None):
    # A child converting a session (one of `sessions` when given): its command line names a
    # project ("-o"), unlike the --help and --version calls.
    try:
        with open(f"/proc/{child}/cmdline", "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return False
    return b"-o" in args and (sessions is None or any(a.decode(errors="replace") in sessions for a in args))


def converters(pid):
    return [c for c in children(pid) if converting(c)]


def converter_started(proc, queued, wanted):
    # Looked for every millisecond: a small session's whole conversion is over in a few. Gives
    # the children seen with a converter among them (of one of the `wanted` sessions when any
    # is given), or none once the saved queue is empty (the run is done).
    end = time.time() + WAIT_S
    looks = 0
    while time.time() < end:
        found = children(proc.pid)
        if any(converting(c, wanted or None) for c in found):
            return found
        if proc.poll() is not None:
            raise SystemExit("run-kills: vantrel ended while waiting for a converter to run")
        looks += 1
        if looks % 50 == 0 and not queued():
            return []
        time.sleep(0.001)
    raise SystemExit("run-kills: gave up waiting for a converter to run")


def main():
    base = tempfile.mkdtemp(prefix="run-kills-")
    home = os.path.join(base, "home"); data = os.path.join(home, ".config", "vantrel")
    runtime = os.path.join(base, "run"); tmp = os.path.join(base, "tmp")
    for d in (data, runtime, tmp):
        os.makedirs(d)
    os.chmod(runtime, 0o700)
    open(os.path.join(data, "vantrel.cfg"), "w").write(
        "updates.on_launch = false\nusage.asked = true\nservice.base = https://127.0.0.1:9\nhelp.tour_seen = true\n"
        # Every start follows a kill here: the offer of a problem report would cover the window.
        "crash.offer = false\n")
    open(os.path.join(base, "lsan.supp"), "w").write("leak:libdbus-1.so\n")
    env = dict(os.environ, HOME=home, TMPDIR=tmp, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QT_QUICK_BACKEND="software", ASAN_OPTIONS="detect_leaks=0")
    sessions_root = os.path.join(home, "sessions")
    sessions = []  # every session made, in order
    large_sessions = set()
    made = 0
    # One large session, made once and copied: its conversion lasts long enough to be caught.
    large = os.path.join(base, "large")
    subprocess.run([MAKE_LARGE, large, "tracks=60"], check=True, stdout=subprocess.DEVNULL)

    def new_batch():
        nonlocal made
        batch = []
        count = rng.randint(22, 50)
        large_at = set(rng.sample(range(count), LARGE_PER_BATCH))
        for i in range(count):
            folder = os.path.join(sessions_root, f"K{made}")
            if i in large_at:
                shutil.copytree(large, folder)
                os.rename(os.path.join(folder, "Large.ptx"), os.path.join(folder, f"K{made}.ptx"))
                large_sessions.add(os.path.join(folder, f"K{made}.ptx"))
            else:
                subprocess.run([MAKE_DEMO, folder], check=True, stdout=subprocess.DEVNULL)
                os.rename(os.path.join(folder, "Demo.ptx"), os.path.join(folder, f"K{made}.ptx"))
            session = os.path.join(folder, f"K{made}.ptx")
            batch.append(session); made += 1
        sessions.extend(batch)
        return batch

    def queued():
        return {f[0].decode() for f in fields(os.path.join(data, "queue.tsv"))}

    def history():
        ok = [f for f in fields(os.path.join(data, "conversions.tsv")) if len(f) > 8 and f[8] == b"1"]
        return {f[3].decode() for f in ok}, {f[4].decode() for f in ok}

    def projects(session):
        folder = os.path.dirname(session)
        out = []
        for root, _, files in os.walk(folder):
            for n in files:
                p = os.path.join(root, n)
                if n.endswith(".rpp") and os.path.getsize(p) > 0:
                    out.append(p)
        return out

    figures = {"second": 0, "both": 0, "unrecorded": 0}
    # The same after a converter was killed half way, its empty claim and ".tmp" left behind:
    # what the next run makes of such leftovers is counted apart.
    after_claim = {"second": 0, "both": 0, "unrecorded": 0}
    claimed = set()  # sessions a kill left such a claim for
    seen_bad = set()

    def note_claims():
        for s in sessions:
            for root, _, files in os.walk(os.path.dirname(s)):
                for n in files:
                    p = os.path.join(root, n)
                    if n.endswith(".rpp") and os.path.getsize(p) == 0 and os.path.exists(p + ".tmp"):
                        claimed.add(s)

    def consistent():
        q = queued()
        sources, outputs = history()
        for s in sessions:
            if s in q and s in sources:
                return False
            if any(p not in outputs for p in projects(s)):
                return False
        return True

    def check(when):
        # A start folds what the killed run left into both files, each saved beside the window,
        # so the two may land a moment apart on a busy machine: the state is waited for (as long
        # as any other wait here), and only what is still wrong then counts.
        end = time.time() + WAIT_S
        while time.time() < end and not consistent():
            time.sleep(0.1)
        q = queued()
        sources, outputs = history()
        for s in sessions:
            found = projects(s)
            problems = []
            if len(found) > 1:
                problems.append(("second", f"{len(found)} projects"))
            if s in q and s in sources:
                problems.append(("both", "queued and in the history"))
            for p in found:
                if p not in outputs:
                    problems.append(("unrecorded", f"{os.path.basename(p)} has no record"))
            for kind, text in problems:
                if (s, kind) in seen_bad:
                    continue
                seen_bad.add((s, kind))
                (after_claim if s in claimed else figures)[kind] += 1
                print(f"run-kills: {when}: {os.path.basename(s)}: {text}"
                      f"{' (after a leftover claim)' if s in claimed else ''}", file=sys.stderr)

    def launch(args):
        socket = os.path.join(runtime, "vantrel", "instance")
        if os.path.exists(socket):
            os.remove(socket)
        log = open(os.path.join(base, "vantrel.log"), "ab")
        proc = subprocess.Popen([VANTREL] + args, env=env, stdout=log, stderr=log)
        # This process's own window: the killed one's may not be gone from the screen yet.
        out = subprocess.run(["timeout", str(WAIT_S), "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                              str(proc.pid), "--name", "^vantrel$"], capture_output=True, text=True,
                             env=env).stdout.split()
        if not out:
            raise SystemExit("run-kills: no window")
        wid = out[0]
        geo = dict(l.split("=", 1) for l in subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                                             capture_output=True, text=True).stdout.split())
        return proc, int(geo["X"]) + int(geo["WIDTH"]) - 150, int(geo["Y"]) + int(geo["HEIGHT"]) - 62

    kills = 0
    kills_mid_row = 0
    started = time.time()
    args = new_batch()
    while kills < KILLS:
        proc, kx, ky = launch(args)
        if args:
            # The sessions given are in the saved queue before anything else happens.
            wait_for("the new sessions to be saved", lambda: set(args) <= queued(), proc)
        args = []
        check(f"start after kill {kills}")
        if not queued():
            # Done: the next start brings a fresh queue.
            proc.send_signal(signal.SIGKILL); proc.wait()
            args = new_batch()
            continue
        wait_for("Convert to light up", lambda: greenish(pixel(kx, ky - 12)), proc)
        subprocess.run(["xdotool", "mousemove", str(kx), str(ky), "click", "1"])
        # Off the key again, so the next start sees it as it is, not under the pointer.
        subprocess.run(["xdotool", "mousemove", "10", "10"])
        if kills % 4 < AIMED:
            # During a conversion: once a converter runs (or the queue is done before one was
            # seen), a large session's while one is queued. A small session converts in a few
            # milliseconds in a fast build, so its converter is killed at once; a large one's at
            # a moment within its conversion.
            victims = converter_started(proc, queued, large_sessions & queued())
            if not victims and not queued():
                # The saved queue held only rows the last run's journal had converted: the start
                # took them out, and nothing was left to convert. Not a kill during a run; the
                # next start brings a fresh queue.
                proc.send_signal(signal.SIGKILL); proc.wait()
                continue
            if any(converting(c, large_sessions) for c in victims):
                time.sleep(rng.uniform(0, 0.015))
                victims = children(proc.pid)
        else:
            # Somewhere in the run: a converted row takes about a tenth of a second here.
            time.sleep(rng.uniform(0, 0.12 * max(1, len(queued()))))
            victims = children(proc.pid)
        kills_mid_row += any(converting(c) for c in victims)
        # The window and its converter end together, as the converter ends with its window.
        proc.send_signal(signal.SIGKILL)
        for c in victims:
            try:
                os.kill(c, signal.SIGKILL)
            except ProcessLookupError:
                pass
        proc.wait()
        kills += 1
        note_claims()
    # A last start checks what the last kill left, then the rest converts to the end.
    proc, kx, ky = launch([])
    check(f"start after kill {kills}")
    if queued():
        wait_for("Convert to light up", lambda: greenish(pixel(kx, ky - 12)), proc)
        subprocess.run(["xdotool", "mousemove", str(kx), str(ky), "click", "1"])
        # Rows that fail stay queued: the end is when the converters stop coming.
        idle = [0]
        def settled():
            idle[0] = 0 if children(proc.pid) else idle[0] + 1
            return not queued() or idle[0] > 40
        wait_for("the last queue to convert", settled, proc)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill(); proc.wait()
    check("the end")
    converted = len(history()[0])
    landed_enough = kills_mid_row >= LANDED_SHARE * kills
    print(f"run-kills: kills: {kills}, {kills_mid_row} of {kills} landed during a conversion "
          f"(at least {LANDED_SHARE:.0%} must), sessions: {len(sessions)}, "
          f"converted: {converted}, sessions with a second project: {figures['second']}, "
          f"sessions both queued and converted: {figures['both']}, projects without a record: "
          f"{figures['unrecorded']}; of sessions a kill left an empty claim for ({len(claimed)}): with a "
          f"second project {after_claim['second']}, both queued and converted {after_claim['both']}, "
          f"projects without a record {after_claim['unrecorded']}; {time.time() - started:.0f} s")
    shutil.rmtree(base, ignore_errors=True)
    if not landed_enough:
        print(f"run-kills: only {kills_mid_row} of {kills} kills landed while a converter ran", file=sys.stderr)
    return 0 if not any(figures.values()) and landed_enough else 1


if __name__ == "__main__":
    sys.exit(main())
