#!/usr/bin/env python3
"""Starts vantrel on many damaged variants of each data file and checks that nothing the files
held is lost: every record of the damaged file is afterwards in the file, or in the copy set
aside beside it. Also the start with 1.2 million presets, and the peak memory of a start with each
data file outsized (100 MB), which must stay within about twice the file's cap. Prints the figures.

    scripts/data-file-damage.py build/test/app/vantrel [variants-per-file]
"""
import concurrent.futures, os, random, shutil, subprocess, sys, tempfile, time

VANTREL = os.path.abspath(sys.argv[1])
PER_FILE = int(sys.argv[2]) if len(sys.argv) > 2 else 30
rng = random.Random(69)

def good_files(root):
    s = os.path.join(root, "sessions")
    os.makedirs(s, exist_ok=True)
    queue = []
    for i in range(3):
        p = os.path.join(s, f"S{i}.ptx")
        open(p, "wb").write(b"\x0301010101ok\n")
        queue.append(f"{p}\t1\t\t\t\t\t0\t\t0\t0\t\t0\n")
    conv = "".join(f"{i}\t2026-01-0{i+1} 10:00\tP{i}\t/s/P{i}.ptx\t/o/P{i}/P{i}.rpp\t/o/P{i}\t\tsum {i}\t1\t0\t0\t\t\t\t\n"
                   for i in range(5))
    presets = "".join(f"strip\tPreset {i}\tfx.skip_missing=1\t\t\n" for i in range(4))
    cfg = ("# vantrel configuration\nupdates.on_launch = false\nusage.asked = true\n"
           "service.base = https://127.0.0.1:9\noutput.suffix = -conv\n")
    return {"vantrel.cfg": cfg.encode(), "queue.tsv": "".join(queue).encode(),
            "presets.tsv": presets.encode(), "conversions.tsv": conv.encode()}

def damage(data):
    kind = rng.choice(["truncate", "flip", "garbage", "empty", "nul", "crlf", "longline",
                       "badutf8", "folder", "fifo", "dupe", "short"])
    if kind == "truncate":
        return kind, data[:rng.randrange(1, max(2, len(data)))]
    if kind == "flip":
        b = bytearray(data)
        for _ in range(rng.randrange(1, 8)):
            b[rng.randrange(len(b))] = rng.randrange(256)
        return kind, bytes(b)
    if kind == "garbage":
        return kind, bytes(rng.randrange(256) for _ in range(rng.randrange(1, 4000)))
    if kind == "empty":
        return kind, b""
    if kind == "nul":
        return kind, data.replace(b"\t", b"\t\0", 1)
    if kind == "crlf":
        return kind, data.replace(b"\n", b"\r\n")
    if kind == "longline":
        return kind, data + b"x" * rng.randrange(10000, 3000000) + b"\n"
    if kind == "badutf8":
        return kind, data.replace(b"\n", b"\xc3\x28\n", 1)
    if kind == "dupe":
        return kind, data + data
    if kind == "short":
        return kind, b"\n".join(l.split(b"\t")[0] for l in data.split(b"\n")) + b"\n"
    return kind, None  # folder / fifo: made in place

def records(name, data):
    """What a file holds, as comparable items."""
    out = set()
    for raw in data.split(b"\n"):
        line = raw[:-1] if raw.endswith(b"\r") else raw
        if not line.strip():
            continue
        f = line.split(b"\t")
        if name == "vantrel.cfg":
            t = line.strip()
            if t.startswith(b"#") or t.startswith(b";"):
                continue
            if b"=" in t and t.split(b"=", 1)[0].strip():
                k, v = t.split(b"=", 1)
                out.add(("kv", k.strip(), v.strip()))
            else:
                out.add(("raw", line))
        elif name == "queue.tsv":
            out.add(("row", f[0].strip()) if len(f) >= 5 else ("raw", raw))
        elif name == "presets.tsv":
            ok = len(f) >= 3 and f[1] and b"\0" not in line
            try:
                line.decode("utf-8")
            except UnicodeDecodeError:
                ok = False
            out.add(("preset", f[0] == b"session", f[1]) if ok else ("raw", line))
        else:
            ok = len(f) >= 11 and b"\0" not in line
            try:
                line.decode("utf-8")
            except UnicodeDecodeError:
                ok = False
            out.add(("rec", tuple(f[:4])) if ok else ("raw", line))
    return out

