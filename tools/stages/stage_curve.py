"""Stages that teach, then ask: the pieces a rider needs a technique for, and
the run of an environment's 21 stages from them.

Each stage is a list of pieces laid out left to right with room to get up to
speed between them. The technique pieces are sized so that the plain ride
(the throttle held) cannot get past them while the technique clears them with
room to spare; the stage tools check both (`stagevalidator
--require-technique`, `proofsearch`). Their sizes were found by riding them:

  jump gap     a 6.5 m hole in level ground: the plain ride's front wheel
               drops into it and meets the far rim, a jump pressed on the
               way clears it (at 6 m a bike can still crawl out of it, at
               7 m the jump has too little to spare)
  long gap     a 9 m / 1.2 m kicker and a 14 m gap: the plain ride falls
               short, a jump at the lip carries over
  bar          a 0.55 m bar across the track: the front wheel up (a wheelie)
               or a jump takes the bike over, the plain ride is thrown
  bar row      three 0.6 m bars 5 m apart: a wheelie held over them
  lean drop    an 11 m hole with the far side 3 m lower: unleaned, the bike
               lands on its nose; leaning back and then forward lands it
  step         a 1.3 m step up: a jump and a lean forward to get the front
               wheel over the edge

Used by env_marine.py and env_city.py.
"""
import make_stages as kit

FIRST_RUN = 40.0  # from the origin to the first piece
ROOM = 26.0       # flat after a technique piece, before the next one


# ---------------------------------------------------------------------------
# Technique pieces (each one ends on a flat the bike can speed up on)

def jump_gap(s, length=6.5):
    s.flat(24, coins=1)
    s.gap(length, 0.0, arc=2.4, water=s.env == "Marine")
    s.flat(ROOM, coins=2)


def long_gap(s, length=14.0):
    s.flat(30)
    s.ramp(9, 1.2)
    s.gap(length, -1.2, arc=3.6, water=s.env == "Marine")
    s.flat(ROOM + 4, coins=2)


def bar(s, height=0.55):
    s.flat(24, coins=1)
    s.obstacle("box", s.x + 2, [0.4, height, 4], BAR_COLOR)
    s.coin(s.x + 2, s.y + height + 1.3)
    s.flat(4)
    s.flat(ROOM, coins=2)


def bar_row(s, height=0.6, count=3, every=5.0):
    s.flat(24, coins=1)
    for i in range(count):
        s.obstacle("box", s.x + 3 + i * every, [0.4, height, 4], BAR_COLOR)
    s.coin(s.x + 3 + every * (count - 1) / 2, s.y + height + 1.5)
    s.flat(6 + every * count)
    s.flat(ROOM, coins=2)


def lean_drop(s, length=11.0, drop=3.0):
    s.flat(24, coins=1)
    s.gap(length, -drop, arc=1.4, water=s.env == "Marine")
    s.flat(ROOM + 4, coins=2)
    s.ramp(12, drop)  # back up to where the stage was
    s.flat(10)


def step_up(s, height=1.3):
    s.flat(26, coins=1)
    s.ramp(0.4, height)
    s.coin(s.x + 2, s.y + 1.0)
    s.flat(ROOM, coins=2)
    s.ramp(12, -height)
    s.flat(10)


BAR_COLOR = "#d9a21b"

TECHNIQUES = {"jump_gap": jump_gap, "long_gap": long_gap, "bar": bar, "bar_row": bar_row,
              "lean_drop": lean_drop, "step_up": step_up}


# ---------------------------------------------------------------------------
# Pieces the plain ride gets through (variety and the environments' props)

def bumps(s, n=3):
    for i in range(n):
        s.bump(8, 0.5, coin=i % 2 == 0)
        s.flat(5)
    s.flat(10)


def hill(s, rise=2.5):
    s.ramp(12, rise)
    s.flat(14, coins=2)
    s.ramp(12, -rise)
    s.flat(12)


def rollers(s):
    """A kicker over a short drop: air for the coins, nothing to lean for."""
    s.ramp(8, 1.4)
    s.gap(7, -1.4, arc=3.0, water=s.env == "Marine")
    s.flat(ROOM, coins=2)


