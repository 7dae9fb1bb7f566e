"""Marine: beaches, lagoons and jungle. Stage 0 teaches the throttle, 1
leaning to land, 2 the jump; from 3 on every stage asks for a technique the
throttle alone does not have, from 10 on for two or more, between the
ferries, the jungle updrafts and the bridges over the lagoon. Stage 20 is
the island's showpiece: ferry after ferry and the updrafts between them."""
import stage_curve as c
import make_stages as kit
import old_kinds as old

NAMES = ["Beach Warm-Up", "Lagoon Hop", "Reef Run"] + kit.NAMES["Marine"]
SCENERY = ["palm", "hut", "palm", "flag", "palm", "boat"]
SOUNDS = ["BoatingSound", "WaterRipples", "TreeSound"]

J, K, B, R, D, S = (c.jump_gap, c.long_gap, c.bar, c.bar_row, c.lean_drop, c.step_up)

PLANS = {
    0: ([c.prompt("brake", "HOLD THE THROTTLE, BRAKE TO SLOW"), c.hill, c.bumps, c.boost,
         c.hill], [c.bumps, c.hill]),
    1: ([c.hill, c.prompt("tilt"), D, c.bumps, c.prompt("tilt"), D], [c.bumps, c.hill]),
    2: ([c.prompt("jump", "TAP JUMP BEFORE THE GAP"), J, c.prompt("jump"), K, c.bumps, J],
        [c.bumps, c.hill]),
    3: ([B, c.ferry, old.ball, B], [c.bumps, c.hill]),
    4: ([J, c.jungle_updraft, old.gust, J], [c.bumps, c.ferry]),
    5: ([D, c.bridge, old.platform, B], [c.hill, c.bumps]),
    6: ([K, old.backdrop, c.ferry, J], [c.bumps, c.hill]),
    7: ([R, c.jungle_updraft, B], [c.hill, c.ferry]),
    8: ([S, c.look_ahead, c.bridge, c.look_at_bike, J], [c.bumps, c.hill]),
    9: ([B, K, c.ferry, D], [c.bumps, c.jungle_updraft]),
    10: ([J, R, c.ferry, D], [c.hill, c.bumps]),
    11: ([K, B, c.jungle_updraft, S], [c.bumps, c.ferry]),
    12: ([S, J, c.bridge, R], [c.hill, c.jungle_updraft]),
    13: ([D, R, c.spinner, c.ferry, K], [c.bumps, c.hill]),
    14: ([B, J, c.jungle_updraft, S, K], [c.ferry, c.bumps]),
    15: ([K, R, c.bridge, D, J], [c.hill, c.ferry]),
    16: ([J, S, c.ferry, B, D], [c.jungle_updraft, c.bumps]),
    17: ([R, K, c.jungle_updraft, D, J, B], [c.ferry, c.hill]),
    18: ([S, B, c.ferry, K, R, J], [c.jungle_updraft, c.bumps]),
    19: ([D, J, c.bridge, R, c.ferry, S, K, B], [c.ferry, c.hill]),
    20: ([c.drone, c.ferry, K, c.jungle_updraft, R, c.ferry, J, c.jungle_updraft],
         [c.ferry, c.jungle_updraft]),
}


def stages(data):
    plain = data["look"]["plainHeight"]
    out = []
    for n in range(21):
        pieces, fillers = PLANS[n]
        s = c.lay_out(NAMES[n], "Marine", plain, n, pieces, fillers, SCENERY, near=["rock"],
                      sound=SOUNDS[n % len(SOUNDS)])
        out.append(s.json())
    return out
