#!/usr/bin/env python3
"""Writes stages 3 to 20 of assets/stages/<Environment>.json.

  tools/stages/make_stages.py [ENV...]

Stages 0 to 2 of each file and its "look" are hand-made and kept as they
are; the rest are laid out here from a handful of pieces per environment,
with the difficulty rising with the stage number. The output is the same
on every run, so the files only change when this script does.
"""
import importlib
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
LAST_STAGE = 20
TRACK_HALF = 4.0


def r2(v):
    return round(v, 2)


class Stage:
    """A stage being laid out from left to right; x and y are the cursor."""

    def __init__(self, name, env, plain):
        self.name, self.env, self.plain = name, env, plain
        self.x, self.y = -20.0, 0.0
        self.track, self.zones, self.items, self.obstacles, self.props = [], [], [], [], []

    # ---- ground ----
    def flat(self, length, coins=0, coin_from=0.3):
        if coins:
            gap = length * (1 - coin_from) / (coins + 1)
            for i in range(coins):
                self.coin(self.x + length * coin_from + gap * (i + 1), self.y + 0.9)
        self.track.append({"kind": "flat", "length": r2(length)})
        self.x += length

    def ramp(self, length, rise):
        self.track.append({"kind": "ramp", "length": r2(length), "rise": r2(rise)})
        self.x += length
        self.y += rise

    def gap(self, length, rise=0.0, arc=0.0, water=False):
        """A gap to jump; `arc` hangs coins over it at that height (risky ones)."""
        if arc:
            for f in (0.3, 0.5, 0.7):
                self.coin(self.x + length * f, self.y + arc * (1 - abs(f - 0.5) * 1.6))
        if water:
            self.item("water", self.x + length / 2, self.plain - 0.5, size=[length + 0.4, 1, 8])
        self.track.append({"kind": "gap", "length": r2(length), "rise": r2(rise)})
        self.x += length
        self.y += rise

    def bump(self, length, height, coin=False):
        if coin:
            self.coin(self.x + length / 2, self.y + height + 1.1)
        self.track.append({"kind": "bump", "length": r2(length), "rise": r2(height)})
        self.x += length

    # ---- content ----
    def coin(self, x, y):
        self.item("coin", x, y)

    def item(self, kind, x, y, **fields):
        e = {"kind": kind, "at": [r2(x), r2(y), 0]}
        for k, v in fields.items():
            e[k] = [r2(c) for c in v] if isinstance(v, list) else (r2(v) if isinstance(v, float) else v)
        self.items.append(e)

    def zone(self, tag, x, length, height=3.0, y=None):
        base = self.y if y is None else y
        self.zones.append({"tag": tag, "at": [r2(x + length / 2), r2(base + height / 2), 0],
                           "size": [r2(length), r2(height), 8]})

    def prop(self, kind, x, z, scale=1.0, y=None, color=None):
        e = {"kind": kind, "at": [r2(x), r2(self.plain if y is None else y), r2(z)], "scale": r2(scale)}
        if color:
            e["color"] = color
        self.props.append(e)

    def obstacle(self, shape, x, size, color):
        self.obstacles.append({"shape": shape, "at": [r2(x), r2(self.y + size[1] / 2), 0],
                               "size": [r2(c) for c in size], "color": color})

    def json(self):
        finish = self.x - 30
        out = {"name": self.name, "origin": [-20, 0], "start": [-12, 0.05, 0],
               "finish": [r2(finish), r2(self.y + 3), 0], "track": self.track}
        for key, val in (("zones", self.zones), ("obstacles", self.obstacles),
                         ("items", self.items), ("props", self.props)):
            if val:
                out[key] = val
        return out


# ---------------------------------------------------------------------------
# Pieces shared by every environment. `d` is the difficulty, 0 to 1.

def jump(s, d, water=False):
    rise = 1.2 + 1.2 * d
    s.ramp(9 + 2 * d, rise)
    s.gap(6 + 5 * d, -rise * 0.5, arc=3.2 + 1.5 * d if d > 0.3 else 0, water=water)
    s.flat(16, coins=2)


