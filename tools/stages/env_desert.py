"""Desert: dunes, canyons and TNT. Stage 0 rides on the throttle, 1 asks
for a lean to land a steep kicker, 2 for the jump; from 3 on every stage
has hazards the throttle alone does not get over, from 10 on of two kinds
or more, and the stages grow from about 17 s to about 50 s."""
import desert_snow_kit as ds
import make_stages as kit
import old_kinds as old
from desert_snow_kit import (brake_drop, throttle_prompt, lean_prompt, jump_prompt, drone, gate, spinner,
                             bar, block, canyon, checkpoint, cruise, descent, drop, dunes,
                             falling_drums, far_view, headwind, kicker_gap, ledge, long_pit, mesa,
                             pit, punch, rise, rolling, slush, steep_kicker, step, stones, tnt,
                             whoops, wide_canyon, boost)

NAMES = ["Dune Run", "Canyon Leap", "Mesa Trail"] + kit.NAMES["Desert"]
SCENERY = ["cactus", "rock", "mesa", "cactus", "flag"]
NEAR = ["rock"]
SOUNDS = ["DropSound"]


def low_drop(s, d):
    drop(s, d, height=2.0)


PLANS = {
    0: [throttle_prompt, dunes, descent, rise, dunes, low_drop, dunes],
    1: [lean_prompt, steep_kicker, checkpoint, dunes, steep_kicker],
    2: [dunes, jump_prompt, pit, checkpoint, pit, kicker_gap],
    3: [dunes, pit, checkpoint, tnt, pit],
    4: [whoops, dunes, checkpoint, old.side_lift, steep_kicker, ledge],
    5: [bar, dunes, checkpoint, pit, stones],
    6: [slush, kicker_gap, checkpoint, tnt, step],
    7: [block, rolling, checkpoint, ledge, dunes],
    8: [pit, falling_drums, checkpoint, whoops, bar],
    9: [tnt, mesa, gate, checkpoint, pit, ledge],
    10: [headwind, canyon, checkpoint, bar, whoops, tnt, pit],
    11: [step, kicker_gap, checkpoint, falling_drums, bar, brake_drop],
    12: [mesa, dunes, checkpoint, steep_kicker, ledge, rolling],
    13: [punch, long_pit, checkpoint, spinner, whoops, block, tnt],
    14: [stones, canyon, checkpoint, step, falling_drums, pit],
    15: [slush, bar, checkpoint, kicker_gap, slush, ledge, whoops],
    16: [tnt, pit, checkpoint, tnt, steep_kicker, rolling, bar],
    17: [far_view, whoops, checkpoint, mesa, boost, long_pit, step],
    18: [block, tnt, canyon, checkpoint, ledge, kicker_gap, bar, dunes],
    19: [tnt, wide_canyon, checkpoint, tnt, step, whoops, checkpoint, steep_kicker, ledge],
    20: [drone, dunes, tnt, canyon, checkpoint, whoops, tnt, wide_canyon, checkpoint, dunes, tnt,
         falling_drums, far_view, long_pit],
}


def length_of(n):
    """Track metres of stage n: about 17 s of riding at 0, 50 s at 20."""
    return 240 + 26 * n


def stages(data):
    plain = data["look"]["plainHeight"]
    return [ds.lay_out("Desert", NAMES[n], plain, PLANS[n], n / 20, SCENERY, NEAR, SOUNDS, n,
                       length=length_of(n)) for n in range(21)]
