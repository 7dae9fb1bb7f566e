"""Snow: ice, cable cars and low-gravity caves. Stage 0 rides on the
throttle, 1 asks for a lean to land a steep kicker, 2 for the jump; from 3
on every stage has hazards the throttle alone does not get over, from 10 on
of two kinds or more, and the stages grow from about 17 s to about 50 s.
Pits with ice in them mirror the scene (the look is "ice")."""
import functools

import desert_snow_kit as ds
import make_stages as kit
from desert_snow_kit import (brake_drop, throttle_prompt, lean_prompt, jump_prompt, drone, gate, spinner,
                             bar, block, canyon, checkpoint, cruise, descent, drop, dunes,
                             falling_crate, far_view, headwind, kicker_gap, ledge, long_pit, mesa,
                             pit, punch, rise, slush, steep_kicker, step, stones, whoops,
                             wide_canyon, gravity_cave, cable_car, bridge, downdraft)

NAMES = ["First Tracks", "Ice Ridge", "Avalanche Drop"] + kit.NAMES["Snow"]
SCENERY = ["pine", "pine", "snowman", "pine", "rock"]
NEAR = ["snowman"]
SOUNDS = ["TreeSound", "StopRipples"]


def ice(piece):
    return functools.partial(piece, ice=True)


def log(s, d):
    bar(s, d, color="#5a3a20")


def low_drop(s, d):
    drop(s, d, height=2.0)


def tube(s, d):
    kit.tube(s, d, 30)


def cable_up(s, d):
    cable_car(s, d, rise=3.0, span=26.0)


def cable_down(s, d):
    cable_car(s, d, rise=-3.0, span=28.0)


PLANS = {
    0: [throttle_prompt, dunes, descent, rise, dunes, low_drop, dunes],
    1: [lean_prompt, ice(steep_kicker), checkpoint, dunes, ice(steep_kicker)],
    2: [dunes, jump_prompt, ice(pit), checkpoint, pit, ice(kicker_gap)],
    3: [ice(pit), cable_car, checkpoint, ledge],
    4: [log, dunes, checkpoint, step, descent],
    5: [gravity_cave, ice(pit), checkpoint, whoops],
    6: [cable_car, ice(kicker_gap), checkpoint, log, ledge],
    7: [step, ledge, checkpoint, step, drop],
    8: [headwind, pit, checkpoint, falling_crate, steep_kicker],
    9: [ice(long_pit), slush, checkpoint, ice(kicker_gap), bridge],
    10: [stones, ice(canyon), checkpoint, log, step, whoops],
    11: [gravity_cave, step, checkpoint, ice(long_pit), ledge],
    12: [cable_up, mesa, gate, checkpoint, log, pit],
    13: [punch, steep_kicker, checkpoint, spinner, whoops, functools.partial(brake_drop, headway=14), ledge],
    14: [tube, kicker_gap, checkpoint, step, ice(long_pit)],
    15: [block, log, checkpoint, canyon, ice(pit), downdraft],
    16: [slush, whoops, checkpoint, cable_car, ice(pit), step],
    17: [far_view, ledge, checkpoint, gravity_cave, log, long_pit],
    18: [gravity_cave, steep_kicker, checkpoint, gravity_cave, step, whoops],
    19: [mesa, cable_up, checkpoint, log, ice(wide_canyon), ledge, pit],
    20: [drone, ice(long_pit), cable_car, gravity_cave, checkpoint, cable_down,
         ice(ledge), checkpoint, gravity_cave, ice(canyon)],
}


def length_of(n):
    """Track metres of stage n: about 20 s of riding at 0, 50 s at 20 (the
    showpiece's caves and cable cars take longer to ride than their length)."""
    return 240 + 26 * n - (140 if n == 20 else 0)


CABLE_CARS = (cable_car, cable_up, cable_down)


def stages(data):
    plain = data["look"]["plainHeight"]
    # a cable car's trip takes as long as riding some 100 m
    return [ds.lay_out("Snow", NAMES[n], plain, PLANS[n], n / 20, SCENERY, NEAR, SOUNDS, n,
                       length=length_of(n) - 100 * sum(p in CABLE_CARS for p in PLANS[n]))
            for n in range(21)]
