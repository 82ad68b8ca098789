#!/usr/bin/env bash
# Timing of vantrel with large data sets, in a real X window (Xvfb), side by side with the
# minimal Qt Quick window of ../shared/bench/qt-list-peer (built here when missing):
#   start       first frame with an empty queue, 5,000, 50,000 and 200,000 queued rows and an
#               empty queue with a history of 5,000 records, each round taken in pairs with the
#               minimal window reading the same queue.tsv (none for the history); the peak
#               resident memory of an empty start. The minimal window is drawn with the scene
#               graph vantrel chooses here (the software one without a graphics device).
#   pulse       CPU of the window in 10 s while a pulsing dot shows: one queued row that needs
#               a look (the warnings line's dot), a filtered queue (the bar's reason dot)
#   idle        frames drawn and CPU used in 5 s of a settled window (empty, 5,000 rows)
#   drawer      longest stall when the settings drawer opens, the first time and a later time,
#               and the first time after the pointer rested on its button for half a second
#   scroll      longest stall while 60 wheel notches scroll the 5,000 and 50,000 row queues
#   checks      stalls over 50 ms in 30 s while 5,000 pending rows are checked, and the CPU of
#               the window's own threads then (the checks' converters are processes of their own)
#   run         a run of 21 sessions through the app, with an empty history and with 5,000
#               records, and of 21 large sessions (200 tracks of 300 clips) with 5,000 records,
#               against sesquin run directly on the same files with the same arguments, one
#               after the other (the round's ratio of the two is a figure of its own)
#   library     longest stall after the scan of a 30,000-session library (from the start, and
#               from the first frame on: the first frame's own stall is in an empty start too)
#   queueall    longest stall when "Queue all" queues a library of 5,000 sessions
# The data sets are written in the app's own formats (queue.tsv, conversions.tsv, vantrel.cfg)
# under a scratch folder; every measure starts from a fresh copy of its home, with its own HOME,
# TMPDIR and XDG_RUNTIME_DIR, and every app is asked to quit as a window manager's close would
# (the polite SIGTERM the app takes as "quit"); a marker of an unclean end left anyway is
# cleared and counted ("unclean ends"). A measure whose action did not happen (no first frame,
# a list that did not move, a run that wrote fewer projects, a dot that drew no frames) gives
# "-" and says so on stderr. Each figure is the median of ROUNDS rounds (3 unless set); several
# builds given with --build are measured in one loop, taking turns at going first, so their
# figures compare on a busy machine.
#
#   scripts/bench-app.sh [--build DIR]... [--only start,idle,...] [--keep] [--data DIR]
# --data keeps the data sets in DIR and reuses them on the next call (making them takes minutes).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
builds=()
only="start,pulse,idle,drawer,scroll,checks,run,library,queueall"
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
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  [ -x "$b/app/vantrel" ] || { echo "bench-app: no $b/app/vantrel (build the Release tree first)" >&2; exit 2; }
  # Absolute: the converter's wrapper and the apps run in other folders.
  builds[$i]=$(cd "$b" && pwd)
done
for tool in Xvfb xdotool python3 import; do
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
rm -f "$scratch/unclean-ends"

# A display number nobody else on the machine holds.
n=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$(( n + 1 )); done
display=:$n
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
if [ ! -e "$scratch/.made2" ]; then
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
write(os.path.join(cfg(os.path.join(scratch, "q200k")), "queue.tsv"),
      "".join(queue_line(p, "" if k == 0 else "%s v%d" % (os.path.basename(p)[:-4], k))
              for k in range(40) for p in five))
# One queued row that needs a look: the warnings line's dot pulses.
look = queue_line(five[0]).split("\t")
look[6], look[7] = "3", "2 plug-ins will not transfer"
write(os.path.join(cfg(os.path.join(scratch, "look1")), "queue.tsv"), "\t".join(look))
# 20 ready rows, filtered once the window is up: the bar's reason dot pulses.
write(os.path.join(cfg(os.path.join(scratch, "filter20")), "queue.tsv"), "".join(queue_line(p) for p in five[:20]))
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
touch "$scratch/.made2"
fi

# A library of the 5,000 queued sessions (each with its 20 audio files) and an empty queue.
if [ ! -e "$scratch/lib5k/.config/vantrel/vantrel.cfg" ]; then
  mkdir -p "$scratch/lib5k/.config/vantrel"
  { cat "$scratch/empty/.config/vantrel/vantrel.cfg"; echo "library.root = $scratch/sessions"; } \
    >"$scratch/lib5k/.config/vantrel/vantrel.cfg"
