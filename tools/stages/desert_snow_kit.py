"""Pieces for the Desert and Snow stages (env_desert.py, env_snow.py).

Every stage is a run of pieces with flats between them. Some pieces the
plain ride (throttle held, nothing else) gets over; the *hazards* it does
not, each one asking for a technique:

  pit, long_pit        a hole in the flat: jump before the edge
  ledge                a hole whose far side is higher: jump, lean to land
  step                 a wall about a metre high: lean back and jump
  bar                  a low bar across the track: wheelie or hop over it
  whoops               a row of tall close dunes: lean to keep the nose down
  kicker_gap           a kicker with a gap too long for its plain flight: jump at the lip
  canyon               a big kicker over a deep wide canyon: jump, lean to land
  steep_kicker         a short steep kicker: the bike pitches up, lean forward to land
  mesa                 a steep climb onto a table with a deep drop after it
  block                a short steep block: hop onto it, lean down off it
  brake_drop           a pit, then a drop onto a short deck under a low lintel: brake so the bike comes off the drop slowly

Hazards are laid out with a run-up before them (the bike's speed back up)
and a landing flat after them, so a stage reads as: ride, hazard, breathe.
The difficulty `d` (0 to 1) widens gaps and raises bars a little.
"""
import make_stages as kit

RUN_UP = 26.0   # flat before a hazard that wants speed
LANDING = 16.0  # flat after a hazard


class Layout(kit.Stage):
    """A stage with a few helpers of its own on top of the shared one."""

    def __init__(self, name, env, plain, scenery, near):
        super().__init__(name, env, plain)
        self.scenery_kinds, self.near_kinds = scenery, near
        self.hazards = 0

    def zoom_out(self):
        self.zone("ZoomOut", self.x - 2, 2, height=8)

    def zoom_in(self):
        self.zone("ZoomIn", self.x, 2, height=8)

    def run_up(self, length=RUN_UP, coins=2):
        self.flat(length, coins=coins, coin_from=0.2)

    def landing(self, length=LANDING, coins=0):
        self.flat(length, coins=coins, coin_from=0.4)


# ---------------------------------------------------------------------------
# Teaching and camera pieces.

def prompt(s, kind, text):
    """A tutorial sign: "brake", "tilt" or "jump", with its words."""
    s.item("tutorial", s.x, s.y + 3, prompt=kind, text=text)


def throttle_prompt(s, d):
    prompt(s, "brake", "HOLD GAS TO RIDE, BRAKE TO SLOW")
    s.flat(12)


def lean_prompt(s, d):
    prompt(s, "tilt", "LEAN TO LAND LEVEL")
    s.flat(12)


def jump_prompt(s, d):
    prompt(s, "jump", "TAP JUMP AT THE LIP")
    s.flat(12)


def camera_ahead(s):
    s.item("cameraTarget", s.x, s.y + 4, point="ahead")


def camera_back(s):
    s.item("cameraTarget", s.x, s.y + 4, point="bike")


def drone(s, d):
    """A camera drone joins the ride and keeps pace behind the track."""
    s.item("drone", s.x + 2, s.y)
    s.flat(10)


def gate(s, d):
    """A boom gate that swings up as the rider comes."""
    s.flat(8)
    s.item("gate", s.x + 6, s.y)
    s.flat(18, coins=1)


def spinner(s, d):
    """A bar spinning high over the track; it stops as the rider comes."""
    s.flat(8)
    s.item("spinner", s.x + 10, s.y, height=5.5, length=6.0, speed=90.0)
    s.coin(s.x + 10, s.y + 1.2)
    s.flat(22)


# ---------------------------------------------------------------------------
# Easy pieces: the plain ride gets over them.

def cruise(s, d, length=40.0):
    s.flat(length, coins=min(3, int(length / 12)), coin_from=0.3)


def dunes(s, d, count=3):
    """Low rolling dunes (or snow drifts): a coin on every other crest."""
    for i in range(count):
        s.bump(10, 0.5 + 0.2 * d, coin=i % 2 == 0)
        s.flat(4)
    s.flat(8)


def descent(s, d):
    s.ramp(14, -2.0)
    s.flat(14, coins=2)


def rise(s, d):
    s.ramp(14, 2.0)
    s.flat(14, coins=2)