def bumps(s, d, count=None):
    for i in range(count or 2 + int(3 * d)):
        s.bump(9, 0.45 + 0.25 * d, coin=i % 2 == 0)
        s.flat(5)


def hill(s, d):
    rise = 2 + 3 * d
    s.ramp(12, rise)
    s.flat(12, coins=2)
    s.ramp(12, -rise)
    s.flat(10)


def checkpoint(s, d=0):
    s.item("checkpoint", s.x + 4, s.y + 3)
    s.flat(10)


def tnt(s, d):
    s.flat(8)
    s.item("tnt", s.x + 10, s.y)
    s.flat(22, coins=1)


def falling_drums(s, d):
    s.item("drums", s.x + 6, s.y + 2, drums=[s.x + 12, s.y + 3, 3], count=3 + int(3 * d))
    s.flat(24, coins=2)


def falling_crate(s, d):
    s.item("crate", s.x + 6, s.y, height=7.0)
    s.flat(18, coins=1)


def boost(s, d):
    s.zone("boost", s.x + 2, 1)
    s.flat(20, coins=3)


def sticky(s, d):
    """A slow stretch (mud, sand, slush)."""
    s.zone("speedDown", s.x + 2, 16)
    s.flat(20, coins=2)


def updraft_gap(s, d, tag="fly"):
    """A gap too long for the bike alone; a lift inside it carries it over
    (a short sharp gust, or the jungle's long gentle one)."""
    s.ramp(8, 1.5)
    length = 14 + 6 * d
    s.zone(tag, s.x + 1, 0.4 if tag == "fly" else 2.5, height=6)
    s.gap(length, -1.5, arc=5)
    s.flat(16, coins=2)


def updraft_fly(s, d):
    updraft_gap(s, d, "fly")


def updraft_jungle(s, d):
    updraft_gap(s, d, "flyJungle")


def tailwind(s, d):
    s.zone("right", s.x + 4, 2, height=4)
    s.flat(24, coins=2)


def headwind(s, d):
    s.zone("left", s.x + 6, 0.6 + 0.6 * d, height=4)
    s.flat(22, coins=2)


def downdraft(s, d):
    s.ramp(9, 1.8)
    s.zone("flyDown", s.x + 2, 2, height=5)
    s.gap(7, -1.0)
    s.flat(18, coins=2)


def side_lift(s, d):
    s.ramp(9, 1.6)
    s.zone("flyleft", s.x + 1, 1.5, height=5)
    s.gap(7, -0.8, arc=4)
    s.flat(16, coins=1)


def camera_zoom(s, d):
    s.zone("ZoomOut", s.x + 2, 2, height=8)
    jump(s, d)
    s.zone("ZoomIn", s.x, 2, height=8)
    s.flat(6)


def far_view(s, d):
    s.item("farView", s.x + 10, s.y + 3, size=[30, 8, 8])
    jump(s, min(1.0, d + 0.1))
    s.flat(12)


def tube(s, d, length=30):
    s.flat(4)
    s.item("tube", s.x, s.y, length=float(length))
    s.flat(length, coins=4, coin_from=0.1)
    s.flat(6)


def stones(s, d):
    s.flat(6)
    s.item("stones", s.x + 8, s.y, height=9.0)
    s.flat(24, coins=2)


def banner(s, d):
    s.flat(6)
    s.item("banner", s.x + 8, s.y)
    s.flat(20, coins=1)


def punch(s, d):
    s.flat(6)
    s.item("punch", s.x + 6, s.y)
    s.flat(12)
    jump(s, d)


def heli(s, d):
    s.flat(6)
    s.item("heli", s.x + 10, s.y)
    s.flat(26, coins=2)


