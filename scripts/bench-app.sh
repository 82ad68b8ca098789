#!/usr/bin/env bash
# Timing of vantrel with large data sets, in a real X window (Xvfb), side by side:
#   start       first frame with an empty queue, 5,000 and 50,000 queued rows (checked)
#   idle        frames drawn and CPU used in 5 s of a settled window (empty, 5,000 rows)
#   scroll      longest stall while 60 wheel notches scroll the 5,000 and 50,000 row queues
#   checks      stalls over 50 ms in 30 s while 5,000 pending rows are checked
#   run         a run of 21 sessions through the app, with an empty history and with 5,000
#               records, against sesquin run directly on the same files with the same arguments
#   library     longest stall after the scan of a 30,000-session library (from the start, and
#               from the first frame on: the first frame's own stall is in an empty start too)
#   queueall    longest stall when "Queue all" queues a library of 5,000 sessions
# The data sets are written in the app's own formats (queue.tsv, conversions.tsv, vantrel.cfg)
# under a scratch folder. Each figure is the median of ROUNDS rounds (3 unless set); several
# builds given with --build are measured in one loop, so their figures compare on a busy machine.
#
#   scripts/bench-app.sh [--build DIR]... [--only start,idle,...] [--keep] [--data DIR]
# --data keeps the data sets in DIR and reuses them on the next call (making them takes minutes).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
builds=()
only="start,idle,scroll,checks,run,library,queueall"
keep=0
data=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) builds+=("$2"); shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --data) data="$2"; keep=1; shift 2 ;;
    *) echo "bench-app: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#builds[@]} -eq 0 ] && builds=("$here/build/release")
rounds=${ROUNDS:-3}
for b in "${builds[@]}"; do
  [ -x "$b/app/vantrel" ] || { echo "bench-app: no $b/app/vantrel (build the Release tree first)" >&2; exit 2; }
done
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "bench-app: $tool is not installed" >&2; exit 2; }
done
wants() { [[ ",$only," == *",$1,"* ]]; }

if [ -n "$data" ]; then
  mkdir -p "$data"; scratch=$(cd "$data" && pwd)
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/bench-app.XXXXXX")
fi
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ "$keep" = 1 ] && echo "bench-app: data kept in $scratch" >&2 || rm -rf "$scratch"
}
trap cleanup EXIT

display=:$(( 90 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb

sesquin="${builds[0]}/converter/sesquin"
demo_maker="${builds[0]}/app/make_demo_session"
[ -x "$demo_maker" ] || demo_maker=$(find "${builds[0]}" -name make_demo_session -type f -perm -u+x | head -1)
build_no=$("$sesquin" --version 2>/dev/null | sed -n 's/.*(build \([0-9]*\)).*/\1/p' | head -1)
build_no=${build_no:-0}

# ---- the data sets --------------------------------------------------------------------------
if [ ! -e "$scratch/.made" ]; then
mkdir -p "$scratch/demo"
"$demo_maker" "$scratch/demo" >/dev/null
demo=$(find "$scratch/demo" -name '*.ptx' | head -1)

python3 - "$scratch" "$demo" "$build_no" "$here/../shared/corpus" <<'PY'
import os, shutil, sys
scratch, demo, build, corpus = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]

def cfg(home, extra=""):
    d = os.path.join(home, ".config", "vantrel")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "vantrel.cfg"), "w") as f:
        f.write("# vantrel configuration\n#\nupdates.on_launch = false\nusage.asked = true\n"
                "service.base = https://127.0.0.1:9\nhelp.tour_seen = true\n"
                "output.reveal_folder = false\nnotify.on_finish = false\n" + extra)
    return d

def sessions(root, n, audio=20):
    paths = []
    for i in range(n):
        d = os.path.join(root, "P%05d" % i)
        os.makedirs(os.path.join(d, "Audio Files"), exist_ok=True)
        p = os.path.join(d, "Song %05d.ptx" % i)
        shutil.copyfile(demo, p)
        for a in range(audio):
            with open(os.path.join(d, "Audio Files", "t%02d.wav" % a), "wb") as f:
                f.write(b"x" * 1024)
        paths.append(p)
    return paths

def queue_line(path, name="", verdict=True):
    st = os.stat(path)
    if verdict:
        return "\t".join([path, "1", name, "", "", "", "2", "", str(int(st.st_mtime)), str(st.st_size),
                          "12 tracks \u00b7 0 plug-ins", build]) + "\n"
    return "\t".join([path, "1", name, "", "", "", "0", "", "0", "0", "", "0"]) + "\n"

def write(path, text):
    with open(path, "w") as f:
        f.write(text)

