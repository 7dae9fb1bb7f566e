#!/usr/bin/env python3
"""Finds the proofs of the Desert and Snow stages again, several stages at a
time, then checks them with the validator.

  tools/stages/desert_snow_proofs.py BUILD_DIR [--jobs N] [--threads N] [--budget S]
                                     [--stale] [ENV[-NN]...]

With no stage named, all 42 are searched (the longest first, so the slow
ones start early). --jobs searches run side by side, each forking --threads
rides at a time (default 2 x 2: four cores). --stale skips stages whose
proof was made for the present stage data and physics. Each search's output
goes to BUILD_DIR/desert_snow_proofs/<Env>-<NN>.log; a line per stage says
how it went and how long it took. A proof must also leave the timed mode a
margin: its time at most 0.85 of the stage's limit. Exits 1 when a stage got
no proof, a proof is too slow or the validator fails.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(os.environ.get("RAMPRIDER_ASSETS", pathlib.Path(__file__).resolve().parents[2] / "assets")).parent
ENVS = ("Desert", "Snow")
STAGES = range(21)


def limit_of(stage):
    """The timed mode's allowance in seconds (the same for every environment)."""
    if stage in (6, 14, 15, 16, 17, 18, 19):
        return 80
    if stage in (0, 1, 2, 3, 4, 5, 8):
        return 60
    return 70


MARGIN = 0.85
STEP = 0.02  # seconds of one physics step


def proof_seconds(env, stage):
    path = ROOT / "assets" / "stages" / "proofs" / f"{env}-{stage:02d}.json"
    try:
        return json.loads(path.read_text())["steps"] * STEP
    except (OSError, ValueError, KeyError):
        return None


def targets(names):
    if not names:
        return [(e, n) for n in reversed(STAGES) for e in ENVS]
    out = []
    for name in names:
        env, _, num = name.partition("-")
        if env not in ENVS:
            sys.exit(f"desert_snow_proofs: {name}: not a Desert or Snow stage")
        out += [(env, int(num))] if num else [(env, n) for n in reversed(STAGES)]
    return out


def search(build, env, stage, threads, budget, stale, logs):
    log = logs / f"{env}-{stage:02d}.log"
    cmd = [str(build / "tools" / "proofsearch"), "--env", env, "--stage", str(stage),
           "--threads", str(threads), "--budget", str(budget)]
    began = time.monotonic()
    if stale:
        # proofsearch --stale works over every stage; ask it about this one alone
        check = subprocess.run([str(build / "tools" / "stagevalidator"), "--env", env, "--stage",
                                str(stage), "--no-throttle"], capture_output=True, text=True)
        if check.returncode == 0 and "refresh it" not in check.stdout:
            return env, stage, True, 0.0, "fresh"
    with open(log, "w") as out:
        rc = subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT).returncode
    last = log.read_text().strip().splitlines()[-1:] or [""]
    return env, stage, rc == 0, time.monotonic() - began, last[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("stages", nargs="*")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--budget", type=float, default=150)
    ap.add_argument("--stale", action="store_true")
    a = ap.parse_intermixed_args()
    build = pathlib.Path(a.build).resolve()
    logs = build / "desert_snow_proofs"
    logs.mkdir(exist_ok=True)
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    os.environ.setdefault("ALSOFT_DRIVERS", "null")
    began = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(search, build, e, n, a.threads, a.budget, a.stale, logs)
                for e, n in targets(a.stages)]
        for job in concurrent.futures.as_completed(jobs):
            env, stage, ok, took, last = job.result()
            seconds = proof_seconds(env, stage) if ok else None
            if seconds is not None and seconds > MARGIN * limit_of(stage):
                ok = False
                last = f"the proof takes {seconds:.2f} s, over {MARGIN} x the {limit_of(stage)} s limit"
            print(f"{env}-{stage:02d}: {'ok  ' if ok else 'FAIL'} {took:6.1f} s  {last}", flush=True)
            if not ok:
                failed.append(f"{env}-{stage:02d}")
    print(f"searched in {time.monotonic() - began:.0f} s; no proof for: {' '.join(failed) or 'none'}")
    rc = 0 if not failed else 1
    for env in ENVS:
        v = subprocess.run([str(build / "tools" / "stagevalidator"), "--env", env, "--jobs",
                            str(a.jobs * a.threads), "--require-technique"])
        rc = rc or v.returncode
    return rc


if __name__ == "__main__":
    sys.exit(main())