def drop(s, d, height=3.0):
    """A drop off a ledge onto lower ground: lands fine, lands better leaned."""
    s.run_up(16, coins=0)
    s.gap(5, -height)
    s.landing()


def checkpoint(s, d=0):
    kit.checkpoint(s, d)


def tnt(s, d):
    s.flat(8)
    s.item("tnt", s.x + 10, s.y)
    s.flat(24, coins=1)


stones = kit.stones
rolling = kit.rolling
falling_drums = kit.falling_drums
boost = kit.boost


def slush(s, d):
    """A slow stretch (soft sand, slush)."""
    kit.sticky(s, d)


# ---------------------------------------------------------------------------
# Hazards: each one stops the plain ride.

def _hazard(s):
    s.hazards += 1


def pit(s, d, length=None, ice=False):
    """A hole in the flat track, too long to roll over: jump before the edge.
    Coins hang over its far half for a high jump."""
    length = length or 5.2 + 1.0 * d
    s.run_up()
    s.coin(s.x + length * 0.7, s.y + 2.6)
    s.gap(length, 0.0, water=ice)
    s.landing(coins=1)
    _hazard(s)


def long_pit(s, d, ice=False):
    pit(s, d, length=6.8, ice=ice)


def ledge(s, d, ice=False):
    """A short hole up to higher ground (0.8 m): the wheels would hit its face."""
    s.run_up()
    s.gap(2.0, 0.8, water=ice)
    s.landing(coins=1)
    _hazard(s)


def step(s, d):
    """A steep step about a metre high."""
    s.run_up()
    s.ramp(0.5, 1.0)
    s.landing(coins=1)
    _hazard(s)


def bar(s, d, color="#7a4a24"):
    """A low bar across the track: wheelie over it or hop it."""
    s.run_up(20)
    height = 0.5
    s.obstacle("box", s.x + 2, [0.3, height, 2.4], color)
    s.coin(s.x + 2, s.y + height + 1.6)
    s.flat(4)
    s.landing()
    _hazard(s)


def whoops(s, d):
    """Tall close dunes one after another: the nose must be kept down."""
    s.run_up(18, coins=0)
    for i in range(6):
        s.bump(4, 1.2)
        if i % 2:
            s.coin(s.x - 2, s.y + 2.6)
        s.flat(0.5)
    s.landing()
    _hazard(s)


def kicker_gap(s, d, ice=False):
    """A kicker whose gap is longer than the plain flight: jump at the lip."""
    s.run_up()
    s.ramp(10, 1.8)
    s.gap(16.0, -0.9, arc=4.5, water=ice)
    s.landing(20, coins=2)
    _hazard(s)


def canyon(s, d, ice=False):
    """A big kicker over a deep, wide canyon; coins high in the arc."""
    s.run_up(30)
    s.zoom_out()
    camera_ahead(s)
    s.ramp(12, 4.0)
    s.gap(22.0, -4.0, arc=6.5, water=ice)
    s.landing(20, coins=2)
    s.zoom_in()
    camera_back(s)
    _hazard(s)


def wide_canyon(s, d, ice=False):
    s.run_up(30)
    s.zoom_out()
    s.ramp(14, 5.0)
    s.gap(24.0, -2.0, arc=7.0, water=ice)
    s.landing(20, coins=2)
    s.zoom_in()
    _hazard(s)


def steep_kicker(s, d, ice=False):
    """A short steep kicker that pitches the bike up: lean forward to land."""
    s.run_up()
    s.ramp(3, 3.0)
    s.gap(12.0, -3.0, arc=5.0, water=ice)
    s.landing(20, coins=1)
    _hazard(s)


def mesa(s, d):
    """A steep climb onto a short table and a deep drop off its far side."""
    s.run_up()
    s.ramp(6, 6.0)
    s.flat(4)
    s.coin(s.x + 5, s.y + 2.5)
    s.gap(10.0, -6.0)
    s.landing(20)
    _hazard(s)


def block(s, d):
    """A short steep block across the track."""
    s.run_up()
    s.ramp(3, 3.0)
    s.flat(10, coins=1, coin_from=0.2)
    s.ramp(3, -3.0)
    s.landing()
    _hazard(s)


# ---------------------------------------------------------------------------
# Environment set pieces.

