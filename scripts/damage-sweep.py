#!/usr/bin/env python3
"""Converts many damaged copies of session files through the converter, as the desktop
application runs it (--progress --report), and prints how each kind of copy was told.

    scripts/damage-sweep.py <build>/converter [--random N] [--flips N] [--runs N]
                            [--every-cut SESSION [--cut-step N]] [--jobs N] [--large]

<build>/converter holds sesquin and tests/make_demo_session (and tests/make_large_session
for --large). The copies are made from the sample sessions (read in place), the built demo
session and, with --large, the large built session: cuts at every top-level block boundary
(and 3 bytes into each header) and at N random points, single flipped bits, runs of random
bytes, and two neighbouring top-level blocks swapped. --every-cut also cuts one session at
every length. A cut copy must be converted and told incomplete (or damaged), or refused with
the incomplete words; no copy may be offered as a problem, crash or hang.
"""
import argparse, collections, concurrent.futures, os, random, shutil, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("converter_dir")
ap.add_argument("--random", type=int, default=2000, help="random cut points per session")
ap.add_argument("--flips", type=int, default=300, help="flipped bits per session")
ap.add_argument("--runs", type=int, default=100, help="runs of random bytes per session")
ap.add_argument("--every-cut", default="", help="a session (file name) cut at every length")
ap.add_argument("--cut-step", type=int, default=1, help="with --every-cut: every Nth length only")
ap.add_argument("--jobs", type=int, default=8)
ap.add_argument("--large", action="store_true", help="also the large built session")
ap.add_argument("--seed", type=int, default=79)
args = ap.parse_args()