def boost(s):
    s.zone("boost", s.x + 2, 1)
    s.flat(24, coins=3)


def checkpoint(s):
    s.item("checkpoint", s.x + 4, s.y + 3)
    s.flat(10)


def ferry(s, span=24.0, water=True, look="boat", rise=0.0):
    """A carrier across a gap; the bike leaves it from a standstill, so the
    flat after it is long enough to get back up to speed."""
    kit.carrier(s, 0, look, water=water, rise=rise, span=span)
    s.flat(16)


def jungle_updraft(s):
    kit.updraft_jungle(s, 0.5)
    s.flat(10)


def bridge(s, length=12.0):
    s.flat(6)
    s.item("bridge", s.x, s.y, length=float(length))
    s.gap(length, 0)
    s.flat(16, coins=2)


def tube(s, length=30.0):
    kit.tube(s, 0, length)


def tnt(s):
    kit.tnt(s, 0)


def drums(s):
    kit.falling_drums(s, 0.4)


def crate(s):
    kit.falling_crate(s, 0)


def heli(s):
    """The helicopter: its cradle on the track flies the bike 36 m on and
    sets it down on the same flat."""
    s.flat(20)
    at = s.x + 10
    s.item("heli", at, s.y, to=[at + 36, s.y, 0], seconds=4.0)
    s.flat(90, coins=3)


def prompt(kind, text=None):
    """A tutorial sign before the next piece: `kind` brake, tilt or jump."""
    def piece(s):
        fields = {"prompt": kind}
        if text:
            fields["text"] = text
        s.item("tutorial", s.x + 2, s.y + 3, **fields)
    return piece


def look_ahead(s):
    """The camera looks ahead of the bike over the next stretch."""
    s.item("cameraTarget", s.x + 1, s.y + 3, point="ahead")


def look_at_bike(s):
    s.item("cameraTarget", s.x + 1, s.y + 3, point="bike")


def drone(s):
    s.item("drone", s.x + 4, s.y)


def gate(s):
    s.flat(10)
    s.item("gate", s.x + 8, s.y)
    s.flat(22, coins=1)


def spinner(s):
    """A bar turning high over the track, clear of the rider."""
    s.flat(10)
    s.item("spinner", s.x + 10, s.y, height=5.5, length=6.0, speed=90.0)
    s.flat(24, coins=1)


def banner(s):
    kit.banner(s, 0)


def tailwind(s):
    kit.tailwind(s, 0)


# ---------------------------------------------------------------------------

def target_length(n):
    """Metres of track for stage n at the least: about 17 s of riding at
    stage 0 and about 45 s at stage 20, rising evenly (a stage whose pieces
    need more track is longer)."""
    return 260 + n * 12.0


def lay_out(name, env, plain, n, pieces, fillers, scenery, near=(), sound=None):
    """One stage: `pieces` in order (the technique pieces with a checkpoint
    after every second one), then `fillers` in turn until the stage is long
    enough. The last stretch is flat for the finish and the crowd."""
    s = kit.Stage(name, env, plain)
    s.flat(FIRST_RUN, coins=3, coin_from=0.4)
    if sound:
        s.zone(sound, s.x - 4, 1)
    target = target_length(n)
    done = 0
    queue = list(pieces)
    i = 0
    while queue or s.x < target:
        if queue:
            piece = queue.pop(0)
        else:
            piece = fillers[i % len(fillers)]
            i += 1
        x0 = s.x
        piece(s)
        if s.x == x0:
            continue  # a sign or a camera volume: no track of its own
        done += 1
        if done % 2 == 0 and (queue or s.x < target):
            checkpoint(s)
    s.flat(16, coins=2, coin_from=0.0)
    s.flat(40)
    kit.crowd(s)
    kit.scenery(s, scenery, every=14 - int(4 * n / 20))
    for kind in near:
        for k, x in enumerate(range(-5, int(s.x), 33)):
            s.prop(kind, x, -5.5 - (k % 2), 0.6)
    return s