def gravity_cave(s, d, ice=False):
    """A low-gravity cave: a long floaty jump inside, coins up in its roof."""
    s.flat(6)
    start = s.x
    s.ramp(8, 1.4)
    s.gap(20.0 + 4 * d, -1.4, arc=7.0, water=ice)
    s.flat(14, coins=2)
    s.zone("gravity", start, s.x - start, height=10)
    s.zone("caveOff", s.x, 1)
    s.flat(8)


def cable_car(s, d, rise=2.0, span=24.0, seconds=5.0):
    """A cable car over a gap: ride onto the deck and wait."""
    kit.carrier(s, d, "cableCar", rise=rise, span=span, seconds=seconds)


bridge = kit.bridge


def punch(s, d):
    s.flat(6)
    s.item("punch", s.x + 6, s.y)
    s.flat(18)


banner = kit.banner
falling_crate = kit.falling_crate
headwind = kit.headwind
tailwind = kit.tailwind
downdraft = kit.downdraft


def far_view(s, d):
    """The camera pulls far back over a canyon jump."""
    s.item("farView", s.x + 20, s.y + 3, size=[40, 10, 8])
    canyon(s, d)


# ---------------------------------------------------------------------------

# Pieces that belong with the one after them: no cruising flat between.
NO_PADDING = (throttle_prompt, lean_prompt, jump_prompt, drone)


def lay_out(env, name, plain, pieces, d, scenery, near, sounds, index, length=0.0, run_up=36.0):
    """One stage: a run-up, the pieces, two dunes, a last flat with coins and the finish.
    When the pieces come short of `length` metres, the rest is spread as
    cruising flats between them."""
    def build(extra):
        s = Layout(name, env, plain, scenery, near)
        s.flat(run_up, coins=3, coin_from=0.4)
        for i, piece in enumerate(pieces):
            piece(s, d)
            if i == 0 and sounds:
                s.zone(sounds[index % len(sounds)], s.x - 4, 1)
            if extra > 0 and i + 1 < len(pieces) and piece not in NO_PADDING:
                cruise(s, d, extra)
        # A last rolling stretch: the line is crossed on the wheels, not
        # slid over upside down after a botched last landing.
        s.flat(10)
        dunes(s, d, count=2)
        s.flat(16, coins=2, coin_from=0.0)
        s.flat(40)
        return s

    s = build(0)
    short = length - (s.x + 20)
    padded = sum(p not in NO_PADDING for p in pieces[:-1])
    if short > 0 and padded:
        s = build(short / padded)
    kit.crowd(s)
    kit.scenery(s, scenery, every=14 - int(4 * d))
    for kind in near:
        for i, x in enumerate(range(-5, int(s.x), 33)):
            s.prop(kind, x, -5.5 - (i % 2), 0.6)
    return s.json()


# ---------------------------------------------------------------------------
# A piece that asks for the brake.

def brake_drop(s, d, color="#6e6258", headway=16.0):
    """A pit to jump, then `headway` metres on to a 3.5 m drop onto a short
    deck with a low stone lintel over its far end. A bike that comes off the
    lip at speed flies into the lintel's face; one that
    braked hard (before or after the pit) drops onto the deck and rides on under it.
    Letting the throttle go is not enough: coasting loses speed nearly as fast
    as braking at first, but only the brake all but stops the bike in the
    headway. Measured on a test stage of this piece alone: with 16 m the
    search's ride brakes, and without its brake the same ride crashes; with
    8, 12 or 20 m it found either no ride or one that only coasts. In a stage
    the speed the bike brings differs; check that the proof's tech column has
    a B and that the proof with its brakes taken out fails."""
    s.run_up()
    s.gap(6.8, 0.0)
    s.flat(headway)
    s.gap(1.0, -3.5)
    deck = s.y
    s.coin(s.x + 1.2, deck + 0.8)
    s.flat(2.5)
    clearance, top = 1.7, deck + 7.0
    s.obstacles.append({"shape": "box", "at": [kit.r2(s.x + 4), kit.r2((deck + clearance + top) / 2), 0],
                        "size": [8.0, kit.r2(top - deck - clearance), 8.0], "color": color})
    s.flat(12, coins=1, coin_from=0.5)
    s.landing()
    _hazard(s)

