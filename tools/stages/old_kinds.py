"""Pieces built on item kinds and push zones the technique pieces do not
use: a bouncing ball with the stabiliser around it, the rotating platform,
the banner, the camera zoom volumes, the sharp updraft, the side lift and
the tailwind, and the far backdrop props (hills, clouds). Each is a filler
the plain ride gets through; the stage's technique pieces still decide
whether it is finished. Every piece takes an optional difficulty `d` so
both layout kits can use it."""
import make_stages as kit


def ball(s, d=0):
    """The striker, the stabiliser on, the ball, the stabiliser off."""
    kit.ball(s, d)


def platform(s, d=0):
    """A platform turning high over the track."""
    kit.platform(s, d)


def banner(s, d=0):
    kit.banner(s, d)


def gust(s, d=0):
    """A short sharp updraft carries the bike over a long gap."""
    kit.updraft_fly(s, d)


def side_lift(s, d=0):
    kit.side_lift(s, d)


def tailwind(s, d=0):
    kit.tailwind(s, d)


def zoom_jump(s, d=0):
    """A plain kicker with the camera pulled back before it and brought in after."""
    s.item("zoomOut", s.x + 2, s.y + 3, size=[4, 8, 8])
    kit.jump(s, d)
    s.item("zoomIn", s.x, s.y + 3, size=[4, 8, 8])
    s.flat(6)


def backdrop(s, d=0):
    """Far hills and clouds behind the next stretch; no track of its own."""
    for k in range(3):
        s.prop("hill", s.x + 20 + 45 * k, 34 + 6 * (k % 2), 1.6 + 0.3 * k)
        s.prop("cloud", s.x + 5 + 50 * k, 45, 1.2, y=s.plain + 8 + 2 * (k % 2))