def ball(s, d):
    """A bouncing ball throws the bike high; the striker just before it keeps
    the bike level in the air."""
    s.flat(6)
    s.item("punch", s.x + 2, s.y)
    s.item("stable9", s.x + 5, s.y + 3, size=[2, 6, 8])
    s.item("ball", s.x + 8, s.y)
    s.coin(s.x + 20, s.y + 5.5)
    s.item("stable9off", s.x + 54, s.y + 3, size=[1, 6, 8])
    s.flat(60, coins=2, coin_from=0.7)


def bridge(s, d):
    s.flat(6)
    length = 10 + 6 * d
    s.item("bridge", s.x, s.y, length=float(length))
    s.gap(length, 0)
    s.flat(16, coins=2)


def rolling(s, d):
    s.flat(6)
    s.item("rolling", s.x + 2, s.y + 2, drums=[s.x + 18, s.y + 2.5, 3], count=2 + int(2 * d))
    s.ramp(20, 2.5)
    s.flat(20, coins=2)


def platform(s, d):
    s.item("platform", s.x + 12, s.y + 6.5, length=7.0, speed=20 + 30 * d)
    s.flat(24, coins=1)


def gravity_cave(s, d):
    """A low-gravity cave: a long floaty jump inside."""
    s.flat(4)
    start = s.x
    s.ramp(8, 1.2)
    s.gap(12 + 6 * d, -1.2, arc=4)
    s.flat(12, coins=2)
    s.zone("gravity", start, s.x - start, height=9)
    s.zone("caveOff", s.x, 1)
    s.flat(6)


def stabiliser(s, d):
    """The stabiliser stretch: the bike is held level over a run of jumps."""
    s.item("stable9", s.x + 3, s.y + 3, size=[4, 6, 8])
    for _ in range(3):
        s.ramp(8, 1.4)
        s.gap(6, -1.4, arc=3)
        s.flat(10, coins=1)
    s.item("stable9off", s.x, s.y + 3, size=[1, 6, 8])
    s.flat(10)


DECK = 16.0


def carrier(s, d, look, water=False, rise=0.0, span=24.0, seconds=5.0):
    """A ride across a gap on a carrier: board at the back of the deck, wait."""
    s.flat(6)
    board_x = s.x + DECK / 2 + 0.1
    leave_x = board_x + span
    s.item("carrier", board_x, s.y, to=[leave_x, s.y + rise, 0], look=look, seconds=seconds,
           length=DECK)
    s.gap(span + DECK + 0.2, rise, water=water)
    s.flat(20, coins=2)


def crowd(s):
    s.item("crowd", s.x - 26, s.plain, people=12)


def scenery(s, kinds, every=14, z=(10, 14), scale=(0.9, 1.3), x0=-14):
    x, i = x0, 0
    while x < s.x:
        kind = kinds[i % len(kinds)]
        s.prop(kind, x, z[i % 2], scale[i % 2])
        x += every + (i * 7) % 5
        i += 1


# ---------------------------------------------------------------------------
# The four environments: names, pieces and scenery.

NAMES = {
    "Marine": ["Coral Run", "Palm Alley", "Reef Leap", "Harbour Hop", "Jungle Lift", "Tide Pools",
               "Lagoon Ferry", "Surf Ridge", "Shipwreck Bay", "Coconut Cove", "Monsoon Gap",
               "Volcano Beach", "Mangrove Maze", "Pirate Pier", "Typhoon Track", "Atoll Sprint",
               "Kraken Reach", "Island Crown"],
    "City": ["Rooftop Dash", "Crane Yard", "Container Port", "Subway Tube", "Skyline Lift",
             "Traffic Jam", "Neon Alley", "Steel Bridge", "Loading Dock", "Tower Hop",
             "Helipad", "Overpass", "Construction Site", "Downtown Drop", "Freight Lift",
             "Night Shift", "Skyscraper Gap", "Metropolis"],
    "Desert": ["Dune Hopper", "Canyon Mouth", "Cactus Flats", "Dust Devil", "Red Rocks",
               "Mirage", "Oil Field", "Sandstorm", "Scorpion Pass", "Mesa Jump", "Dry Wash",
               "Rockfall Gorge", "Quicksand", "Blasting Range", "Sun Furnace", "Bone Valley",
               "Dynamite Canyon", "Sahara King"],
    "Snow": ["Frosty Trail", "Pine Slope", "Ice Cave", "Cable Crossing", "Glacier Steps",
             "Blizzard", "Frozen Lake", "Avalanche Run", "Crystal Cavern", "Summit Lift",
             "Polar Night", "Icicle Tunnel", "Yeti Ridge", "Snowdrift", "Aurora Gap",
             "Moon Cave", "Frostbite Peak", "Ice Throne"],
}