fi

# What a run wrote into a set's folders (its projects, reports and the folders made for them),
# removed; the sessions and their media stay.
clear_run() {  # <set>
  local d
  for d in "$scratch/$1"/R*/; do
    find "$d" -mindepth 1 -maxdepth 1 ! -name '*.ptx' ! -name 'Audio Files' -exec rm -rf {} +
  done
}

# An empty queue with a history of 5,000 records.
if [ ! -e "$scratch/h5k/.config/vantrel/conversions.tsv" ]; then
  mkdir -p "$scratch/h5k/.config/vantrel"
  cp "$scratch/empty/.config/vantrel/vantrel.cfg" "$scratch/h5k/.config/vantrel/"
  python3 - "$scratch/h5k/.config/vantrel/conversions.tsv" <<'PY'
import sys
n = 5000
with open(sys.argv[1], "w") as f:
    for i in range(n):
        f.write("\t".join([str(n // 20 - i // 20), "2024-05-01 10:00", "Old %05d" % i, "/gone/Old %05d.ptx" % i,
                           "/gone/Old %05d/Old %05d.rpp" % (i, i), "/gone/Old %05d" % i, "", "Converted",
                           "1", "0", "0", "", "", "", ""]) + "\n")
PY
fi

# 21 large sessions for the run (the converter's large timing session, 200 tracks of 300
# clips, each copy in a folder of its own with its audio files); left out when this build
# has no make_large_session.
large_maker="${builds[0]}/converter/tests/make_large_session"
[ -x "$large_maker" ] || large_maker=""
if [ -n "$large_maker" ] && [ ! -e "$scratch/.made-large" ]; then
  rm -rf "$scratch/runL" "$scratch/large-src"
  "$large_maker" "$scratch/large-src" >/dev/null
  : >"$scratch/runL-sessions.txt"
  for i in $(seq -w 0 20); do
    mkdir -p "$scratch/runL/R$i"
    cp -r "$scratch/large-src/." "$scratch/runL/R$i/"
    mv "$scratch/runL/R$i/Large.ptx" "$scratch/runL/R$i/Run $i.ptx"
    echo "$scratch/runL/R$i/Run $i.ptx" >>"$scratch/runL-sessions.txt"
  done
  touch "$scratch/.made-large"
fi
[ -n "$large_maker" ] || echo "bench-app: no make_large_session in ${builds[0]}; the large run is left out" >&2

# A run home: the 21 sessions queued without verdicts and the history of `records` records.
run_home() {  # <home> <records> <set: run, or runL for the large sessions>
  local home=$1 records=$2 set=$3
  rm -rf "$home"
  clear_run "$set"
  python3 - "$home" "$scratch/$set-sessions.txt" "$records" "$scratch" <<'PY'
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
# The minimal window, built beside the scratch data unless BENCH_PEER names one.
peer=${BENCH_PEER:-}
if [ -z "$peer" ]; then
  peer_src="$here/../shared/bench/qt-list-peer"
  if [ -f "$peer_src/main.cpp" ]; then
    cmake -S "$peer_src" -B "$scratch/peer-build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
      cmake --build "$scratch/peer-build" >/dev/null && peer="$scratch/peer-build/qt-list-peer"
  fi
fi
[ -n "$peer" ] && [ -x "$peer" ] || { echo "bench-app: no minimal window to compare with; its figures are left out" >&2; peer=""; }
peer_col="minimal window"

# A fresh copy of a data set's home for one measure: what a measure changes (the queue's
# verdicts, window.ini, a marker) never reaches the next.
fresh() {  # <data set> -> prints the copy's path
  local home="$scratch/live"
  rm -rf "$home"
  cp -r "$scratch/$1" "$home"
  mkdir -p "$home/run" "$home/tmp" && chmod 700 "$home/run"
  echo "$home"
}
# Starts a program with HOME $2 and more environment, logging to $3; sets app_pid and app_home.
start_prog() {  # <program> <home> <log> [VAR=value...] [-- args...]
  local prog=$1 home=$2 log=$3
  shift 3
  local envs=() args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; args=("$@"); break; fi
    envs+=("$1"); shift
  done
  mkdir -p "$home/run" "$home/tmp" && chmod 700 "$home/run"
  env HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" PTX_PERF=1 "${envs[@]}" \
    "$prog" "${args[@]}" >"$log" 2>&1 &
  app_pid=$!
  app_home=$home
}
start_app() {  # <build> <home> <log> [VAR=value...]
  local b=$1; shift
  start_prog "$b/app/vantrel" "$@"
}
# Asks the app to quit (SIGTERM: the app quits as its window's close does, saving what it
# keeps) and waits for it; a marker of an unclean end left behind is cleared and counted.
stop_app() {
  kill -TERM "$app_pid" 2>/dev/null || true
  local n=0
  while kill -0 "$app_pid" 2>/dev/null && [ $n -lt 300 ]; do sleep 0.1; n=$((n + 1)); done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "bench-app: the app did not quit in 30 s; ended" >&2
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  wait "$app_pid" 2>/dev/null || true
  if [ -n "${app_home:-}" ] && [ -n "$(find "$app_home" -name running.json 2>/dev/null | head -1)" ]; then
    echo "$app_home" >>"$scratch/unclean-ends"
    find "$app_home" -name running.json -delete
  fi
}
wait_line() {  # <log> <pattern> <seconds>
  local n=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    sleep 0.1; n=$((n + 1)); [ $n -gt $(( $3 * 10 )) ] && return 1
  done
  return 0
}
first_frame() { sed -n 's/^PERF first frame \([0-9][0-9]*\).*/\1/p' "$1" | head -1; }
ms_now() { date +%s%3N; }
clk=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The ticks of every thread of the process, one "name ticks" line each (the name in the stat's
# parentheses may hold spaces).
thread_ticks() {  # <pid>
  for t in /proc/"$1"/task/*/stat; do
    sed -E 's/^[0-9]+ \((.*)\) [A-Z] (.*)$/\1|\2/' "$t" 2>/dev/null |
      awk -F'|' '{ split($2, f, " "); n = $1; gsub(" ", "_", n); print n, f[11] + f[12] }'
  done
}
pct() { awk -v d="$1" -v ms="$2" -v hz="$clk" 'BEGIN { printf "%.1f", 100 * d / hz / (ms / 1000) }'; }
peak_mib() { awk '/^VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }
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
frames_since() {  # <log> <lines before>
  grep '^PERF frames [0-9]* at' "$1" | tail -n +$(($2 + 1)) | awk '{ s += $3 } END { print s + 0 }'
}
frame_lines() { grep -c '^PERF frames [0-9]* at' "$1" || true; }
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
missed() { echo "bench-app: $*" >&2; }
# A build as the log and the table name it: its folder, from the project's when it is inside it.
label() { case $1 in "$here"/*) echo "${1#"$here"/}" ;; *) echo "$1" ;; esac; }
window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1; }
# A checksum of what the window shows.
window_sum() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -c1-32; }

declare -A results
record() { results["$1|$2"]+="$3 "; }  # <figure> <build> <value>

# One start: the first frame's time, and with "peak" the peak resident memory 3 s after it.
one_start() {  # <program> <home name> <peak?> [-- args]  -> prints "<ms> <MiB>"
  local prog=$1 set=$2 peak=$3 log home ms mib=""
  shift 3
  # A log of its own: nothing left running by an earlier start can write into it.
  log=$(mktemp "$scratch/start-log.XXXXXX")
  home=$(fresh "$set")
  start_prog "$prog" "$home" "$log" "$@"
  if wait_line "$log" "^PERF first frame [0-9]" 180; then
    ms=$(first_frame "$log")
    if [ -z "$ms" ]; then
      missed "$prog with $set: no time on its first-frame line: $(grep -a 'PERF first frame' "$log" | head -1 | od -c | head -3 | tr -s ' \n' ' ')"
      ms="-"
    fi
    if [ "$peak" = 1 ]; then sleep 3; mib=$(peak_mib "$app_pid"); fi
  else
    missed "$prog with $set drew no first frame"
    ms="-"
  fi
  stop_app
  rm -f "$log"
  echo "$ms ${mib:--}"
}

# Paired rounds: the minimal window, then each build (in the round's order), on the same data, one
# after the other.
measure_starts() {
  local set rows b out pms bms
  declare -A empty_ms
  for set in empty q5k q50k q200k h5k; do
    case $set in empty) rows="empty" ;; q5k) rows="5000 rows" ;; q50k) rows="50000 rows" ;; q200k) rows="200000 rows" ;;
                 h5k) rows="5000-record history" ;; esac
    pms="-"
    if [ -n "$peer" ]; then
      local q="$scratch/$set/.config/vantrel/queue.tsv"
      if [ -f "$q" ]; then out=$(one_start "$peer" "$set" 1 "${peer_env[@]}" -- "$scratch/live/.config/vantrel/queue.tsv")
      else out=$(one_start "$peer" "$set" 1 "${peer_env[@]}"); fi
      pms=${out%% *}
      record "start $rows ms" "$peer_col" "$pms"
      [ "$set" = empty ] && record "start empty peak MiB" "$peer_col" "${out##* }"
    fi
    # A start that is not counted, so that each counted one follows a start of vantrel on the
    # same data: the first after the minimal window, or after the machine sat idle for some
    # seconds, is slower on a long queue whichever build it is (here some 40 ms at 200,000
    # rows: memory the last program gave back is made ready again as it is first touched).
    one_start "${order[0]}/app/vantrel" "$set" 0 >/dev/null
    for b in "${order[@]}"; do
      out=$(one_start "$b/app/vantrel" "$set" "$([ "$set" = empty ] && echo 1 || echo 0)")
      bms=${out%% *}
      echo "bench-app: start $rows: $(label "$b") $bms ms, minimal window $pms ms" >&2
      record "start $rows ms" "$b" "$bms"
      [ -n "$peer" ] && record "start $rows / minimal window" "$b" "$(ratio "$bms" "$pms")"
      if [ "$set" = empty ]; then
        record "start empty peak MiB" "$b" "${out##* }"
        empty_ms[$b]=$bms
      else
        record "start $rows / own empty start" "$b" "$(ratio "$bms" "${empty_ms[$b]}")"
      fi
    done
  done
}

# CPU of the whole window (all its threads) in 10 s while a dot pulses, with the frames drawn;
# the dot's frames are the check that it pulses.
cpu_window() {  # <build> <figure> <seconds>
  local c0 c1 t0 lines0 f
  c0=$(cpu_ticks "$app_pid"); t0=$(ms_now); lines0=$(frame_lines "$log")
  sleep "$3"
  c1=$(cpu_ticks "$app_pid")
  f=$(frames_since "$log" "$lines0")
  if [ "$f" -lt 5 ]; then
    missed "$2: only $f frames drawn, the dot did not pulse"
    record "$2 cpu%" "$1" "-"
  else
    record "$2 cpu%" "$1" "$(pct $((c1 - c0)) $(( $(ms_now) - t0 )))"
  fi
  record "$2 frames/s" "$1" "$(awk -v f="$f" -v s="$3" 'BEGIN { printf "%.0f", f / s }')"
}

measure_pulse_look() {  # <build>
  local log="$scratch/log.$$" home
  home=$(fresh look1)
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 5
  cpu_window "$1" "pulse, a row that needs a look," 10
  stop_app
}

# Starts the app on a fresh copy of the data set with the window's geometry dump, waits for its
# first frame and a settled window, and sets the caller's home, wid and spot (the named item's
# "x y width height" in the dump; empty when it is not there).
start_with_geometry() {  # <build> <set> <log> <item>
  home=$(fresh "$2")
  start_app "$1" "$home" "$3" PTX_GEOMETRY="$home/geometry.txt"
  wait_line "$3" "^PERF first frame" 120 || true
  sleep 4
  wid=$(window_of "$app_pid")
  spot=$(awk -v name="$4" '$1 == "item" && $2 == name { print $3, $4, $5, $6; exit }' "$home/geometry.txt" 2>/dev/null)
}

# The filter is typed into the Filter box, found in the window's geometry dump.
measure_pulse_filter() {  # <build>
  local log="$scratch/log.$$" home wid spot
  start_with_geometry "$1" filter20 "$log" findBox
  if [ -n "$wid" ] && [ -n "$spot" ]; then
    read -r bx by bw bh <<<"$spot"
    xdotool mousemove --window "$wid" $(( ${bx%.*} + ${bw%.*} / 2 )) $(( ${by%.*} + ${bh%.*} / 2 )) click 1
    sleep 0.5
    xdotool type --delay 30 "song"
    xdotool mousemove --window "$wid" 5 5
  else
    missed "no Filter box found in the window's geometry"
  fi
  sleep 5
  cpu_window "$1" "pulse, a filtered queue," 10
  stop_app
}

measure_idle() {  # <build> <home> <figure>
  local log="$scratch/log.$$" t0 c0 c1 f home lines0
  home=$(fresh "$2")
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 12
  c0=$(cpu_ticks "$app_pid"); t0=$(ms_now)
  lines0=$(frame_lines "$log")
  sleep 5
  c1=$(cpu_ticks "$app_pid")
  f=$(frames_since "$log" "$lines0")
  record "$3 frames" "$1" "$f"
  record "$3 cpu%" "$1" "$(pct $((c1 - c0)) $(( $(ms_now) - t0 )))"
  stop_app
}

measure_scroll() {  # <build> <home> <figure>
  local log="$scratch/log.$$" wid from home before after
  home=$(fresh "$2")
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 180 || true
  sleep 8
  wid=$(window_of "$app_pid")
  from=$(app_ms "$log")
  if [ -n "$wid" ]; then
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --window "$wid" $(( WIDTH * 2 / 3 )) $(( HEIGHT / 2 ))
    before=$(window_sum "$wid")
    xdotool click --repeat 60 --delay 15 5
  fi
  sleep 6
  after=$([ -n "$wid" ] && window_sum "$wid" || true)
  if [ -z "$wid" ] || [ "$before" = "$after" ]; then
    missed "$3: the list did not move"
    record "$3" "$1" "-"
  else
    record "$3" "$1" "$(gaps_after "$log" "${from:-0}" 50 | cut -d' ' -f1)"
  fi
  stop_app
}

measure_checks() {  # <build> <figure>
  local log="$scratch/log.$$" home from gaps c0 c1 t0 ms checked
  home=$(fresh pending5k)
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 2
  from=$(app_ms "$log")
  c0=$(cpu_ticks "$app_pid"); t0=$(ms_now)
  thread_ticks "$app_pid" >"$scratch/threads0"
  sleep 30
  c1=$(cpu_ticks "$app_pid"); ms=$(( $(ms_now) - t0 ))
  thread_ticks "$app_pid" >"$scratch/threads1"
  gaps=$(gaps_after "$log" "${from:-0}" 50)
  stop_app
  # The checks happened: the saved queue holds verdicts.
  checked=$(awk -F'\t' '$7 != "0" && $7 != "" { n++ } END { print n + 0 }' "$home/.config/vantrel/queue.tsv" 2>/dev/null || echo 0)
  record "$2 rows checked" "$1" "$checked"
  if [ "$checked" -eq 0 ]; then
    missed "$2: no row was checked"
    record "$2 longest" "$1" "-"; record "$2 window threads cpu%" "$1" "-"
    return
  fi
  record "$2 longest" "$1" "${gaps% *}"
  record "$2 over 50ms" "$1" "${gaps#* }"
  record "$2 window threads cpu%" "$1" "$(pct $((c1 - c0)) "$ms")"
  # The busiest threads by name (the threads of one name summed), for the log.
  awk 'NR == FNR { a[$1] += $2; next } { b[$1] += $2 } END { for (k in b) if (b[k] - a[k] > 0) print b[k] - a[k], k }' \
    "$scratch/threads0" "$scratch/threads1" | sort -rn | head -4 |
    awk -v ms="$ms" -v hz="$clk" -v b="$(label "$1")" '{ printf "bench-app: %s checks, thread %s %.1f%%\n", b, $2, 100 * $1 / hz / (ms / 1000) }' >&2
}

# The converter's command lines of one run, captured by a wrapper named as the converter.
capture_run_args() {  # <build> <records> <set>
  local home="$scratch/runhome" log="$scratch/log.$$"
  run_home "$home" "$2" "$3"
  printf '#!/bin/bash\nprintf "%%s\\x1f" "$@" >>"%s"; echo >>"%s"\nexec "%s" "$@"\n' \
    "$scratch/args.txt" "$scratch/args.txt" "$1/converter/sesquin" >"$scratch/wrapper.sh"
  chmod +x "$scratch/wrapper.sh"
  : >"$scratch/args.txt"
  echo "converter.path = $scratch/wrapper.sh" >>"$home/.config/vantrel/vantrel.cfg"
  start_app "$1" "$home" "$log" PTX_PERF_RUN=1500
  wait_line "$log" "^PERF run" 300 || true
  wait "$app_pid" 2>/dev/null || true
  # The run's conversions only, not the checks that ran before it started.
  grep -a "\.rpp" "$scratch/args.txt" | grep -a "$scratch/$3/" | grep -av -- "--check" >"$scratch/run-args.txt" || true
}

# The settings drawer opened with its header's button: the longest stall from the click on,
# at its first opening (its body of settings is made then) and at a later one, the pointer
# clicking as it arrives; and at a first opening after the pointer has rested on the button for
# half a second, as a hand does on its way to a click (the body is made ahead meanwhile). The
# body's grid in the window's geometry dump is the check that the drawer opened.
measure_drawer() {  # <build>
  local log="$scratch/log.$$" home wid spot from k rest
  for rest in 0 0.5; do
    start_with_geometry "$1" empty "$log" settingsButton
    if [ -z "$wid" ] || [ -z "$spot" ]; then
      missed "no settings button found in the window's geometry"
      if [ "$rest" = 0 ]; then
        record "drawer first opening gap ms" "$1" "-"; record "drawer later opening gap ms" "$1" "-"
      else
        record "drawer first opening after a rest gap ms" "$1" "-"
      fi
      stop_app; continue
    fi
    read -r bx by bw bh <<<"$spot"
    for k in first later; do
      [ "$rest" != 0 ] && [ "$k" = later ] && break
      xdotool mousemove --window "$wid" $(( ${bx%.*} + ${bw%.*} / 2 )) $(( ${by%.*} + ${bh%.*} / 2 ))
      sleep "$rest"
      from=$(app_ms "$log")
      xdotool click 1
      sleep 3
      local what="drawer $k opening gap ms"
      [ "$rest" != 0 ] && what="drawer first opening after a rest gap ms"
      if awk '$1 == "item" && $2 == "grid" { found = 1 } END { exit !found }' "$home/geometry.txt" 2>/dev/null; then
        record "$what" "$1" "$(gaps_after "$log" "${from:-0}" 50 | cut -d' ' -f1)"
      else
        missed "${what% gap ms}: the drawer did not open"
        record "$what" "$1" "-"
      fi
      # Closed again with the same button before the later opening.
      xdotool click 1
      sleep 2
    done
    stop_app
  done
}

measure_run() {  # <build> <records> <figure> <set: run, or runL for the large sessions>
  local log="$scratch/log.$$" home="$scratch/runhome"
  capture_run_args "$1" "$2" "$4"
  run_home "$home" "$2" "$4"
  start_app "$1" "$home" "$log" PTX_PERF_RUN=1500
  wait_line "$log" "^PERF run" 300 || true
  local ms; ms=$(sed -n 's/^PERF run \([0-9]*\).*/\1/p' "$log" | head -1)
  wait "$app_pid" 2>/dev/null || true
  # The run wrote its projects: one for each conversion it was given.
  local wrote; wrote=$(find "$scratch/$4" -name '*.rpp' | wc -l)
  record "$3 projects written" "$1" "$wrote"
  if [ -z "$ms" ] || [ "$wrote" -lt "$(wc -l <"$scratch/run-args.txt")" ] || [ "$wrote" -eq 0 ]; then
    missed "$3: the run wrote $wrote projects of $(wc -l <"$scratch/run-args.txt")"
    ms=""
  fi
  record "$3 app ms" "$1" "${ms:--}"
  # sesquin itself on the same files with the same arguments, one after the other. Each
  # project's folder is made beforehand, as the app makes it before its converter starts
  # (sesquin makes no folder, and a conversion that cannot write is no baseline); a loop in
  # which any conversion failed gives no figure.
  clear_run "$4"
  local loop
  loop=$(python3 - "$scratch/run-args.txt" "$1/converter/sesquin" <<'PY'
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
)
  record "$3 sesquin ms" "$1" "$loop"
  # The round's own ratio: the app's run and the loop ran one after the other.
  record "$3 app / sesquin" "$1" "$(ratio "${ms:--}" "$loop")"
  record "$3 conversions" "$1" "$(wc -l <"$scratch/run-args.txt")"
}

measure_library() {  # <build> <figure>
  local log="$scratch/log.$$" home
  home=$(fresh lib30k)
  start_app "$1" "$home" "$log"
  wait_line "$log" "^PERF first frame" 120 || true
  sleep 25
  record "$2" "$1" "$(gaps_after "$log" 0 50 | cut -d' ' -f1)"
  # The same without the stall that ends in the first frame, which an empty start has too.
  record "$2, after first frame" "$1" "$(gaps_begun_after "$log" "$(first_frame "$log")")"
  stop_app
}

measure_queue_all() {  # <build> <figure>
  local log="$scratch/log.$$" home from
  home=$(fresh lib5k)
  start_app "$1" "$home" "$log" PTX_PERF_QUEUE_ALL=2000
  wait_line "$log" "^PERF queued all" 180 || true
  sleep 6
  from=$(sed -n 's/^PERF queue all at \([0-9]*\).*/\1/p' "$log" | head -1)
  record "$2 longest gap ms" "$1" "$(gaps_after "$log" "${from:-0}" 50 | cut -d' ' -f1)"
  record "$2 rows" "$1" "$(sed -n 's/^PERF queued all \([0-9]*\) in.*/\1/p' "$log" | head -1)"
  stop_app
}

# The yardstick is drawn with the scene graph vantrel chooses for itself here: the software
# one where vantrel takes it (no graphics device), else the default.
peer_env=()
scene_graph="-"
if [ -n "$peer" ]; then
  sg_log=$(mktemp "$scratch/start-log.XXXXXX")
  start_app "${builds[0]}" "$(fresh empty)" "$sg_log"
  wait_line "$sg_log" "^PERF first frame [0-9]" 180 || true
  scene_graph=$(sed -n 's/^PERF scene graph \([a-z]*\).*/\1/p' "$sg_log" | head -1)
  stop_app
  rm -f "$sg_log"
  [ "$scene_graph" = software ] && peer_env=(QT_QUICK_BACKEND=software)
  echo "bench-app: vantrel draws with the ${scene_graph:-unknown} scene graph; the minimal window too" >&2
fi

# The builds take turns at going first, so that what one measure leaves behind (a file's pages,
# the memory it gave back) weighs on each build in turn; the starts also begin with one that is
# not counted.
order=()
for round in $(seq 1 "$rounds"); do
  echo "bench-app: round $round of $rounds" >&2
  shift_by=$(( (round - 1) % ${#builds[@]} ))
  order=("${builds[@]:$shift_by}" "${builds[@]:0:$shift_by}")
  wants start && measure_starts
  for b in "${order[@]}"; do
    if wants pulse; then
      measure_pulse_look "$b"
      measure_pulse_filter "$b"
    fi
    if wants idle; then
      measure_idle "$b" empty "idle empty"
      measure_idle "$b" q5k "idle 5000 rows"
    fi
    if wants scroll; then
      measure_scroll "$b" q5k "scroll 5000 rows longest gap ms"
      measure_scroll "$b" q50k "scroll 50000 rows longest gap ms"
    fi
    wants drawer && measure_drawer "$b"
    wants checks && measure_checks "$b" "checks 5000 pending gap ms"
    if wants run; then
      measure_run "$b" 0 "run 21, empty history" run
      measure_run "$b" 5000 "run 21, 5000 records" run
      [ -n "$large_maker" ] && measure_run "$b" 5000 "run 21 large, 5000 records" runL
    fi
    wants library && measure_library "$b" "library 30000 longest gap ms"
    wants queueall && measure_queue_all "$b" "queue all 5000"
  done
done

# ---- the figures: one line per figure, one column per build, the minimal window's last -------
# A ratio is the median of the rounds' own ratios (each round's pair ran one after the other).
columns=("${builds[@]}")
[ -n "$peer" ] && wants start && columns+=("$peer_col")
printf "%-48s" "figure (median of $rounds)"
for b in "${columns[@]}"; do
  [ "$b" = "$peer_col" ] && printf " %22s" "$b" || printf " %22s" "$(label "$b")"
done
echo
for key in $(printf '%s\n' "${!results[@]}" | sed 's/|.*//' | sort -u | tr ' ' '~'); do
  k=${key//\~/ }
  printf "%-48s" "$k"
  for b in "${columns[@]}"; do
    printf " %22s" "$(echo "${results["$k|$b"]:-}" | tr ' ' '\n' | grep -v '^$' | median)"
  done
  echo
done
echo "scene graph of vantrel and the minimal window: ${scene_graph:-unknown}"
[ -s "$scratch/unclean-ends" ] && echo "unclean ends cleared: $(wc -l <"$scratch/unclean-ends")" || echo "unclean ends cleared: 0"
