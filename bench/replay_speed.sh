#!/usr/bin/env bash
# Replays every shipped stage proof through the headless driver in one
# process on one core and prints simulated seconds per second of wall time
# and per second of the process's CPU time (the steadier figure on a busy
# machine), with the peak resident memory.
# Usage: bench/replay_speed.sh [BUILD_DIR] [--gl]   (default build/ci; REPLAY_CORE=N picks
# the core, 0 by default, so a busy machine can leave it a quieter one)
set -euo pipefail
build=${1:-build/ci}
shift || true
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
script=$(mktemp)
trap 'rm -f "$script" "$script.out"' EXIT
for p in assets/stages/proofs/*.json; do echo "replay $p"; done >"$script"
start=$(date +%s.%N)
/usr/bin/time -f '%U %S %M' -o "$script.rss" taskset -c ${REPLAY_CORE:-0} "$build/ramprider" --headless "$@" --script "$script" \
  2>/dev/null >"$script.out"
end=$(date +%s.%N)
python3 - "$script.out" "$start" "$end" "$script.rss" <<'PY'
import json, sys
out, start, end, rss = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
sim = 0.0; rides = 0; finished = 0
for line in open(out):
    try: j = json.loads(line)
    except ValueError: continue
    if "replay" in j:
        rides += 1; sim += j.get("seconds", 0); finished += bool(j.get("finished"))
wall = end - start
user, system, peak = open(rss).read().split()[-3:]
cpu = float(user) + float(system)
print(f"rides {rides} finished {finished} simulated {sim:.1f} s wall {wall:.2f} s cpu {cpu:.2f} s "
      f"-> {sim / wall:.0f}x real time (wall), {sim / cpu:.0f}x (cpu), "
      f"peak RSS {int(peak) / 1024:.0f} MB")
PY
rm -f "$script.rss"