# Every environment's pieces, in the order they are first met; a stage of
# difficulty d takes the environment's signature pieces plus shared ones.
def marine(s, n, d):
    water = True
    plan = {
        3: [bumps, jump, boost, checkpoint, lambda s, d: carrier(s, d, "boat", water=water)],
        4: [updraft_jungle, bumps, checkpoint, jump],
        5: [jump, banner, checkpoint, lambda s, d: jump(s, d, water), bumps],
        6: [lambda s, d: carrier(s, d, "boat", water=water, span=28), checkpoint, tailwind, jump],
        7: [camera_zoom, bridge, checkpoint, boost, lambda s, d: jump(s, d, water)],
        8: [updraft_jungle, falling_crate, checkpoint, jump, ball],
        9: [stabiliser, checkpoint, bumps, jump],
        10: [jump, side_lift, checkpoint, lambda s, d: carrier(s, d, "boat", water=water, span=30), bumps],
        11: [tube, checkpoint, jump, headwind, lambda s, d: jump(s, d, water)],
        12: [platform, jump, checkpoint, updraft_jungle, bridge],
        13: [punch, checkpoint, downdraft, lambda s, d: carrier(s, d, "boat", water=water), jump],
        14: [far_view, sticky, checkpoint, jump, bumps, ball],
        15: [lambda s, d: jump(s, d, water), hill, checkpoint, updraft_fly, jump],
        16: [bridge, checkpoint, jump, lambda s, d: carrier(s, d, "boat", water=water, span=30), bumps],
        17: [heli, jump, checkpoint, tailwind, headwind, jump],
        18: [camera_zoom, updraft_jungle, checkpoint, bridge, jump],
        19: [punch, lambda s, d: jump(s, d, water), checkpoint, downdraft, bumps, jump],
        20: [jump, lambda s, d: carrier(s, d, "boat", water=water, span=32), checkpoint, side_lift,
             bridge, lambda s, d: jump(s, d, water)],
    }
    return plan[n]


def city(s, n, d):
    plan = {
        3: [bumps, jump, checkpoint, lambda s, d: carrier(s, d, "lift", rise=3, span=20), jump],
        4: [boost, jump, checkpoint, falling_crate, bumps],
        5: [tube, checkpoint, jump, banner],
        6: [lambda s, d: carrier(s, d, "lift", rise=4, span=22), checkpoint, tnt, jump],
        7: [camera_zoom, falling_drums, checkpoint, jump, tailwind],
        8: [ball, jump, checkpoint, falling_crate, bumps],
        9: [stabiliser, checkpoint, jump, boost],
        10: [punch, checkpoint, lambda s, d: carrier(s, d, "lift", rise=-3, span=24), jump],
        11: [tube, jump, checkpoint, headwind, falling_drums],
        12: [heli, jump, checkpoint, platform, jump],
        13: [far_view, lambda s, d: carrier(s, d, "lift", rise=5, span=24), checkpoint, tnt, jump],
        14: [sticky, jump, checkpoint, side_lift, bumps],
        15: [lambda s, d: tube(s, d, 40), checkpoint, updraft_fly, tailwind],
        16: [punch, jump, checkpoint, falling_drums, downdraft],
        17: [lambda s, d: carrier(s, d, "lift", rise=-4, span=26), camera_zoom, checkpoint, tnt, jump],
        18: [ball, tailwind, checkpoint, headwind, bumps],
        19: [heli, jump, checkpoint, lambda s, d: carrier(s, d, "lift", rise=4, span=26), falling_crate],
        20: [tube, checkpoint, punch, lambda s, d: carrier(s, d, "lift", rise=5, span=28), tnt, bumps],
    }
    return plan[n]