def run_case(name, kind, data, base):
    home = tempfile.mkdtemp(prefix="dmg-")
    d = os.path.join(home, ".config", "vantrel")
    os.makedirs(d)
    for n, content in base.items():
        open(os.path.join(d, n), "wb").write(content)
    target = os.path.join(d, name)
    os.remove(target)
    before = None
    if kind == "folder":
        os.makedirs(os.path.join(target, "inside"))
    elif kind == "fifo":
        os.mkfifo(target)
    else:
        open(target, "wb").write(data)
        before = data
    run = os.path.join(home, "run"); os.makedirs(run, mode=0o700)
    env = dict(os.environ, HOME=home, TMPDIR=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="offscreen",
               QT_QUICK_BACKEND="software", PTX_SHOT=os.path.join(home, "shot.png"), PTX_SHOT_MS="2500",
               ASAN_OPTIONS="detect_leaks=0")
    t0 = time.time()
    try:
        p = subprocess.run([VANTREL], env=env, capture_output=True, timeout=120)
        code, err = p.returncode, p.stderr
    except subprocess.TimeoutExpired:
        code, err = "timeout", b""
    took = time.time() - t0
    lost = []
    if before is not None:
        have = set()
        for n in os.listdir(d):
            if n == name or n.startswith(name + ".unreadable-"):
                path = os.path.join(d, n)
                if os.path.isfile(path):
                    have |= records(name, open(path, "rb").read())
        lost = [r for r in records(name, before) if r not in have]
        if name == "vantrel.cfg":  # settings the program retires or rewrites itself
            lost = [r for r in lost if not (r[0] == "kv" and r[1] in (b"media.copy", b"media.copy_set", b"media.copy.rev"))]
    shutil.rmtree(home, ignore_errors=True)
    crashed = code not in (0,)
    return crashed, lost, took, code, err

CAPS_MB = {"vantrel.cfg": 4, "queue.tsv": 64, "presets.tsv": 256, "conversions.tsv": 256}

def outsized(name, shape, mb=100):
    """A data file of `mb` MB: lines no loader can use, or (conversions.tsv) small whole records."""
    n = mb * 1048576
    if shape == "records":
        out, size, i = [], 0, 0
        while size < n:
            line = f"{i}\t2026-01-01 10:00\tP{i}\t/s/P{i}.ptx\t/o/P{i}/P{i}.rpp\t/o/P{i}\t\tsum {i}\t1\t0\t0\t\t\t\t\n"
            out.append(line)
            size += len(line)
            i += 1
        return "".join(out).encode()
    if name == "vantrel.cfg":
        return b"".join(f"key.number{i} = value {i}\n".encode() for i in range(n // 24))
    return (b"x" * 99 + b"\n") * (n // 100)

def peak_mb(name, data, base):
    """The peak resident memory of one start with `data` at `name`, in MB."""
    home = tempfile.mkdtemp(prefix="mem-")
    d = os.path.join(home, ".config", "vantrel")
    os.makedirs(d)
    for n, content in base.items():
        open(os.path.join(d, n), "wb").write(content)
    if data is not None:
        open(os.path.join(d, name), "wb").write(data)
    run = os.path.join(home, "run"); os.makedirs(run, mode=0o700)
    env = dict(os.environ, HOME=home, TMPDIR=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="offscreen",
               QT_QUICK_BACKEND="software", PTX_SHOT=os.path.join(home, "shot.png"), PTX_SHOT_MS="2500",
               ASAN_OPTIONS="detect_leaks=0")
    # Measured by /usr/bin/time: a child forked from this process would count the pages of the
    # big text held here until its exec.
    p = subprocess.run(["/usr/bin/time", "-v", VANTREL], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=300)
    shutil.rmtree(home, ignore_errors=True)
    kb = [l for l in p.stderr.decode(errors="replace").splitlines() if "Maximum resident set size" in l]
    return (int(kb[-1].split()[-1]) / 1024.0 if kb else float("nan")), p.returncode

def memory(base):
    """Reading an outsized data file costs at most about twice its cap over a plain start."""
    plain, _ = peak_mb("queue.tsv", None, base)
    print(f"plain start: {plain:.0f} MB")
    over = []
    for name, shape in [("vantrel.cfg", "lines"), ("conversions.tsv", "lines"), ("conversions.tsv", "records"),
                        ("queue.tsv", "lines"), ("presets.tsv", "lines")]:
        peak, code = peak_mb(name, outsized(name, shape), base)
        limit = 2 * CAPS_MB[name]
        extra = peak - plain
        flag = "" if extra <= limit * 1.1 + 16 else f"  OVER {limit} MB"
        print(f"100 MB {name} ({shape}): exit {code}, peak {peak:.0f} MB, {extra:.0f} MB over a plain start{flag}")
        if flag or code != 0:
            over.append((name, shape))
    return over

def main():
    base = good_files(tempfile.mkdtemp(prefix="dmg-sessions-"))
    variants = [(name,) + damage(base[name]) for name in base for _ in range(PER_FILE)]
    failures = []
    kinds = {}
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda v: run_case(v[0], v[1], v[2], base), variants))
    for (name, kind, _), (crashed, lost, took, code, err) in zip(variants, results):
        kinds[kind] = kinds.get(kind, 0) + 1
        if crashed or lost:
            failures.append((name, kind, code, lost[:3], err[-300:]))
    cases = len(variants)
    print("kinds:", ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
    print(f"damaged variants: {cases}, failures: {len(failures)}")
    for f in failures[:20]:
        print("  ", f)
    # 1.2 million presets.
    big = "".join(f"strip\tP{i}\tfx.skip_missing=1\t\t\n" for i in range(1200000)).encode()
    crashed, lost, took, code, err = run_case("presets.tsv", "many", big, base)
    print(f"1.2 million presets: exit {code}, lost {len(lost)}, {took:.1f} s")
    over = memory(base)
    return 0 if not failures and not crashed and not lost and not over else 1

if __name__ == "__main__":
    sys.exit(main())