here = os.path.dirname(os.path.abspath(__file__))
conv = os.path.abspath(args.converter_dir)
SESQUIN = os.path.join(conv, "sesquin")
corpus = os.path.join(os.environ.get("SESQUIN_SHARED", os.path.join(here, "..", "..", "shared")), "corpus")
env = dict(os.environ, ASAN_OPTIONS="abort_on_error=1:detect_leaks=1",
           UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1")
rng = random.Random(args.seed)
work = tempfile.mkdtemp(prefix="damage-sweep-")


XOR = [bytes(v ^ k for v in range(256)) for k in range(256)]


def decrypt(data):
    """The session's bytes with the cipher of Pro Tools 10 and later undone (the same XOR puts
    it back on)."""
    b = bytearray(data)
    if len(b) < 20 or b[18] != 5:
        return b
    e = (b[19] * 163) & 0xFF  # 163 is the inverse of 11 mod 256
    d = (-e) & 0xFF
    # One key byte for each run of 4096 positions.
    for start in range(0, len(b), 4096):
        k = (((start >> 12) & 0xFF) * d) & 0xFF
        lo = max(start, 20)
        if k and lo < len(b):
            end = min(start + 4096, len(b))
            b[lo:end] = b[lo:end].translate(XOR[k])
    return b


def top_level_blocks(plain):
    out, pos = [], 20
    while pos + 7 <= len(plain) and plain[pos] == 0x5A:
        out.append(pos)
        pos += 7 + int.from_bytes(plain[pos + 3:pos + 7], "little")
    return out


def sessions():
    found = []
    for name in sorted(os.listdir(corpus)):
        if name.endswith(".ptx"):
            found.append((name, open(os.path.join(corpus, name), "rb").read(), None))
    built = os.path.join(work, "built")
    subprocess.run([os.path.join(conv, "tests", "make_demo_session"), built], check=True,
                   stdout=subprocess.DEVNULL, env=env)
    found.append(("Demo.ptx", open(os.path.join(built, "Demo.ptx"), "rb").read(), built))
    if args.large:
        subprocess.run([os.path.join(conv, "tests", "make_large_session"), built], check=True,
                       stdout=subprocess.DEVNULL, env=env)
        found.append(("Large.ptx", open(os.path.join(built, "Large.ptx"), "rb").read(), built))
    return found


def copies(name, data):
    """(kind, detail, recipe) for every damaged copy of one session; make() turns a recipe into
    the copy's bytes when it is converted, so only the copies in work are held."""
    plain = decrypt(data)
    blocks = top_level_blocks(plain)
    cuts = set()
    for b in blocks:
        cuts.update((b, b + 3))
    cuts.update(rng.randrange(1, len(data)) for _ in range(args.random))
    if name == args.every_cut:
        cuts.update(range(1, len(data), args.cut_step))
    for n in sorted(c for c in cuts if 0 < c < len(data)):
        yield "cut", n, ("cut", n)
    for _ in range(args.flips):
        at, bit = rng.randrange(20, len(data)), rng.randrange(8)
        yield "flip", f"{at}.{bit}", ("flip", at, bit)
    for _ in range(args.runs):
        at, n = rng.randrange(20, len(data)), rng.randrange(1, 65)
        yield "run", f"{at}+{n}", ("run", at, bytes(rng.randrange(256) for _ in range(n)))
    for k in range(1, len(blocks) - 2):
        yield "swap", str(blocks[k]), ("swap", blocks[k], blocks[k + 1], blocks[k + 2])


def make(data, recipe):
    if recipe[0] == "cut":
        return data[:recipe[1]]
    b = bytearray(data)
    if recipe[0] == "flip":
        b[recipe[1]] ^= 1 << recipe[2]
    elif recipe[0] == "run":
        at, run = recipe[1], recipe[2]
        b[at:at + len(run)] = run[:len(b) - at]
    else:  # two neighbouring top-level blocks swapped, in the decrypted bytes
        a, m, end = recipe[1:]
        p = decrypt(data)
        p[a:end] = p[m:end] + p[a:m]
        b = decrypt(p)
    return bytes(b)


def convert(job):
    kind, name, detail, recipe = job
    data, media = sources[name]
    d = tempfile.mkdtemp(dir=work)
    try:
        session = os.path.join(d, "S.ptx")
        open(session, "wb").write(make(data, recipe))
        if media:
            os.symlink(os.path.join(media, "Audio Files"), os.path.join(d, "Audio Files"))
        try:
            r = subprocess.run([SESQUIN, "--no-pause", "--overwrite", "--progress", "--report",
                                "-o", os.path.join(d, "S.rpp"), session],
                               capture_output=True, env=env, timeout=300)
        except subprocess.TimeoutExpired:
            return kind, name, detail, "hang", ""
        out = r.stdout.decode("utf-8", "replace")
        err = r.stderr.decode("utf-8", "replace")
        report = ""
        rp = os.path.join(d, "S-vantrel-report.txt")
        if os.path.exists(rp):
            report = open(rp, encoding="utf-8", errors="replace").read()
        return kind, name, detail, verdict(r.returncode, out, err, report), out[-300:]
    finally:
        shutil.rmtree(d, ignore_errors=True)


def verdict(code, out, err, report):
    if code not in (0, 1) or "AddressSanitizer" in err or "runtime error" in err:
        return "crash"
    if "problem kind=" in err:
        return "problem"
    incomplete = "warning kind=incomplete" in err
    damaged = "warning kind=damaged" in err
    if code == 0:
        if (incomplete or damaged) and "nothing - everything in this session" in report:
            return "told, but the report says nothing was lost"
        if incomplete:
            return "converted, told incomplete"
        if damaged:
            return "converted, told damaged"
        return "converted, called whole"
    if "THIS SESSION FILE LOOKS INCOMPLETE" in out and incomplete:
        return "refused with the incomplete words"
    if "THIS SESSION FILE IS DAMAGED" in out and damaged:
        return "refused with the damaged words"
    return "refused otherwise"


jobs = []
sources = {}
for name, data, media in sessions():
    sources[name] = (data, media)
    for kind, detail, recipe in copies(name, data):
        jobs.append((kind, name, detail, recipe))
print(f"{len(jobs)} damaged copies, {args.jobs} at a time", flush=True)

figures = collections.defaultdict(collections.Counter)
examples = {}
with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
    for done, (kind, name, detail, how, tail) in enumerate(pool.map(convert, jobs), 1):
        figures[kind][how] += 1
        figures["all " + name][how] += 1
        examples.setdefault((kind, how), (name, detail, tail))
        if done % 2000 == 0:
            print(f"  {done} done", flush=True)

for kind in sorted(figures):
    total = sum(figures[kind].values())
    print(f"\n{kind}: {total} copies")
    for how, n in figures[kind].most_common():
        print(f"  {n:7d}  {how}")
bad = ("crash", "hang", "problem", "told, but the report says nothing was lost")
print("\nexamples:")
for (kind, how), (name, detail, tail) in sorted(examples.items()):
    if how in bad or (kind == "cut" and how in ("converted, called whole", "refused otherwise")):
        print(f"  {kind} {how}: {name} at {detail}\n    ...{tail[-200:]!r}")
shutil.rmtree(work, ignore_errors=True)
failed = sum(figures["cut"][h] for h in ("converted, called whole", "refused otherwise") + bad)
failed += sum(figures[k][h] for k in ("flip", "run", "swap") for h in ("crash", "hang"))
sys.exit(1 if failed else 0)