def history(n):
    out = []
    for i in range(n):
        run = n // 20 - i // 20
        out.append("\t".join([str(run), "2024-05-01 10:00", "Old %05d" % i, "/gone/Old %05d.ptx" % i,
                              "/gone/Old %05d/Old %05d.rpp" % (i, i), "/gone/Old %05d" % i, "", "Converted",
                              "1", "0", "0", "", "", "", ""]) + "\n")
    return "".join(out)

five = sessions(os.path.join(scratch, "sessions"), 5000)
cfg(os.path.join(scratch, "empty"))
write(os.path.join(cfg(os.path.join(scratch, "q5k")), "queue.tsv"), "".join(queue_line(p) for p in five))
write(os.path.join(cfg(os.path.join(scratch, "q50k")), "queue.tsv"),
      "".join(queue_line(p, "" if k == 0 else "%s v%d" % (os.path.basename(p)[:-4], k))
              for k in range(10) for p in five))
write(os.path.join(cfg(os.path.join(scratch, "pending5k")), "queue.tsv"),
      "".join(queue_line(p, verdict=False) for p in five))

# 21 sessions: the corpus sessions and demo copies, each in a folder of its own.
run_dir = os.path.join(scratch, "run")
srcs = sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if f.endswith(".ptx")) if os.path.isdir(corpus) else []
run_paths = []
for i in range(21):
    src = srcs[i] if i < len(srcs) else demo
    d = os.path.join(run_dir, "R%02d" % i)
    os.makedirs(d, exist_ok=True)
    p = os.path.join(d, "Run %02d.ptx" % i)
    shutil.copyfile(src, p)
    run_paths.append(p)
write(os.path.join(scratch, "run-sessions.txt"), "\n".join(run_paths) + "\n")

lib = os.path.join(scratch, "library")
for i in range(30000):
    d = os.path.join(lib, "F%03d" % (i // 100), "S%05d" % i)
    os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "Lib %05d.ptx" % i), "wb").close()
cfg(os.path.join(scratch, "lib30k"), "library.root = %s\n" % lib)
PY
touch "$scratch/.made"
fi

# A library of the 5,000 queued sessions (each with its 20 audio files) and an empty queue.
if [ ! -e "$scratch/lib5k/.config/vantrel/vantrel.cfg" ]; then
  mkdir -p "$scratch/lib5k/.config/vantrel"
  { cat "$scratch/empty/.config/vantrel/vantrel.cfg"; echo "library.root = $scratch/sessions"; } \
    >"$scratch/lib5k/.config/vantrel/vantrel.cfg"
fi

# A run home: the 21 sessions queued without verdicts and the history of `records` records.
run_home() {  # <home> <records>
  local home=$1 records=$2
  rm -rf "$home" "$scratch/run"/R*/Run*/ "$scratch/run"/R*/*.rpp
  find "$scratch/run" -mindepth 2 -type d -exec rm -rf {} + 2>/dev/null || true
  python3 - "$home" "$scratch/run-sessions.txt" "$records" "$scratch" <<'PY'
import os, sys
home, listing, records = sys.argv[1], sys.argv[2], int(sys.argv[3])
d = os.path.join(home, ".config", "vantrel")
os.makedirs(d, exist_ok=True)
src = os.path.join(sys.argv[4], "empty", ".config", "vantrel", "vantrel.cfg")
open(os.path.join(d, "vantrel.cfg"), "w").write(open(src).read())
paths = [l for l in open(listing).read().split("\n") if l]
open(os.path.join(d, "queue.tsv"), "w").write(
    "".join("\t".join([p, "1", "", "", "", "", "0", "", "0", "0", "", "0"]) + "\n" for p in paths))
out = []
for i in range(records):
    out.append("\t".join([str(records // 20 - i // 20), "2024-05-01 10:00", "Old %05d" % i,
                          "/gone/Old %05d.ptx" % i, "/gone/Old %05d/Old %05d.rpp" % (i, i),
                          "/gone/Old %05d" % i, "", "Converted", "1", "0", "0", "", "", "", ""]) + "\n")
open(os.path.join(d, "conversions.tsv"), "w").write("".join(out))
PY
}

# ---- measuring ------------------------------------------------------------------------------
# Starts vantrel of build $1 with HOME $2 and more environment, logging to $3; sets app_pid.
start_app() {  # <build> <home> <log> [VAR=value...]
  local b=$1 home=$2 log=$3
  shift 3
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" PTX_PERF=1 "$@" "$b/app/vantrel" >"$log" 2>&1 &
  app_pid=$!
  mkdir -p "$home/run" && chmod 700 "$home/run"
}
stop_app() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
wait_line() {  # <log> <pattern> <seconds>
  local n=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    sleep 0.1; n=$((n + 1)); [ $n -gt $(( $3 * 10 )) ] && return 1
  done
}
first_frame() { sed -n 's/^PERF first frame \([0-9]*\).*/\1/p' "$1" | head -1; }
ms_now() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The largest heartbeat gap printed at or after the app's time $2 (ms), and how many exceed $3.
gaps_after() {  # <log> <from ms> <threshold>
  awk -v from="$2" -v limit="$3" '/^PERF gap/ { g = $3; t = $6 + 0; sub(":", "", t);
       if (t >= from) { if (g > max) max = g; if (g > limit) n++ } }
       END { printf "%d %d\n", max + 0, n + 0 }' "$1"
}
# The largest heartbeat gap that began at or after the app's time $2 (ms).
gaps_begun_after() {  # <log> <from ms>
  awk -v from="$2" '/^PERF gap/ { g = $3; t = $6 + 0; sub(":", "", t);
       if (t - g >= from && g > max) max = g }
       END { printf "%d\n", max + 0 }' "$1"
}
app_ms() { sed -n 's/^PERF frames [0-9]* at \([0-9]*\).*/\1/p' "$1" | tail -1; }
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else print a[int((NR + 1) / 2)] }'; }