def desert(s, n, d):
    plan = {
        3: [bumps, tnt, checkpoint, jump],
        4: [rolling, checkpoint, jump, bumps],
        5: [stones, jump, checkpoint, falling_drums],
        6: [sticky, checkpoint, tnt, bumps],
        7: [camera_zoom, rolling, checkpoint, stones],
        8: [tnt, jump, checkpoint, falling_drums, ball],
        9: [stabiliser, checkpoint, tnt, bumps],
        10: [hill, stones, checkpoint, jump, rolling],
        11: [updraft_fly, checkpoint, tnt, headwind, jump],
        12: [falling_drums, jump, checkpoint, sticky, stones],
        13: [punch, checkpoint, rolling, tnt, jump],
        14: [far_view, stones, checkpoint, bumps, tnt],
        15: [tube, jump, checkpoint, rolling, downdraft],
        16: [tnt, stones, checkpoint, jump, falling_drums, jump],
        17: [heli, rolling, checkpoint, sticky, jump],
        18: [camera_zoom, tnt, checkpoint, stones, side_lift, jump],
        19: [punch, jump, checkpoint, rolling, tnt, tailwind, jump],
        20: [stones, tnt, checkpoint, rolling, falling_drums, bumps, jump],
    }
    return plan[n]


def snow(s, n, d):
    plan = {
        3: [bumps, jump, checkpoint, lambda s, d: carrier(s, d, "cableCar", rise=2, span=22)],
        4: [gravity_cave, checkpoint, jump, bumps],
        5: [sticky, jump, checkpoint, falling_crate],
        6: [lambda s, d: carrier(s, d, "cableCar", rise=-2, span=26), checkpoint, hill, jump],
        7: [camera_zoom, gravity_cave, checkpoint, bumps],
        8: [tube, jump, checkpoint, ball, jump],
        9: [stabiliser, checkpoint, gravity_cave],
        10: [lambda s, d: carrier(s, d, "cableCar", rise=3, span=28), checkpoint, stones, jump],
        11: [gravity_cave, headwind, checkpoint, jump, bridge],
        12: [platform, jump, checkpoint, sticky, gravity_cave],
        13: [punch, checkpoint, lambda s, d: carrier(s, d, "cableCar", rise=-3, span=28), jump],
        14: [far_view, gravity_cave, checkpoint, downdraft, bumps],
        15: [tube, jump, checkpoint, side_lift, jump],
        16: [heli, lambda s, d: carrier(s, d, "cableCar", rise=3, span=30), checkpoint, jump, bridge],
        17: [gravity_cave, stones, checkpoint, tailwind, jump],
        18: [camera_zoom, ball, checkpoint, gravity_cave, bridge, jump],
        19: [punch, lambda s, d: carrier(s, d, "cableCar", rise=4, span=30), checkpoint, gravity_cave, jump],
        20: [jump, gravity_cave, checkpoint, stones, lambda s, d: carrier(s, d, "cableCar", rise=-4, span=32),
             bridge, jump],
    }
    return plan[n]


ENVIRONMENTS = {
    "Marine": dict(plan=marine, scenery=["palm", "hut", "palm", "flag", "palm", "boat"],
                   near=["rock"], sounds=["BoatingSound", "WaterRipples", "TreeSound"]),
    "City": dict(plan=city, scenery=["building", "lamp", "building", "tower", "lamp"],
                 near=[], sounds=["cam", "DropSound"]),
    "Desert": dict(plan=desert, scenery=["cactus", "rock", "mesa", "cactus", "flag"],
                   near=["rock"], sounds=["DropSound"]),
    "Snow": dict(plan=snow, scenery=["pine", "pine", "snowman", "pine", "rock"],
                 near=["snowman"], sounds=["TreeSound", "StopRipples"]),
}


