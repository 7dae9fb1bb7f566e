#!/usr/bin/env python3
"""Records the plain ride (throttle held from the first step) as the proof of
each stage it finishes, and says which it does not finish.

  tools/stages/throttle_proofs.py BUILD_DIR ENV STAGE [STAGE...]

Writes assets/stages/proofs/<Env>-<NN>.json and checks it with the stage
validator. A stage the plain ride cannot finish keeps its proof; find one
with proofsearch or record one by hand.
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def recording(env, n, steps, version, stage_hash):
    return ('{ "format": 1, "physicsVersion": %d, "environment": "%s", "stage": %d,\n'
            '  "bike": 0, "stageHash": "%s", "steps": %d,\n'
            '  "wheelContacts": [true, true], "tiltSteering": false,\n'
            '  "outcome": { "finished": true, "step": %d },\n'
            '  "inputs": [\n    [%d, "T"] ],\n  "trail": [ ] }\n') % (
        version, env, n, stage_hash, steps, steps, steps)


def main():
    build, env, stages = pathlib.Path(sys.argv[1]), sys.argv[2], [int(s) for s in sys.argv[3:]]
    version = int(re.search(r"kPhysicsVersion = (\d+)",
                            (ROOT / "src/bike/PhysicsVersion.h").read_text()).group(1))
    validator = [str(build / "tools" / "stagevalidator"), "--env", env, "--stage"]
    for n in stages:
        proof = ROOT / "assets" / "stages" / "proofs" / f"{env}-{n:02d}.json"
        kept = proof.read_text() if proof.exists() else None
        proof.write_text(recording(env, n, 50 * 90, version, "0" * 16))
        with tempfile.TemporaryDirectory() as data:
            out = subprocess.run([str(build / "ramprider"), "--headless", "--data-dir", data, "--script", "-"],
                                 input=f"replay {proof}\n", capture_output=True, text=True).stdout
        report = next((json.loads(l) for l in out.splitlines() if '"replay"' in l), {})
        if not report.get("finished"):
            if kept is None:
                proof.unlink()
            else:
                proof.write_text(kept)
            print(f"{env}-{n:02d}: the plain ride does not finish (crashed: {report.get('crashed')})")
            continue
        steps = int(round(report["seconds"] * 50))
        found = re.search(r"stage hash ([0-9a-f]{16})",
                          subprocess.run(validator + [str(n)], capture_output=True, text=True).stdout)
        proof.write_text(recording(env, n, steps, version, found.group(1) if found else "0" * 16))
        rows = subprocess.run(validator + [str(n)], capture_output=True, text=True).stdout.splitlines()
        print(rows[1] if len(rows) > 1 else "\n".join(rows))


if __name__ == "__main__":
    main()