declare -A results
record() { results["$1|$2"]+="$3 "; }  # <figure> <build> <value>

measure_start() {  # <build> <home> <figure>
  local log="$scratch/log.$$"
  start_app "$1" "$scratch/$2" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  record "$3" "$1" "$(first_frame "$log")"
  stop_app
}

measure_idle() {  # <build> <home> <figure>
  local log="$scratch/log.$$" t0 c0 c1 f
  start_app "$1" "$scratch/$2" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 12
  c0=$(cpu_ticks "$app_pid"); t0=$(ms_now)
  local lines0; lines0=$(grep -c '^PERF frames' "$log" || true)
  sleep 5
  c1=$(cpu_ticks "$app_pid")
  f=$(grep '^PERF frames' "$log" | tail -n +$((lines0 + 1)) | awk '{ s += $3 } END { print s + 0 }')
  local clk; clk=$(getconf CLK_TCK)
  record "$3 frames" "$1" "$f"
  record "$3 cpu%" "$1" "$(awk -v d=$((c1 - c0)) -v ms=$(( $(ms_now) - t0 )) -v hz="$clk" 'BEGIN { printf "%.1f", 100 * d / hz / (ms / 1000) }')"
  stop_app
}

measure_scroll() {  # <build> <home> <figure>
  local log="$scratch/log.$$" wid from
  start_app "$1" "$scratch/$2" "$log"
  wait_line "$log" "^PERF first frame" 180 || true
  sleep 8
  wid=$(xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
  from=$(app_ms "$log")
  if [ -n "$wid" ]; then
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --window "$wid" $(( WIDTH * 2 / 3 )) $(( HEIGHT / 2 ))
    xdotool click --repeat 60 --delay 15 5
  fi
  sleep 6
  record "$3" "$1" "$(gaps_after "$log" "${from:-0}" 50 | cut -d' ' -f1)"
  stop_app
}

measure_checks() {  # <build> <figure>
  local log="$scratch/log.$$" home="$scratch/pending-copy" from gaps
  rm -rf "$home"; cp -r "$scratch/pending5k" "$home"
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 2
  from=$(app_ms "$log")
  sleep 30
  gaps=$(gaps_after "$log" "${from:-0}" 50)
  record "$2 longest" "$1" "${gaps% *}"
  record "$2 over 50ms" "$1" "${gaps#* }"
  stop_app
}

# The converter's command lines of one run, captured by a wrapper named as the converter.
capture_run_args() {  # <build> <records>
  local home="$scratch/runhome" log="$scratch/log.$$"
  run_home "$home" "$2"
  printf '#!/bin/bash\nprintf "%%s\\x1f" "$@" >>"%s"; echo >>"%s"\nexec "%s" "$@"\n' \
    "$scratch/args.txt" "$scratch/args.txt" "$1/converter/sesquin" >"$scratch/wrapper.sh"
  chmod +x "$scratch/wrapper.sh"
  : >"$scratch/args.txt"
  echo "converter.path = $scratch/wrapper.sh" >>"$home/.config/vantrel/vantrel.cfg"
  start_app "$1" "$home" "$log" PTX_PERF_RUN=1500
  wait_line "$log" "^PERF run" 300 || true
  wait "$app_pid" 2>/dev/null || true
  # The run's conversions only, not the checks that ran before it started.
  grep -a "\.rpp" "$scratch/args.txt" | grep -a "$scratch/run/" | grep -av -- "--check" >"$scratch/run-args.txt" || true
}

measure_run() {  # <build> <records> <figure>
  local log="$scratch/log.$$" home="$scratch/runhome"
  capture_run_args "$1" "$2"
  run_home "$home" "$2"
  start_app "$1" "$home" "$log" PTX_PERF_RUN=1500
  wait_line "$log" "^PERF run" 300 || true
  local ms; ms=$(sed -n 's/^PERF run \([0-9]*\).*/\1/p' "$log" | head -1)
  record "$3 app ms" "$1" "${ms:--}"
  wait "$app_pid" 2>/dev/null || true
  # sesquin itself on the same files with the same arguments, one after the other. Each
  # project's folder is made beforehand, as the app makes it before its converter starts
  # (sesquin makes no folder, and a conversion that cannot write is no baseline); a loop in
  # which any conversion failed gives no figure.
  find "$scratch/run" -mindepth 2 -type d -exec rm -rf {} + 2>/dev/null || true
  record "$3 sesquin ms" "$1" "$(python3 - "$scratch/run-args.txt" "$1/converter/sesquin" <<'PY'
import os, subprocess, sys, time
lines = [l.rstrip("\n") for l in open(sys.argv[1]) if l.strip()]
runs = []
for l in lines:
    args = [a for a in l.split("\x1f") if a != ""]
    os.makedirs(os.path.dirname(args[args.index("-o") + 1]), exist_ok=True)
    runs.append([sys.argv[2]] + args)
t0 = time.monotonic()
failed = 0
for args in runs:
    failed += subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0
ms = round((time.monotonic() - t0) * 1000)
print("-" if failed else ms)
PY
)"
  record "$3 conversions" "$1" "$(wc -l <"$scratch/run-args.txt")"
}