# The run-up of a stage where the usual 48 m leaves the bike, ridden flat
# out, meeting a piece at an awkward speed (found by riding the stages).
RUN_UP = {
    ("City", 5): 40, ("City", 8): 40, ("City", 15): 40, ("City", 17): 44, ("City", 19): 40,
    ("City", 20): 40, ("Desert", 10): 36, ("Desert", 16): 40, ("Desert", 18): 76,
    ("Desert", 19): 40, ("Desert", 20): 52, ("Marine", 12): 64, ("Marine", 15): 60,
    ("Marine", 17): 40, ("Marine", 19): 44, ("Snow", 7): 60, ("Snow", 14): 32, ("Snow", 15): 56,
    ("Snow", 18): 64, ("Snow", 19): 40, ("Snow", 20): 40,
}


def build(env, n, plain, run_up=None):
    spec = ENVIRONMENTS[env]
    d = n / LAST_STAGE
    s = Stage(NAMES[env][n - 3], env, plain)
    s.flat(run_up or RUN_UP.get((env, n), 48), coins=4, coin_from=0.4)
    for i, piece in enumerate(spec["plan"](s, n, d)):
        piece(s, d)
        if i == 0:
            sound = spec["sounds"][n % len(spec["sounds"])]
            s.zone(sound, s.x - 4, 1)
    s.flat(16, coins=2, coin_from=0.0)
    s.flat(40)
    crowd(s)
    scenery(s, spec["scenery"], every=14 - int(4 * d))
    for kind in spec["near"]:
        for i, x in enumerate(range(-5, int(s.x), 33)):
            s.prop(kind, x, -5.5 - (i % 2), 0.6)
    return s.json()


def write(env):
    """Lays out the environment's stages. An environment with a module of its
    own (tools/stages/env_<name>.py with `stages(data)` returning the whole
    list, 0 to 20) lays out all its stages there; the others keep their
    hand-made stages 0 to 2 and take 3 to 20 from the plans above."""
    path = ROOT / "assets" / "stages" / f"{env}.json"
    data = json.loads(path.read_text())
    plain = data["look"]["plainHeight"]
    try:
        own = importlib.import_module(f"env_{env.lower()}")
    except ModuleNotFoundError:
        own = None
    if own is not None:
        data["stages"] = own.stages(data)
    else:
        data["stages"] = data["stages"][:3] + [build(env, n, plain) for n in range(3, LAST_STAGE + 1)]
    path.write_text(dump(data) + "\n")


def dump(data):
    """JSON with one line per track piece, zone, item or prop."""
    def short(v):
        return json.dumps(v, separators=(", ", ": "))

    lines = ["{", f'  "environment": {short(data["environment"])},', '  "look": {']
    look = data["look"]
    keys = [k for k in look if k != "backdrop"]
    for k in keys:
        lines.append(f'    {short(k)}: {short(look[k])},')
    lines.append('    "backdrop": [')
    lines.append(",\n".join(f"      {short(b)}" for b in look.get("backdrop", [])))
    lines.append("    ]")
    lines.append("  },")
    lines.append('  "stages": [')
    stages = []
    for st in data["stages"]:
        body = ["    {"]
        fields = []
        for k, v in st.items():
            if isinstance(v, list) and v and isinstance(v[0], dict):
                inner = ",\n".join(f"        {short(e)}" for e in v)
                fields.append(f'      {short(k)}: [\n{inner}\n      ]')
            else:
                fields.append(f'      {short(k)}: {short(v)}')
        body.append(",\n".join(fields))
        body.append("    }")
        stages.append("\n".join(body))
    lines.append(",\n".join(stages))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines)


if __name__ == "__main__":
    for env in sys.argv[1:] or list(ENVIRONMENTS):
        write(env)
