"""City: streets, rooftops and the port. Stage 0 teaches the throttle, 1
leaning to land, 2 the jump; from 3 on every stage asks for a technique the
throttle alone does not have, from 10 on for two or more, between the
lifts, the tunnels, falling drums and crates and the TNT walls. Stage 20 is
the city's showpiece: tunnels, lifts between the rooftops and the
helicopter."""
import stage_curve as c
import make_stages as kit
import old_kinds as old

NAMES = ["Downtown Cruise", "Rooftop Gaps", "Rush Hour"] + kit.NAMES["City"]
SCENERY = ["building", "lamp", "building", "tower", "lamp"]
SOUNDS = ["cam", "DropSound"]

J, K, B, R, D, S = (c.jump_gap, c.long_gap, c.bar, c.bar_row, c.lean_drop, c.step_up)


def STEEP(s):
    """A short steep kicker over a 3 m drop: it pitches the bike up, so the
    landing needs a lean (the plain drop of the other stages is landed by
    the plain ride here)."""
    s.flat(24, coins=1)
    s.ramp(3, 3.0)
    s.gap(12.0, -3.0, arc=4.5)
    s.flat(c.ROOM + 4, coins=2)


def lift_up(s):
    c.ferry(s, span=20, water=False, look="lift", rise=3)


def lift_down(s):
    c.ferry(s, span=22, water=False, look="lift", rise=-3)


PLANS = {
    0: ([c.prompt("brake", "HOLD THE THROTTLE, BRAKE TO SLOW"), c.bumps, c.hill, c.tube,
         c.bumps], [c.hill, c.bumps]),
    1: ([c.prompt("tilt"), STEEP, c.tube, c.prompt("tilt"), STEEP], [c.bumps, c.hill]),
    2: ([c.prompt("jump", "TAP JUMP BEFORE THE GAP"), J, c.prompt("jump"), K, c.bumps, J],
        [c.bumps, c.hill]),
    3: ([B, c.tube, old.banner, B], [c.bumps, c.hill]),
    4: ([J, lift_up, old.zoom_jump, J], [c.bumps, lift_down]),
    5: ([D, c.drums, c.gate, old.tailwind, B], [c.hill, c.bumps]),
    6: ([K, c.tube, J], [c.bumps, c.hill]),
    7: ([R, lift_up, B], [c.hill, lift_down]),
    8: ([S, c.crate, J], [c.bumps, c.tube]),
    9: ([B, K, c.spinner, c.tnt, D], [c.bumps, c.hill]),
    10: ([J, R, lift_up, D], [c.tube, c.bumps]),
    11: ([K, B, c.tube, S], [c.bumps, lift_down]),
    12: ([S, c.drone, J, c.drums, R], [c.hill, c.tube]),
    13: ([D, R, c.heli, K], [c.bumps, c.tnt]),
    14: ([B, J, c.tube, S, K], [lift_down, c.bumps]),
    15: ([K, c.look_ahead, R, c.crate, c.look_at_bike, D, c.gate, J], [c.hill, c.tube]),
    16: ([J, S, lift_up, B, D], [c.tnt, c.bumps]),
    17: ([R, K, c.tube, D, J, B], [lift_down, c.hill]),
    18: ([S, B, lift_up, K, R, J], [c.drums, c.bumps]),
    19: ([D, J, c.tube, R, lift_up, S, K, B], [lift_down, c.hill]),
    20: ([c.tube, R, lift_up, K, c.heli, J],
         [c.tube, lift_down]),
}


def stages(data):
    plain = data["look"]["plainHeight"]
    out = []
    for n in range(21):
        pieces, fillers = PLANS[n]
        s = c.lay_out(NAMES[n], "City", plain, n, pieces, fillers, SCENERY,
                      sound=SOUNDS[n % len(SOUNDS)])
        out.append(s.json())
    return out
