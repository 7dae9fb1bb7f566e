#!/usr/bin/env python3
"""Rides stages headless with the throttle held and reports how far each got.

  tools/stages/ride.py BUILD_DIR ENV STAGE [STAGE...] [--seconds N] [--inputs "LINE;LINE..."]

--inputs replaces the plain held throttle with driver lines (e.g.
"hold Throttle;wait 4.2;click Jump"); the ride's one-second samples follow.

For each stage: the second the bike crossed the finish line (or where it
stopped), and the name and tag of whatever the rider hit, if anything.
"""
import json, subprocess, sys, tempfile, os, pathlib

def ride(build, env, stage, seconds=60, pattern=None):
    lines = ["net off", "frames 30"]
    lines += pattern or ["hold Throttle"]
    for _ in range(seconds):
        lines += ["wait 1", "print object PlayerBike/Body", "print log"]
    with tempfile.TemporaryDirectory() as tmp:
        script = pathlib.Path(tmp) / "ride.rr"
        script.write_text("\n".join(lines) + "\n")
        out = subprocess.run([os.path.join(build, "ramprider"), "--headless", "--data-dir", tmp,
                              "--scene", env, "--stage", str(stage), "--script", str(script)],
                             capture_output=True, text=True).stdout
    xs, log, crash = [], [], None
    for line in out.splitlines():
        try:
            j = json.loads(line)
        except ValueError:
            continue
        if "position" in j:
            xs.append(j["position"])
        if "log" in j:
            log = j["log"]
            if crash is None:
                for e in log:
                    text = e.get("text", "")
                    other = text.split(" is in collision with ")[-1] if " is in collision with " in text else ""
                    if text.startswith("Name is ") or (other and other.startswith(CRASHERS)):
                        crash = (len(xs), text)
                        break
    return xs, log, crash

# What the bike's or the rider's crash names: the ground and the props (the
# rider's own limbs touching the bike are no crash).
CRASHERS = ("Ground", "Pit", "Water", "Crate", "Drum", "Rolling", "Jumping", "Plank", "Striker",
            "Banner", "TakeAway", "Tube", "Ledge", "Carrier", "Boulder", "Pebble", "Post", "Wall",
            "Obstacle", "Barrel")

def main():
    args = sys.argv[1:]
    seconds, pattern = 60, None
    if "--seconds" in args:
        i = args.index("--seconds"); seconds = int(args[i + 1]); del args[i:i + 2]
    if "--inputs" in args:
        i = args.index("--inputs"); pattern = args[i + 1].split(";"); del args[i:i + 2]
    build, env, stages = args[0], args[1], [int(s) for s in args[2:]]
    root = pathlib.Path(__file__).resolve().parents[2]
    data = json.loads((pathlib.Path(os.environ.get("RAMPRIDER_ASSETS", root / "assets")) / "stages" / f"{env}.json").read_text())
    for s in stages:
        finish = data["stages"][s]["finish"][0]
        xs, log, crash = ride(build, env, s, seconds, pattern)
        t = next((i + 1 for i, p in enumerate(xs) if p[0] >= finish - 1.5), None)
        if crash and t and crash[0] >= t:
            crash = None  # after the line: the ride is won
        ok = t and not crash
        where = f"crashed at {crash[0]:3d}s x {xs[max(0, crash[0] - 1)][0]:6.1f} ({crash[1][:45]})" if crash else ""
        print(f"{env} {s:2d}: {'OK  ' if ok else 'FAIL'} finish {finish:6.0f} " +
              (f"at {t:3d}s" if t else "not reached") + "  " + where, flush=True)

if __name__ == "__main__":
    main()