measure_library() {  # <build> <figure>
  local log="$scratch/log.$$"
  start_app "$1" "$scratch/lib30k" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 25
  record "$2" "$1" "$(gaps_after "$log" 0 50 | cut -d' ' -f1)"
  # The same without the stall that ends in the first frame, which an empty start has too.
  record "$2, after first frame" "$1" "$(gaps_begun_after "$log" "$(first_frame "$log")")"
  stop_app
}

measure_queue_all() {  # <build> <figure>
  local log="$scratch/log.$$" home="$scratch/lib5k-copy" from
  rm -rf "$home"; cp -r "$scratch/lib5k" "$home"
  start_app "$1" "$home" "$log" PTX_PERF_QUEUE_ALL=2000
  wait_line "$log" "^PERF queued all" 180 || true
  sleep 6
  from=$(sed -n 's/^PERF queue all at \([0-9]*\).*/\1/p' "$log" | head -1)
  record "$2 longest gap ms" "$1" "$(gaps_after "$log" "${from:-0}" 50 | cut -d' ' -f1)"
  record "$2 rows" "$1" "$(sed -n 's/^PERF queued all \([0-9]*\) in.*/\1/p' "$log" | head -1)"
  stop_app
}

for round in $(seq 1 "$rounds"); do
  echo "bench-app: round $round of $rounds" >&2
  for b in "${builds[@]}"; do
    if wants start; then
      measure_start "$b" empty "start empty ms"
      measure_start "$b" q5k "start 5000 rows ms"
      measure_start "$b" q50k "start 50000 rows ms"
    fi
    if wants idle; then
      measure_idle "$b" empty "idle empty"
      measure_idle "$b" q5k "idle 5000 rows"
    fi
    if wants scroll; then
      measure_scroll "$b" q5k "scroll 5000 rows longest gap ms"
      measure_scroll "$b" q50k "scroll 50000 rows longest gap ms"
    fi
    wants checks && measure_checks "$b" "checks 5000 pending gap ms"
    if wants run; then
      measure_run "$b" 0 "run 21, empty history"
      measure_run "$b" 5000 "run 21, 5000 records"
    fi
    wants library && measure_library "$b" "library 30000 longest gap ms"
    wants queueall && measure_queue_all "$b" "queue all 5000"
  done
done

# ---- the figures: one line per figure, one column per build ---------------------------------
printf "%-40s" "figure (median of $rounds)"
for b in "${builds[@]}"; do printf " %22s" "$(basename "$(dirname "$b")")/$(basename "$b")"; done
echo
for key in $(printf '%s\n' "${!results[@]}" | sed 's/|.*//' | sort -u | tr ' ' '~'); do
  k=${key//\~/ }
  printf "%-40s" "$k"
  for b in "${builds[@]}"; do
    printf " %22s" "$(echo "${results["$k|$b"]:-}" | tr ' ' '\n' | grep -v '^$' | median)"
  done
  echo
done
