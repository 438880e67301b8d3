#!/usr/bin/env python3
"""Lays out the race scenes in assets/scenes/ from a few corner points per track.

The scene files are the data the game reads; this script only saves typing when a track's
shape changes. Each track is a closed polygon of corner points (x, z in metres, driven in
order) with a bend radius per corner; from it come the road pieces, kerbs, barriers, the ring of
checkpoints, the AI path, the slow-down zones before tight bends, the starting grid and a few
track-side props. Everything else of a race scene (managers, cars, drivers, interface) is the
same for every track and comes from assets/templates.

    scripts/make_race_scenes.py            # rewrites assets/scenes/Race_*.json
    scripts/make_race_scenes.py --map DIR  # also draws each layout as a PNG into DIR
"""

import argparse
import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HALF_WIDTH = 7.0        # of the road
BARRIER_OFFSET = 12.5   # from the centre line: 5.5 m of run-off each side
GROUND_MARGIN = 150     # grass beyond the barriers
KERB_OFFSET = HALF_WIDTH + 0.6
CHECKPOINTS = 10
GRID_ROW = 9.0          # metres between rows of the grid
GRID_SIDE = 3.0         # metres either side of the centre line for the two cars of a row
GRID_STAGGER = 4.0      # metres the right-hand car of a row stands behind the left-hand one
GRID_SLOTS = 6          # five opponents and the player
ROAD_RUNOUT = 60.0      # metres of a point-to-point road beyond its finish line
BANKED_STEP = 2.0       # metres of road a piece of a banked bend covers
# Sideways pull (m/s² per unit of tyre grip) the opponents dare in a bend; the autopilot dares
# the same (kCornering in src/app/Autopilot.cpp).
CORNERING = 3.2
FASTEST_SPEED = 250     # km/h: the opponents' own limit, above every car's top speed

CATALOGUE_PATH = os.path.join(ROOT, "assets", "catalogue.json")


def load_catalogue(path=CATALOGUE_PATH):
    with open(path) as f:
        return json.load(f)


CATALOGUE = load_catalogue()


def car_entry(entry):
    """A catalogue car as the body and tuning code below reads it."""
    body, tuning = entry["body"], entry["tuning"]
    car = {"name": entry["name"], "price": entry["price"], "style": body["style"], "paint": body["paint"],
           "torque": tuning["engineTorque"], "top": tuning["maxSpeed"], "grip": tuning["tyreGrip"], "mass": tuning["mass"]}
    for key in ("nose", "cabin"):
        if key in body:
            car[key] = body[key]
    return car


# The showroom's cars in its order (0, the free car, first): the body's paint and shape in the
# race, and how each drives. The opponents race the free car's class.
CARS = [car_entry(c) for c in CATALOGUE["cars"]]
CAR_BY_NAME = {car["name"]: car for car in CARS}


def car_ratings(car):
    """The showroom's four bars, 0 to 1, from the car's tuning."""
    return {"acceleration": round(car["torque"] / car["mass"] * 1000 / 2200, 2), "handling": round(car["grip"] / 3.2, 2),
            "brakes": round(600 / car["mass"], 2), "stability": round(car["mass"] / 1300 * car["grip"] / 3, 2)}


OPPONENT_CLASS = CARS[0]
# Each race deals its opponents skills spread evenly between these (1: to the limit of the car),
# unless its track's catalogue entry gives a "skill" band of its own.
WEAKEST_SKILL = 0.62
STRONGEST_SKILL = 0.86
# The slow-down zones cap the opponents this much above the speed their class takes a bend at.
ZONE_MARGIN = 1.5
TIGHT_BEND = 60.0       # degrees: bends at least this sharp get a slow-down zone
# Above the window renderer's own ground plane (y = 0), so that the track's colours show.
GRASS_TOP = 0.04
ROAD_TOP = 0.08

def track_entry(entry):
    """A catalogue track as the layout code reads it."""
    track = dict(entry["colors"])
    track.update({"title": entry["title"], "corners": [tuple(c) for c in entry["corners"]], "radii": entry["radii"],
                  "start": entry["start"], "scenery": entry["theme"], "name": entry["name"],
                  "ambience": f"sounds/ambient_{entry['ambience']}.ogg", "hills": entry.get("hills", []),
                  "banking": entry.get("banking", []), "night": entry.get("night", False),
                  "pointToPoint": entry.get("pointToPoint", False),
                  "skill": entry.get("skill", [WEAKEST_SKILL, STRONGEST_SKILL])})
    return track


TRACKS = {t["scene"]: track_entry(t) for t in CATALOGUE["tracks"]}


def track_picture(scene):
    """The ladder's picture of a track, drawn by scripts/make-menu-assets."""
    return f"pictures/track_{scene[len('Race_'):].lower()}.png"


# ---------------------------------------------------------------- geometry

def sub(a, b): return (a[0] - b[0], a[1] - b[1])
def add(a, b): return (a[0] + b[0], a[1] + b[1])
def mul(a, k): return (a[0] * k, a[1] * k)
def length(a): return math.hypot(a[0], a[1])
def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n)
def cross(a, b): return a[0] * b[1] - a[1] * b[0]
def left(d): return (-d[1], d[0])  # of a direction (x, z), seen from above with x right, z up


def heading(d):
    """Yaw in degrees for a direction (x, z): 0 faces +z, 90 faces +x."""
    return math.degrees(math.atan2(d[0], d[1]))


def sections(corners, radii):
    """The centre line as straights and arcs: ("line", a, b) and ("arc", centre, r, a0, sweep, turn)."""
    n = len(corners)
    fillets = []
    for i in range(n):
        p, v, q = corners[i - 1], corners[i], corners[(i + 1) % n]
        d1, d2 = norm(sub(v, p)), norm(sub(q, v))
        turn = math.degrees(math.atan2(cross(d1, d2), d1[0] * d2[0] + d1[1] * d2[1]))
        r = radii[i]
        t = r * math.tan(math.radians(abs(turn)) / 2)
        a, b = sub(v, mul(d1, t)), add(v, mul(d2, t))
        side = 1 if turn > 0 else -1  # +: the bend turns left (towards left(d1))
        centre = add(a, mul(left(d1), side * r))
        a0 = math.atan2(a[1] - centre[1], a[0] - centre[0])
        sweep = math.radians(turn)
        fillets.append((a, b, centre, r, a0, sweep, turn, t))
    out = []
    for i in range(n):
        a, b, centre, r, a0, sweep, turn, t = fillets[i]
        nxt = fillets[(i + 1) % n]
        out.append(("arc", centre, r, a0, sweep, turn))
        edge = length(sub(corners[(i + 1) % n], corners[i]))
        if t + nxt[7] > edge - 1:
            raise SystemExit(f"corner {i}: the bends do not fit on an edge of {edge:.1f} m")
        out.append(("line", b, nxt[0]))
    return out


def open_sections(corners, radii):
    """A point-to-point road: a straight from the first corner point, a bend at each inner one,
    a straight to the last point. Sections alternate line, arc, line, ..., line."""
    n = len(corners)
    fillets = {}
    for i in range(1, n - 1):
        p, v, q = corners[i - 1], corners[i], corners[i + 1]
        d1, d2 = norm(sub(v, p)), norm(sub(q, v))
        turn = math.degrees(math.atan2(cross(d1, d2), d1[0] * d2[0] + d1[1] * d2[1]))
        r = radii[i]
        t = r * math.tan(math.radians(abs(turn)) / 2)
        a, b = sub(v, mul(d1, t)), add(v, mul(d2, t))
        side = 1 if turn > 0 else -1
        centre = add(a, mul(left(d1), side * r))
        fillets[i] = (a, b, centre, r, math.atan2(a[1] - centre[1], a[0] - centre[0]), math.radians(turn), turn, t)
    out, at = [], corners[0]
    for i in range(1, n):
        edge = length(sub(corners[i], corners[i - 1]))
        used = (fillets[i - 1][7] if i - 1 in fillets else 0) + (fillets[i][7] if i in fillets else 0)
        if used > edge - 1:
            raise SystemExit(f"corner {i}: the bends do not fit on an edge of {edge:.1f} m")
        if i in fillets:
            a, b, centre, r, a0, sweep, turn, _ = fillets[i]
            out.append(("line", at, a))
            out.append(("arc", centre, r, a0, sweep, turn))
            at = b
        else:
            out.append(("line", at, corners[i]))
    return out


def section_length(s):
    if s[0] == "line":
        return length(sub(s[2], s[1]))
    return abs(s[4]) * s[2]


def point_on(s, u, offset=0.0):
    """Point and direction at distance u along section s, `offset` to the left of the line."""
    if s[0] == "line":
        d = norm(sub(s[2], s[1]))
        p = add(s[1], mul(d, u))
        return add(p, mul(left(d), offset)), d
    _, centre, r, a0, sweep, _ = s
    sign = 1 if sweep > 0 else -1
    ang = a0 + sign * u / r
    radial = (math.cos(ang), math.sin(ang))
    d = (-radial[1] * sign, radial[0] * sign)
    p = add(centre, mul(radial, r))
    return add(p, mul(left(d), offset)), d


class Line:
    """The centre line by distance from the start (s = 0 on the first straight), with its rises
    (hills on straights) and its banked bends."""

    def __init__(self, secs, start, hills=(), banking=(), closed=True):
        self.secs = secs
        self.closed = closed
        self.lengths = [section_length(s) for s in secs]
        self.total = sum(self.lengths)
        # A circuit's section 1 is its first straight (after corner 0's arc), a road's section 0;
        # the grid stands on it. Straight k (corner k to corner k + 1) is section 2k + 1 of a
        # circuit, 2k of a road; corner k's bend is section 2k of a circuit, 2k - 1 of a road.
        self.origin = (self.lengths[0] if closed else 0) + start
        shift = 1 if closed else 0
        self.hills = {}
        for hill in hills:
            self.hills.setdefault(2 * hill["edge"] + shift, []).append(hill)
        self.banks = {2 * k + shift - 1: deg for k, deg in enumerate(banking) if deg}
        # Where a road's race ends: short of its end, to leave room to stop.
        self.finish = self.total if closed else self.total - self.origin - ROAD_RUNOUT

    def span(self):
        """The stretch of s the road covers: a whole lap of a circuit, end to end of a road."""
        return (0.0, self.total) if self.closed else (-self.origin, self.total - self.origin)

    def samples(self, step):
        s, end = self.span()
        while s < end:
            yield s
            s += step

    def gap(self, s1, s2):
        d = abs(s1 - s2)
        return min(d, self.total - d) if self.closed else d

    def locate(self, s):
        """(section index, distance into it) of the point s from the start."""
        s = (s + self.origin) % self.total if self.closed else min(max(s + self.origin, 0.0), self.total)
        for i, l in enumerate(self.lengths):
            if s <= l:
                return i, s
            s -= l
        return len(self.lengths) - 1, self.lengths[-1]

    def at(self, s, offset=0.0):
        i, u = self.locate(s)
        return point_on(self.secs[i], u, offset)

    def rise(self, i, u):
        """The road's height above the ground at distance u into section i (0 off the hills)."""
        h, l = 0.0, self.lengths[i]
        for hill in self.hills.get(i, ()):
            a = hill["at"] * l - hill["length"] / 2
            t = (u - a) / hill["length"]
            if not 0 < t < 1:
                continue
            if hill.get("jump"):
                # A long ramp up to a lip, then a short drop: cars at speed leave the road there.
                h += hill["height"] * (math.sin(math.pi / 2 * t / 0.8) ** 2 if t < 0.8 else math.cos(math.pi / 2 * (t - 0.8) / 0.2) ** 2)
            else:
                h += hill["height"] * math.sin(math.pi * t) ** 2
        return h

    def roll(self, i, u):
        """The bank of section i at u, degrees, + raising the right-hand side: full in the middle of
        a banked bend, easing to none at its ends."""
        deg = self.banks.get(i)
        if not deg:
            return 0.0
        l = self.lengths[i]
        ease = min(1.0, min(u, l - u) / min(18.0, l / 3))
        sec = self.secs[i]
        # The outside of the bend is raised: a left-hand bend banks its right side up.
        return deg * math.sin(math.pi / 2 * ease) ** 2 * (1 if sec[4] > 0 else -1)

    def surface(self, i, u, offset=0.0):
        """Height of the road surface above ROAD_TOP at `offset` left of the centre line."""
        phi = math.radians(self.roll(i, u))
        # Pivoted on the inside edge, which stays on the ground.
        return self.rise(i, u) + HALF_WIDTH * abs(math.tan(phi)) - offset * math.tan(phi)

    def height(self, s, offset=0.0):
        return self.surface(*self.locate(s), offset)

    def floor(self, s):
        """The lowest point across the road at s: a trigger across it must reach down to there."""
        return self.rise(*self.locate(s))

    def section_starts(self):
        starts, s = [], -self.origin
        for sec, l in zip(self.secs, self.lengths):
            starts.append((sec, s % self.total if self.closed else s, l))
            s += l
        return starts


def pieces(sec, offset, step, split=False):
    """Chords along a section at `offset` left of the centre line: (centre, direction, length).
    A straight is one chord unless `split` (it climbs)."""
    l = section_length(sec)
    if sec[0] == "line" and not split:
        a, d = point_on(sec, 0, offset)
        b, _ = point_on(sec, l, offset)
        return [(mul(add(a, b), 0.5), d, length(sub(b, a)))]
    count = max(1, math.ceil(l / step))
    out = []
    for k in range(count):
        a, _ = point_on(sec, l * k / count, offset)
        b, _ = point_on(sec, l * (k + 1) / count, offset)
        out.append((mul(add(a, b), 0.5), norm(sub(b, a)), length(sub(b, a))))
    return out


# ---------------------------------------------------------------- scene objects

def r2(v): return round(v, 2)
def up(y, h): return y + h if h else y  # keeps a flat track's numbers as they were
def pos(p, y): return [r2(p[0]), r2(y), r2(p[1])]


def hung(centre, d, y_top, depth, pitch, roll):
    """The middle of a box `depth` deep whose top face's middle is at (centre, y_top) once turned
    by pitch and roll about its own axes and to face d."""
    p, r = math.radians(pitch), math.radians(roll)
    ux, uy, uz = -math.sin(r), math.cos(r) * math.cos(p), math.cos(r) * math.sin(p)
    yaw = math.radians(heading(d))
    wx, wz = ux * math.cos(yaw) + uz * math.sin(yaw), -ux * math.sin(yaw) + uz * math.cos(yaw)
    k = depth / 2
    return (centre[0] - wx * k, centre[1] - wz * k), y_top - uy * k


def box_piece(name, centre, d, size, y, color, collider=True, extra=None, pitch=0.0, roll=0.0):
    obj = {"name": name, "transform": {"position": pos(centre, y), "rotation": [r2(pitch) if pitch else 0, r2(heading(d)), r2(roll) if roll else 0]},
           "behaviours": [{"type": "MeshRenderer", "mesh": "Box", "size": [r2(v) for v in size], "color": color}]}
    if collider:
        obj["behaviours"].append({"type": "BoxCollider", "size": [r2(v) for v in size]})
    if extra:
        obj["behaviours"].extend(extra)
    return obj


# Grass holds a sliding or tumbling driver harder than the road does (Bullet's default surface:
# friction 0.5, no rolling resistance), so a driver thrown onto it stops sooner.
GRASS_SURFACE = {"friction": 1.2, "rollingFriction": 0.3}


def as_grass(obj):
    """Tag a ground piece "Grass" (tyre dust and rumble) and give its collider grass's surface."""
    obj["tag"] = "Grass"
    for b in obj["behaviours"]:
        if b["type"] == "BoxCollider":
            b.update(GRASS_SURFACE)
    return obj


def lifted(line, i, sec, offset, step):
    """The chords of section i at `offset` with the road's height at each: (centre, direction,
    length, height at the middle, pitch, roll). A straight over a hill comes in short chords."""
    l = section_length(sec)
    split = i in line.hills
    # A banked bend's pieces are short and climb with its bank, so that one meets the next
    # without a step along the middle of the road.
    sloped = split or i in line.banks
    out = []
    chords = pieces(sec, offset, BANKED_STEP if i in line.banks else step, split)
    count = len(chords)
    for k, (c, d, chord) in enumerate(chords):
        u0, u1 = l * k / count, l * (k + 1) / count
        h0, h1, hm = (line.surface(i, u, offset) for u in (u0, u1, (u0 + u1) / 2))
        # Positive pitch tips a piece's front down.
        pitch = -math.degrees(math.atan2(h1 - h0, max(chord, 1e-6))) if sloped else 0.0
        out.append((c, d, chord, (h0 + h1) / 2 if sloped else hm, pitch, line.roll(i, (u0 + u1) / 2)))
    return out


def ground_touch(size):
    """A trigger on the top of a raised piece: a thrown-out driver landing there is on the ground."""
    return {"name": "Touch", "transform": {"position": [0, r2(size[1] / 2), 0]},
            "behaviours": [{"type": "BoxCollider", "isTrigger": True, "size": [r2(size[0]), 0.2, r2(size[2])]},
                           {"type": "GroundCollision", "raceOverPanel": {"ref": "Canvas/RaceOverPanel", "behaviour": "RaceOverPanel"}}]}


def track_objects(name, track, line):
    road, kerbs, barriers, zones, props = [], [], [], [], []
    for i, (sec, s0, l) in enumerate(line.section_starts()):
        step = BANKED_STEP if i in line.banks else 6
        count = max(1, math.ceil(l / step))
        for k, (c, d, chord, h, pitch, roll) in enumerate(lifted(line, i, sec, 0, 6)):
            # Chords of a bend overlap a little so the road has no gaps on its outer edge.
            extra = 0 if sec[0] == "line" else 2 * HALF_WIDTH * math.tan(math.radians(abs(sec[5])) / (2 * count))
            if h < 0.01 and not roll:
                road.append(box_piece(f"Road{i:02d}_{k:02d}", c, d, (2 * HALF_WIDTH, 0.2, chord + extra), ROAD_TOP - 0.1, track["road"]))
                continue
            # A raised or banked piece reaches down into the ground, so nothing shows under it.
            depth = 0.2 + h + (2 * HALF_WIDTH * abs(math.tan(math.radians(roll))))
            at, y = hung(c, d, ROAD_TOP + h, depth, pitch, roll)
            road.append(box_piece(f"Road{i:02d}_{k:02d}", at, d, (2 * HALF_WIDTH, depth, chord + extra + 0.3),
                                  y, track["road"], pitch=pitch, roll=roll))
            if roll:
                # The run-off outside a banked bend carries the bank on to the barrier.
                side = -1 if roll > 0 else 1
                mid = side * (HALF_WIDTH + BARRIER_OFFSET) / 2
                width = BARRIER_OFFSET - HALF_WIDTH + 0.4
                u = (k + 0.5) * l / count
                top = line.surface(i, u, mid)
                p, _ = point_on(sec, u, mid)
                bank_depth = top + 0.6
                at, y = hung(p, d, ROAD_TOP + top - 0.02, bank_depth, pitch, roll)
                bank = box_piece(f"Bank{i:02d}_{k:02d}", at, d, (width, bank_depth, chord * (BARRIER_OFFSET / HALF_WIDTH) + 0.6),
                                 y, track["grass"], pitch=pitch, roll=roll)
                as_grass(bank)
                bank["children"] = [ground_touch((width, bank_depth, chord))]
                road.append(bank)
            else:
                # The verge of a hill: grass to the barriers at the road's height.
                verge_depth = h + 0.3
                at, y = hung(c, d, ROAD_TOP + h - 0.03, verge_depth, pitch, 0)
                verge = box_piece(f"Verge{i:02d}_{k:02d}", at, d, (2 * BARRIER_OFFSET + 0.6, verge_depth, chord + 0.3),
                                  y, track["grass"], pitch=pitch)
                as_grass(verge)
                verge["children"] = [ground_touch((2 * BARRIER_OFFSET, verge_depth, chord))]
                road.append(verge)
        for side, offset in (("L", BARRIER_OFFSET), ("R", -BARRIER_OFFSET)):
            for k, (c, d, chord, h, pitch, roll) in enumerate(lifted(line, i, sec, offset, 5)):
                if h < 0:  # inside a banked bend, beyond its low edge: on the ground
                    h, pitch = 0.0, 0.0
                height = 1.0 + h
                if h or pitch:
                    at, y = hung(c, d, h + 1.0, height, pitch, 0)
                else:
                    at, y = c, h + 1.0 - height / 2
                barrier = box_piece(f"Barrier{side}{i:02d}_{k:02d}", at, d, (0.6, height, chord + 0.6), y,
                                    track["barrier"], pitch=pitch)
                barrier["tag"] = "Barrier"  # a car scraping it throws sparks
                barriers.append(barrier)
        if sec[0] == "arc":
            inside = KERB_OFFSET if sec[4] > 0 else -KERB_OFFSET
            for k, (c, d, chord, h, pitch, roll) in enumerate(lifted(line, i, sec, inside, 3)):
                # A collider just proud of the road, tagged for the wheels' rumble; the painted
                # block stands higher than the step a car feels.
                kerb = box_piece(f"Kerb{i:02d}_{k:02d}", c, d, (1.2, 0.06, chord), ROAD_TOP + 0.03 + max(0.0, h),
                                 "#E03A2E" if k % 2 == 0 else "#F4F4F4", collider=False,
                                 extra=[{"type": "BoxCollider", "size": [1.2, 0.02, r2(chord)], "center": [0, -0.02, 0]}],
                                 roll=roll)
                kerb["tag"] = "Kerb"
                kerbs.append(kerb)
            if abs(sec[5]) >= TIGHT_BEND:
                # Opponents brake for the bend here and pick up speed again after it.
                before, d = line.at(s0 - 22)
                after, d2 = line.at(s0 + l + 8)
                # A cap a little above what the opponents' class takes the bend at, so a driver
                # that misjudged it is reined in; after the bend the cap goes again.
                cap = math.sqrt(CORNERING * OPPONENT_CLASS["grip"] * sec[2]) * 3.6 * ZONE_MARGIN
                zones.append(slow_zone(f"SlowDown{i:02d}", before, d, True, round(cap), up(0, line.floor(s0 - 22))))
                zones.append(slow_zone(f"SpeedUp{i:02d}", after, d2, False, FASTEST_SPEED, up(0, line.floor(s0 + l + 8))))
                # Tyre stacks outside the bend, solid only when the player is near and sees them.
                outside = -(BARRIER_OFFSET + 3) if sec[4] > 0 else BARRIER_OFFSET + 3
                p, dd = point_on(sec, l / 2, outside)
                props.append({"name": f"TyreStack{i:02d}", "transform": {"position": pos(p, 0.6), "rotation": [0, r2(heading(dd)), 0]},
                              "behaviours": [{"type": "MeshRenderer", "mesh": "Cylinder", "size": [1.4, 1.2, 1.4], "color": track["props"]},
                                             {"type": "BoxCollider", "size": [1.4, 1.2, 1.4]},
                                             {"type": "SmartCollider", "distanceToEnable": 100}]})
    return road, kerbs, barriers, zones, props


DASH, DASH_PERIOD = 4.0, 12.0  # metres of paint and of paint plus gap on the centre line
EDGE_LINE = HALF_WIDTH - 0.5    # the edge lines' offset from the centre line
PAINT = "#F4F4F4"


def road_markings(line):
    """Painted lines on each straight: a dashed centre line and a solid line near either edge.
    Flat boxes just above the road, no colliders; straights only, because the window renderer
    pays per shape and the bends' kerbs already mark them."""
    marks = []
    for i, (sec, _, l) in enumerate(line.section_starts()):
        if sec[0] != "line" or l < DASH_PERIOD:
            continue
        d = norm(sub(sec[2], sec[1]))
        if i in line.hills:
            # Over a hill: the dashes only, one on every other piece of road, on its slope.
            for k, (c, dd, chord, h, pitch, roll) in enumerate(lifted(line, i, sec, 0, 6)):
                if k % 2 == 0:
                    marks.append(box_piece(f"Dash{i:02d}_{k:02d}", c, dd, (0.25, 0.03, DASH), ROAD_TOP + 0.015 + h, PAINT,
                                           collider=False, pitch=pitch))
            continue
        for side, offset in (("L", EDGE_LINE), ("R", -EDGE_LINE)):
            c, _ = point_on(sec, l / 2, offset)
            marks.append(box_piece(f"EdgeLine{side}{i:02d}", c, d, (0.25, 0.03, l - 1), ROAD_TOP + 0.015, PAINT, collider=False))
        count = int(l // DASH_PERIOD)
        first = (l - count * DASH_PERIOD) / 2 + DASH_PERIOD / 2  # the dashes centred on the straight
        for k in range(count):
            c, _ = point_on(sec, first + k * DASH_PERIOD)
            marks.append(box_piece(f"Dash{i:02d}_{k:02d}", c, d, (0.25, 0.03, DASH), ROAD_TOP + 0.015, PAINT, collider=False))
    return marks


def slow_zone(name, p, d, limit, speed, y=0):
    return {"name": name, "transform": {"position": pos(p, y), "rotation": [0, r2(heading(d)), 0]},
            "behaviours": [{"type": "BoxCollider", "isTrigger": True, "size": [2 * BARRIER_OFFSET, 4, 3], "center": [0, 2, 0]},
                           {"type": "SlowDown", "limitSpeed": limit, "maxSpeed": speed}]}


def extent(line, margin=30):
    xs, zs = [], []
    for s in line.samples(2):
        p, _ = line.at(s)
        xs.append(p[0])
        zs.append(p[1])
    m = BARRIER_OFFSET + margin
    return (min(xs) - m, max(xs) + m, min(zs) - m, max(zs) + m)


def check_clearance(name, line):
    """No barrier of one part of the circuit may stand on the road of another."""
    samples = [(s, line.at(s)[0]) for s in line.samples(2)]
    for s, p in samples:
        for off in (BARRIER_OFFSET, -BARRIER_OFFSET):
            b, _ = line.at(s, off)
            for s2, q in samples:
                gap = line.gap(s, s2)
                if gap > 30 and length(sub(b, q)) < HALF_WIDTH + 1.5:
                    raise SystemExit(f"{name}: a barrier at s={s:.0f} stands on the road at s={s2:.0f}")


# ---------------------------------------------------------------- scenery

def solid(name, mesh, size, p, y, color, yaw=0.0):
    return {"name": name, "transform": {"position": pos(p, y), "rotation": [0, r2(yaw), 0]},
            "behaviours": [{"type": "MeshRenderer", "mesh": mesh, "size": [r2(v) for v in size], "color": color}]}


def free_spots(name, line, near, far, step, clearance):
    """Spots beside the circuit between `near` and `far` metres out from the barriers, none
    closer than `clearance` to any part of the road; the same for every run of the script."""
    rng = random.Random(name)
    samples = [line.at(s)[0] for s in line.samples(4)]
    spots = []
    s, end = line.span()
    while s < end:
        for side in (1, -1):
            offset = side * (BARRIER_OFFSET + rng.uniform(near, far))
            p, d = line.at(s, offset)
            if min(length(sub(p, q)) for q in samples) > BARRIER_OFFSET + clearance:
                spots.append((p, d, rng))
        s += step * rng.uniform(0.7, 1.3)
    return spots


def line_point_nearest(line, p):
    best = None
    for s in line.samples(6):
        q, _ = line.at(s)
        if best is None or length(sub(q, p)) < length(sub(best, p)):
            best = q
    return best


def distant_ring(name, prefix, bounds, heights, colours, seed):
    """Nine round hills in a ring beyond the circuit's bounds, `heights` (low, high) tall."""
    x0, x1, z0, z1 = bounds
    rng = random.Random(name + seed)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    out = []
    for k in range(9):
        a = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
        r = max(x1 - x0, z1 - z0) * 0.5 + rng.uniform(80, 170)
        out.append(solid(f"{prefix}{k}", "Sphere", (rng.uniform(90, 150), rng.uniform(*heights), rng.uniform(90, 150)),
                         (cx + r * math.cos(a), cz + r * math.sin(a)), 0, rng.choice(colours)))
    return out


def scenery(name, track, line, bounds):
    """What stands round a circuit: shapes only, out of the cars' reach behind the barriers."""
    x0, x1, z0, z1 = bounds
    kind, out = track["scenery"], []
    # The start/finish gantry: two posts and a chequered beam over the start line.
    p, d = line.at(0)
    for side in (1, -1):
        q = add(p, mul(left(d), side * (HALF_WIDTH + 1.2)))
        out.append(solid(f"GantryPost{'L' if side > 0 else 'R'}", "Box", (0.5, 6.5, 0.5), q, 3.25, "#D8D8D8", heading(d)))
    for k in range(8):
        q = add(p, mul(left(d), (k - 3.5) * (2 * HALF_WIDTH + 2.4) / 8))
        out.append(solid(f"GantryBeam{k}", "Box", ((2 * HALF_WIDTH + 2.4) / 8, 1.0, 0.4), q, 6.4,
                         "#111111" if k % 2 == 0 else "#F4F4F4", heading(d)))
    if track.get("night"):
        # Street lamps along the road, their heads lit, every so often on alternate sides.
        step, k = 34.0, 0
        s_, end = line.span()
        s_ += 10
        while s_ < end - 10:
            side = 1 if k % 2 == 0 else -1
            p, d = line.at(s_, side * (BARRIER_OFFSET + 1.2))
            h = line.height(s_, side * (BARRIER_OFFSET + 1.2))
            out.append(solid(f"LampPost{k}", "Box", (0.3, 7, 0.3), p, 3.5 + h, "#3A3F48"))
            arm = add(p, mul(left(d), -side * 1.6))
            out.append(solid(f"LampHead{k}", "Box", (1.4, 0.35, 0.8), arm, 7.0 + h, "#FFF2B0", heading(d)))
            out.append(solid(f"LampGlow{k}", "Cylinder", (3.2, 0.02, 3.2), line.at(s_, side * (HALF_WIDTH - 2))[0],
                             ROAD_TOP + 0.02 + line.height(s_, side * (HALF_WIDTH - 2)), "#7A7A62"))
            s_ += step
            k += 1
    if kind == "harbour":
        # Water beyond the quay on the east side, the quay's edge, cranes on it, containers.
        out.append(solid("Water", "Plane", (400, 1, z1 - z0 + 400), ((x1 + 200), (z0 + z1) / 2), GRASS_TOP + 0.02, "#2C6FA6"))
        out.append(solid("QuayEdge", "Box", (1.2, 0.5, z1 - z0), (x1 - 0.6, (z0 + z1) / 2), GRASS_TOP + 0.25, "#9A968C"))
        for k in range(3):
            z = z0 + (k + 1) * (z1 - z0) / 4
            for leg in (-1, 1):
                for lz in (-1, 1):
                    out.append(solid(f"Crane{k}Leg{leg}{lz}", "Box", (0.6, 18, 0.6), (x1 - 6 + leg * 4, z + lz * 3), 9, "#E8A317"))
            out.append(solid(f"Crane{k}Deck", "Box", (9, 1.2, 7), (x1 - 6, z), 18.6, "#E8A317"))
            out.append(solid(f"Crane{k}Boom", "Box", (36, 1.0, 1.2), (x1 + 8, z), 19.5, "#D4901A"))
            out.append(solid(f"Crane{k}Cab", "Box", (3, 2.5, 3), (x1 - 8, z), 20.5, "#FFE9A8" if track.get("night") else "#F2F2F2"))
            if track.get("night"):
                out.append(solid(f"Crane{k}Beacon", "Sphere", (1.2, 1.2, 1.2), (x1 + 26, z), 20.4, "#FF3A2E"))
        colors = ["#C0392B", "#2E6FD8", "#27AE60", "#E67E22", "#8E44AD", "#7F8C8D"]
        for k, (p, d, rng) in enumerate(free_spots(name, line, 4, 22, 18, 6)):
            stack = rng.randint(1, 3)
            for h in range(stack):
                out.append(solid(f"Container{k}_{h}", "Box", (2.5, 2.6, 6.1), p, 1.3 + h * 2.6, rng.choice(colors),
                                 heading(d) + rng.choice((0, 90))))
    elif kind == "canyon":
        # Red rock walls close by, flat-topped mesas far off.
        rocks = ["#9C4A2A", "#B35A32", "#8A3E22", "#C06A3C"]
        for k, (p, d, rng) in enumerate(free_spots(name, line, 6, 26, 14, 8)):
            h = rng.uniform(6, 18)
            out.append(solid(f"Rock{k}", "Box", (rng.uniform(6, 14), h, rng.uniform(8, 20)), p, h / 2, rng.choice(rocks),
                             heading(d) + rng.uniform(-25, 25)))
        rng = random.Random(name + "mesas")
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        for k in range(10):
            a = 2 * math.pi * k / 10 + rng.uniform(-0.2, 0.2)
            r = max(x1 - x0, z1 - z0) * 0.5 + rng.uniform(60, 160)
            h = rng.uniform(20, 45)
            out.append(solid(f"Mesa{k}", "Cylinder", (rng.uniform(50, 90), h, rng.uniform(50, 90)),
                             (cx + r * math.cos(a), cz + r * math.sin(a)), h / 2, rng.choice(rocks)))
    elif kind == "snow":
        # Snowy pines beside the road, white fells beyond.
        greens = ["#1E4A30", "#25573A", "#1A4029"]
        for k, (p, d, rng) in enumerate(free_spots(name, line, 2, 28, 12, 4)):
            h = rng.uniform(6, 11)
            out.append(solid(f"Pine{k}", "Capsule", (h * 0.38, h * 0.85, h * 0.38), p, h * 0.5, rng.choice(greens)))
            out.append(solid(f"Snowcap{k}", "Sphere", (h * 0.3, h * 0.3, h * 0.3), p, h * 0.88, "#F4F8FC"))
        out += distant_ring(name, "Fell", bounds, (50, 90), ["#E8EEF4", "#DCE4EE", "#F2F6FA"], seed="fells")
    elif kind == "desert":
        # Cacti and boulders on the sand, dunes and red buttes far off.
        for k, (p, d, rng) in enumerate(free_spots(name, line, 3, 30, 16, 5)):
            if rng.random() < 0.6:
                h = rng.uniform(3, 6)
                out.append(solid(f"Cactus{k}", "Capsule", (0.7, h, 0.7), p, h / 2, "#3F7A3A"))
                arm = add(p, mul(left(d), 0.7))
                out.append(solid(f"CactusArm{k}", "Capsule", (0.45, h * 0.45, 0.45), arm, h * 0.6, "#4A8A42"))
            else:
                w = rng.uniform(2, 5)
                out.append(solid(f"Boulder{k}", "Sphere", (w, w * 0.6, w * 1.2), p, w * 0.2, rng.choice(["#B08050", "#A06A40"])))
        rng = random.Random(name + "dunes")
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        for k in range(10):
            a = 2 * math.pi * k / 10 + rng.uniform(-0.2, 0.2)
            r = max(x1 - x0, z1 - z0) * 0.5 + rng.uniform(60, 170)
            if k % 3 == 0:
                h = rng.uniform(25, 45)
                out.append(solid(f"Butte{k}", "Cylinder", (rng.uniform(40, 70), h, rng.uniform(40, 70)),
                                 (cx + r * math.cos(a), cz + r * math.sin(a)), h / 2, "#A8502E"))
            else:
                out.append(solid(f"Dune{k}", "Sphere", (rng.uniform(90, 160), rng.uniform(20, 40), rng.uniform(60, 110)),
                                 (cx + r * math.cos(a), cz + r * math.sin(a)), 0, rng.choice(["#E0B878", "#D8AC68"])))
    elif kind == "city":
        # Tower blocks round the circuit, their windows lit.
        walls = ["#2A3040", "#323A4E", "#252A38", "#3A3448"]
        windows = ["#FFD86A", "#FFE9A8", "#9FD8FF"]
        for k, (p, d, rng) in enumerate(free_spots(name, line, 8, 30, 22, 10)):
            h = rng.uniform(14, 40)
            w, dz = rng.uniform(10, 16), rng.uniform(10, 16)
            yaw = heading(d)
            out.append(solid(f"Block{k}", "Box", (w, h, dz), p, h / 2, rng.choice(walls), yaw))
            # Two bands of lit windows on the face turned to the road.
            face = sub(line_point_nearest(line, p), p)
            face = norm(face) if length(face) > 0 else d
            front = add(p, mul(face, dz / 2 + 0.05 if abs(face[0] * d[0] + face[1] * d[1]) > 0.7 else w / 2 + 0.05))
            for row in range(2):
                y = h * (0.35 + 0.35 * row)
                out.append(solid(f"Windows{k}_{row}", "Box", (w * 0.8, 1.6, 0.1), front, y, rng.choice(windows), heading(face)))
    else:
        # Pines beside the road, rounded hills beyond.
        greens = ["#1F5A2A", "#23662F", "#2C7A36", "#1A4D24"]
        for k, (p, d, rng) in enumerate(free_spots(name, line, 2, 28, 11, 4)):
            h = rng.uniform(6, 11)
            out.append(solid(f"Trunk{k}", "Cylinder", (0.5, h * 0.4, 0.5), p, h * 0.2, "#5A3A22"))
            out.append(solid(f"Pine{k}", "Capsule", (h * 0.38, h * 0.85, h * 0.38), p, h * 0.6, rng.choice(greens)))
        out += distant_ring(name, "Hill", bounds, (30, 60), ["#3E7A3A", "#4A8A40", "#356B33"], seed="hills")
    return out


def track_line(track):
    if track["pointToPoint"]:
        return Line(open_sections(track["corners"], track["radii"]), track["start"], track["hills"], track["banking"], closed=False)
    return Line(sections(track["corners"], track["radii"]), track["start"], track["hills"], track["banking"])


def road_ends(track, line):
    """A point-to-point road's finish line and gantry, and a wall of barrier across each end."""
    out = []
    s_end = line.finish
    p, d = line.at(s_end)
    h = line.height(s_end)
    out.append(box_piece("FinishLine", p, d, (2 * HALF_WIDTH, 0.04, 1.6), up(ROAD_TOP + 0.02, h), "#F4F4F4", collider=False))
    for side in (1, -1):
        q = add(p, mul(left(d), side * (HALF_WIDTH + 1.2)))
        out.append(solid(f"FinishPost{'L' if side > 0 else 'R'}", "Box", (0.5, 6.5, 0.5), q, 3.25 + h, "#D8D8D8", heading(d)))
    for k in range(8):
        q = add(p, mul(left(d), (k - 3.5) * (2 * HALF_WIDTH + 2.4) / 8))
        out.append(solid(f"FinishBeam{k}", "Box", ((2 * HALF_WIDTH + 2.4) / 8, 1.0, 0.4), q, 6.4 + h,
                         "#F4F4F4" if k % 2 == 0 else "#111111", heading(d)))
    for name, s_ in (("WallStart", line.span()[0] + 0.5), ("WallEnd", line.span()[1] - 0.5)):
        p, d = line.at(s_)
        out.append(box_piece(name, p, (d[1], -d[0]), (0.6, 1.2, 2 * BARRIER_OFFSET + 0.6), 0.6 + line.height(s_), track["barrier"]))
    return out


def build_scene(name, track):
    line = track_line(track)
    check_clearance(name, line)
    road, kerbs, barriers, zones, props = track_objects(name, track, line)
    # Far beyond the barriers: a driver thrown over one at speed must still come down on it.
    x0, x1, z0, z1 = extent(line, GROUND_MARGIN)
    centre = ((x0 + x1) / 2, (z0 + z1) / 2)
    size = (x1 - x0, z1 - z0)

    ground = as_grass({"name": "Ground", "tag": "Grass", "transform": {"position": [r2(centre[0]), GRASS_TOP - 0.5, r2(centre[1])]},
                       "behaviours": [{"type": "MeshRenderer", "mesh": "Box", "size": [r2(size[0]), 1, r2(size[1])], "color": track["grass"]},
                                      {"type": "BoxCollider", "size": [r2(size[0]), 1, r2(size[1])]}]})
    # A thrown-out driver lying on the road or the grass is inside this slab.
    ground_trigger = {"name": "GroundTrigger", "transform": {"position": [r2(centre[0]), 0.1, r2(centre[1])]},
                      "behaviours": [{"type": "BoxCollider", "isTrigger": True, "size": [r2(size[0]), 0.2, r2(size[1])]},
                                     {"type": "GroundCollision", "raceOverPanel": {"ref": "Canvas/RaceOverPanel", "behaviour": "RaceOverPanel"}}]}
    start_line = []
    p, d = line.at(0)
    start_line.append(box_piece("StartLine", p, d, (2 * HALF_WIDTH, 0.04, 1.2), up(ROAD_TOP + 0.02, line.height(0)), "#F4F4F4", collider=False))

    if not line.closed:
        start_line += road_ends(track, line)
    checkpoints = []
    for i in range(CHECKPOINTS):
        # The last checkpoint is just behind the pole position: passing it ends a lap. On a
        # point-to-point road the last one is the finish line.
        s = (i + 1) * line.total / CHECKPOINTS - 5 if line.closed else (i + 1) * line.finish / CHECKPOINTS
        p, d = line.at(s)
        checkpoints.append({"name": f"Checkpoint{i:02d}", "transform": {"position": pos(p, up(0, line.floor(s))), "rotation": [0, r2(heading(d)), 0]},
                            "behaviours": [{"type": "BoxCollider", "isTrigger": True, "size": [2 * BARRIER_OFFSET, up(4, 2 * line.height(s) - 2 * line.floor(s)), 1.5],
                                            "center": [0, up(2, line.height(s) - line.floor(s)), 0]},
                                           {"type": "PositionWaypoint", "waypointNumber": i}]})

    path = []
    # A road's path runs from the grid through the finish into the run-out.
    reach = line.total if line.closed else line.span()[1] - 10
    count = int(reach // 8)
    for i in range(count):
        s = i * reach / count
        p, _ = line.at(s)
        path.append({"name": f"P{i:03d}", "transform": {"position": pos(p, up(0, line.height(s)))}})

    p0, d0 = line.at(0)
    player = {"template": "PlayerCar", "name": "PlayerCar",
              "transform": {"position": pos(p0, 0.75), "rotation": [0, r2(heading(d0)), 0]}}
    opponents = []
    roster = CATALOGUE["rivals"]
    slots = []
    for k in range(GRID_SLOTS):
        row, right = divmod(k, 2)
        along = -GRID_ROW * row - (GRID_STAGGER if right else 0)
        p, d = line.at(along, -GRID_SIDE if right else GRID_SIDE)
        lift = line.height(along, -GRID_SIDE if right else GRID_SIDE)
        slots.append({"name": f"Slot{k}", "transform": {"position": pos(p, up(0.75, lift)), "rotation": [0, r2(heading(d)), 0]}})
    player["transform"] = slots[-1]["transform"]
    car = OPPONENT_CLASS
    for k, rival in enumerate(roster):
        # Every opponent drives the free car's class in the body its catalogue entry names, so
        # a new car changes no opponent.
        name_, color, body = rival["name"], rival["paint"], CAR_BY_NAME[rival["body"]]
        opponents.append({"template": "OpponentCar", "name": f"Opponent{k + 1}",
                          "transform": slots[k]["transform"],
                          "set": [{"behaviour": "Vehicle", "name": name_},
                                  {"behaviour": "AiDriver", "maxSpeed": FASTEST_SPEED, "cornering": CORNERING, "roadHalfWidth": HALF_WIDTH,
                                   "waypoints": {"ref": "AIPath", "behaviour": "WaypointContainer"}},
                                  {"behaviour": "VehicleController", "engineTorque": car["torque"], "maxSpeed": car["top"], "tyreGrip": car["grip"]},
                                  {"behaviour": "RigidBody", "mass": car["mass"]}] + repaint(body, "./Body/", color),
                          "children": [{"template": "Body" + body["name"], "name": "Body"}]})

    # Behind the player's slot (the last), as the follow camera would sit, looking along the grid.
    player_row, player_right = divmod(GRID_SLOTS - 1, 2)
    player_along = -GRID_ROW * player_row - (GRID_STAGGER if player_right else 0)
    camera_at = line.at(player_along - 7, -GRID_SIDE if player_right else GRID_SIDE)[0]
    objects = [
        {"name": "Globals", "behaviours": [{
            "type": "Globals",
            "playerTransform": {"ref": "PlayerCar"},
            "playerRagdollTemplate": "PlayerDriver",
            "ragdollTemplates": ["DriverOrange", "DriverTeal", "DriverGrey"],
            "followCam": {"ref": "MainCamera"},
            "PositionBarTemplate": "PositionBar",
            "waypointsContainer": {"ref": "AIPath"}}]},
        {"name": "RaceManager", "behaviours": [
            {"type": "RaceManager",
             "lapText": {"ref": "Canvas/GameUI/Lap", "behaviour": "LapText"},
             "opponents": [{"ref": f"Opponent{k + 1}"} for k in range(len(roster))],
             "raceFinishedPanel": {"ref": "Canvas/CareerRaceFinishedPanel", "behaviour": "CareerRaceFinishedPanel"}},
            {"type": "RaceCountdown", "countdownText": {"ref": "Canvas/GameUI/Countdown", "behaviour": "TextLabel"}},
            {"type": "TrackReset", "wrongWayText": {"ref": "Canvas/GameUI/WrongWay", "behaviour": "TextLabel"},
             "resetButton": {"ref": "Canvas/GameUI/ResetButton"}},
            {"type": "RaceField", "gridSlots": [{"ref": f"Grid/Slot{k}"} for k in range(GRID_SLOTS)],
             "weakestSkill": track["skill"][0], "strongestSkill": track["skill"][1]},
            {"type": "CircuitRace",
             "careerRaceFinished": [{"target": "Canvas/CareerRaceFinishedPanel", "behaviour": "CareerRaceFinishedPanel", "method": "ShowPanel"}],
             "raceFinished": [{"target": "Canvas/QuickRaceFinishedPanel", "behaviour": "QuickRaceFinishedPanel", "method": "ShowPanel"}],
             "raceFailed": []}]},
        {"name": "PositionSystem", "behaviours": [{
            "type": "PositionSystem",
            "positionWaypoints": [{"ref": f"Checkpoints/Checkpoint{i:02d}"} for i in range(CHECKPOINTS)],
            "positionsPanel": {"ref": "Canvas/GameUI/Positions", "behaviour": "PositionsPanel"}}]},
        {"name": "Input", "behaviours": [{"type": "MtInput", "inputType": "Buttons"}]},
        {"name": "InputManager", "behaviours": [{"type": "InputManager", "selectControlsPanel": {"ref": "Canvas/SelectControlsPanel", "behaviour": "SelectControlsPanel"}}]},
        {"name": "UIManager", "behaviours": [{"type": "UIManager"}, {"type": "AudioOutput", "volume": 0.8}]},
        # The menu's quality presets; the stored one is applied however the race was started.
        {"template": "GraphicsSettings", "name": "Settings", "behaviours": [{"type": "StoredGraphicsPreset"}]},
        {"name": "AdsManager", "behaviours": [{"type": "AdsManager", "houseInterstitialAd": {"ref": "Canvas/HouseInterstitial"}}]},
        {"name": "MainCamera", "tag": "MainCamera",
         "transform": {"position": pos(camera_at, up(4, line.height(-8))), "rotation": [15, r2(heading(d0)), 0]},
         "behaviours": [{"type": "Camera", "backgroundColor": track["sky"], "fieldOfView": 60},
                        {"type": "SkyGradient", "zenithColor": track["zenith"]},
                        {"type": "FollowCamera", "distance": 7, "height": 3},
                        # After the follow camera, so that the shake lies over where it put the camera.
                        {"type": "CameraShake"},
                        # The picture fills screens from 16:9 to a phone's 2.4:1; the interface fits around it.
                        {"type": "CameraCrop", "targetAspect": [16, 9], "maxAspect": 2.4}]},
        {"name": "RaceAudio", "behaviours": [
            {"type": "AudioOutput", "volume": 0.8, "pauseWithGame": True},
            {"type": "RaceAudio", "race": {"ref": "RaceManager", "behaviour": "CircuitRace"},
             "lapClip": "sounds/lap.ogg", "finishClip": "sounds/finish.ogg"}]},
        {"name": "Ambience", "behaviours": [
            {"type": "AudioOutput", "clip": track["ambience"], "volume": 0.45, "loop": True, "playOnStart": True,
             "pauseWithGame": True}]},
        # The tyre marks and the dust and sparks the cars leave (CarEffects on each car).
        {"name": "Effects", "behaviours": [{"type": "SkidMarks"}, {"type": "Particles"}]},
        # The track's theme music (scripts/make-race-sounds writes one per theme), under the engines.
        {"name": "Music", "behaviours": [
            {"type": "AudioOutput", "clip": f"sounds/music_{track['scenery']}.ogg", "volume": 0.35, "loop": True,
             "playOnStart": True, "pauseWithGame": True, "music": True}]},
        {"name": "Light", "transform": {"rotation": [50, -35, 0]}, "behaviours": [{"type": "ToonLightDirection"}]},
        {"name": "Track", "children": [ground, ground_trigger] + start_line +
         [{"name": "Road", "children": road}, {"name": "Markings", "children": road_markings(line)},
          {"name": "Kerbs", "children": kerbs}, {"name": "Barriers", "children": barriers}, {"name": "Props", "children": props},
          {"name": "SlowZones", "children": zones},
          {"name": "Scenery", "children": scenery(name, track, line, extent(line, 30))}]},
        {"name": "Checkpoints", "children": checkpoints},
        {"name": "Grid", "children": slots},
        {"name": "AIPath", "behaviours": [{"type": "WaypointContainer"}], "children": path},
        # Cars are top-level objects: checkpoints, zones and the ground look for them at the root.
        player,
    ] + opponents + [
        {"template": "RaceUI", "name": "Canvas"},
        # Last, so that a playback places the cars after everything else has moved them this frame.
        {"name": "Replay", "behaviours": [{"type": "CrashReplay", "replayCamera": {"ref": "ReplayCamera"},
                                           **{field: {"ref": "Canvas/ReplayBanner/Controls/" + path}
                                              for field, path in (("timeBar", "TimeBar"), ("timeFill", "TimeBar/Fill"),
                                                                  ("playLabel", "PlayButton/Label"),
                                                                  ("speedLabel", "SpeedButton/Label"),
                                                                  ("viewLabel", "ViewButton/Label"))},
                                           "clipLabel": {"ref": "Canvas/ReplayBanner/ClipStatus"}},
                                          {"type": "CrashSlowMotion"}]},
        {"name": "ReplayCamera", "tag": "MainCamera", "active": False,
         # The race camera's sky and width, so the replay looks like the race it shows.
         "behaviours": [{"type": "Camera", "backgroundColor": track["sky"], "fieldOfView": 55},
                        {"type": "SkyGradient", "zenithColor": track["zenith"]},
                        {"type": "CameraCrop", "targetAspect": [16, 9], "maxAspect": 2.4}]},
    ]
    shape = (f"a {line.total:.0f} m circuit, {CHECKPOINTS} checkpoints" if line.closed else
             f"a {line.finish:.0f} m point-to-point road, {CHECKPOINTS} checkpoints (the last one the finish line)")
    header = (f"// {track['title']}.\n"
              f"// Laid out by scripts/make_race_scenes.py: {shape}, "
              f"{len(path)} AI waypoints.\n"
              "// The cars, drivers and interface come from assets/templates (PlayerCar, OpponentCar, PlayerDriver,\n"
              "// Driver*, RaceUI); RaceManager activates the first `opponentsCount` of Opponent1..5.\n")
    return header + dump({"objects": objects}) + "\n", line


def dump(value, indent=0):
    """JSON with one line per small object, so that the files stay readable and diff well."""
    pad = "  " * indent
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + len(pad) <= 150 or not isinstance(value, (dict, list)):
        return flat
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + "  " + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    items = [pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


# ---------------------------------------------------------------- driver templates

SUIT = "#263040"
SKIN = "#F2C9A0"
GLOVES = "#141414"
# The player's driver looks in the menu's driver showroom order (torso, head, helmet), from the
# catalogue's drivers.
PLAYER_LOOKS = [(d["name"], d["look"]["torso"], d["look"]["head"], d["look"]["helmet"]) for d in CATALOGUE["drivers"]]
OPPONENT_LOOKS = [("DriverOrange", "#E8772E", "#FFFFFF"), ("DriverTeal", "#2EA8A0", "#1A1A1A"),
                  ("DriverGrey", "#7A7A7A", "#D83A2E")]


def part(name, position, mass, collider, joint=None, children=(), mesh=None):
    # Swept while thrown: a thin limb would pass through a car or the ground between two steps.
    behaviours = [{"type": "RigidBody", "mass": mass, "linearDamping": 0.05, "angularDamping": 0.4,
                   "continuousCollision": True}, collider]
    if joint:
        behaviours.append(joint)
    if mesh:
        behaviours.append(mesh)
    return {"name": name, "layer": 10, "transform": {"position": position}, "behaviours": behaviours, "children": list(children)}


# A seated driver's joints as a person's, from the seat's pose (back upright, arms hanging, thighs
# and shins straight ahead): degrees of swing about the axis and twist about it, or of a hinge's
# bend. The soft share of each range takes up a blow before the limit, as muscle does.
BACK = {"swingLimit": 30, "twistLimit": 25}
SHOULDER = {"swingLimit": 80, "twistLimit": 45}
# A hip bends from a little past straight to about 105 degrees: the seated thigh (90) is near the
# bent end, so the cone's middle is the thigh turned 40 degrees down towards straight.
HIP = {"coneCentre": [40, 0, 0], "swingLimit": 55, "twistLimit": 30}
ELBOW = {"lowerLimit": -5, "upperLimit": 140}
KNEE = {"lowerLimit": -5, "upperLimit": 130}
JOINT_SOFTNESS = 0.2


def ball(to, anchor, axis, limits):
    return {"type": "Joint", "kind": "Ball", "connectedBody": {"ref": to, "behaviour": "RigidBody"},
            "anchor": anchor, "axis": axis, **limits, "softness": JOINT_SOFTNESS}


def hinge(to, anchor, axis, limits):
    """Bends one way: a positive angle about `axis` folds the limb (a knee's shin back under the
    thigh, an elbow's forearm up in front)."""
    return {"type": "Joint", "kind": "Hinge", "connectedBody": {"ref": to, "behaviour": "RigidBody"},
            "anchor": anchor, "axis": axis, **limits, "softness": JOINT_SOFTNESS}


# What sets each look apart beyond its colours, by look name: (part name, mesh, size, position, colour[, rotation]).
LOOK_EXTRAS = {d["name"]: [tuple(x[k] for k in ("name", "mesh", "size", "position", "color")) + ((x["rotation"],) if "rotation" in x else ())
                           for x in d["look"]["extras"]]
               for d in CATALOGUE["drivers"] if d["look"].get("extras")}


def look(name, torso, head, helmet, active=True):
    extras = []
    for extra in LOOK_EXTRAS.get(name, []):
        part_name, mesh, size, position, color = extra[:5]
        transform = {"position": position}
        if len(extra) > 5:
            transform["rotation"] = extra[5]
        extras.append({"name": part_name, "transform": transform,
                       "behaviours": [{"type": "MeshRenderer", "mesh": mesh, "size": size, "color": color}]})
    obj = {"name": name, "children": [
        {"name": "Torso", "behaviours": [{"type": "MeshRenderer", "mesh": "Capsule", "size": [0.36, 0.5, 0.24], "color": torso}]},
        {"name": "Head", "transform": {"position": [0, 0.37, 0]},
         "behaviours": [{"type": "MeshRenderer", "mesh": "Sphere", "size": [0.26, 0.26, 0.26], "color": head}]},
        {"name": "Helmet", "transform": {"position": [0, 0.42, 0]},
         "behaviours": [{"type": "MeshRenderer", "mesh": "Sphere", "size": [0.31, 0.22, 0.31], "color": helmet}]},
        {"name": "Visor", "transform": {"position": [0, 0.4, 0.135]},
         "behaviours": [{"type": "MeshRenderer", "mesh": "Box", "size": [0.22, 0.08, 0.05], "color": "#1A2230"}]}] + extras}
    if not active:
        obj["active"] = False
    return obj


def limb_mesh(size):
    return {"type": "MeshRenderer", "mesh": "Box", "size": size, "color": SUIT}


def ragdoll(name, looks, extra_behaviours=()):
    """Eleven body parts of the physics tests' driver, the head part of the spine's body so that
    a look (torso, head, helmet) moves as one; every part on layer 10, the hips held to the seat."""
    arms, legs = [], []
    for side, x in (("L", -1), ("R", 1)):
        glove = {"name": "Glove", "transform": {"position": [0, -0.16, 0]},
                 "behaviours": [{"type": "MeshRenderer", "mesh": "Sphere", "size": [0.12, 0.12, 0.12], "color": GLOVES}]}
        lower_arm = part(f"LowerArm{side}", [0, -0.3, 0], 1.5, {"type": "BoxCollider", "size": [0.09, 0.28, 0.09]},
                         hinge(f"./Hips/Spine/UpperArm{side}", [0, 0.14, 0], [-1, 0, 0], ELBOW), [glove], mesh=limb_mesh([0.09, 0.28, 0.09]))
        arms.append(part(f"UpperArm{side}", [x * 0.24, 0.04, 0], 2, {"type": "BoxCollider", "size": [0.1, 0.3, 0.1]},
                         ball("./Hips/Spine", [0, 0.15, 0], [0, -1, 0], SHOULDER), [lower_arm], mesh=limb_mesh([0.1, 0.3, 0.1])))
        boot = {"name": "Boot", "transform": {"position": [0, -0.02, 0.22]},
                "behaviours": [{"type": "MeshRenderer", "mesh": "Box", "size": [0.14, 0.17, 0.12], "color": GLOVES}]}
        lower_leg = part(f"LowerLeg{side}", [0, 0, 0.41], 3, {"type": "BoxCollider", "size": [0.12, 0.12, 0.4]},
                         hinge(f"./Hips/UpperLeg{side}", [0, 0, -0.2], [1, 0, 0], KNEE), [boot], mesh=limb_mesh([0.12, 0.12, 0.4]))
        legs.append(part(f"UpperLeg{side}", [x * 0.1, 0, 0.25], 5, {"type": "BoxCollider", "size": [0.14, 0.14, 0.4]},
                         ball("./Hips", [0, 0, -0.2], [0, 0, 1], HIP), [lower_leg], mesh=limb_mesh([0.14, 0.14, 0.4])))
    head = {"name": "HeadShape", "layer": 10, "transform": {"position": [0, 0.37, 0]},
            "behaviours": [{"type": "SphereCollider", "radius": 0.12}]}
    spine = part("Spine", [0, 0.33, 0], 14, {"type": "BoxCollider", "size": [0.34, 0.44, 0.2]},
                 ball("./Hips", [0, -0.22, 0], [0, 1, 0], BACK), [head] + looks + arms)
    seat = {"type": "Joint", "kind": "Fixed", "connectedBody": None, "anchor": [0, -0.1, 0],
            "breakForce": 9000, "reattachDistance": 0.25}
    hips = part("Hips", [0, 0.1, 0], 8, {"type": "BoxCollider", "size": [0.32, 0.2, 0.22]}, seat, [spine] + legs,
                mesh=limb_mesh([0.32, 0.2, 0.22]))
    # Its shadow on the ground when real shadows are off; it follows the hips when the body flies.
    hips["behaviours"].append({"type": "BlobShadow", "width": 0.7, "length": 0.9})
    behaviours = [{"type": "Ragdoll", "hips": {"ref": "./Hips"}, "seatAttachment": {"ref": "./Hips", "behaviour": "Joint"}}]
    behaviours += list(extra_behaviours)
    return {"name": name, "behaviours": behaviours, "children": [hips]}


# ---------------------------------------------------------------- car bodies

TRIM = "#1A1A1A"
GLASS = "#A8D8F0B0"
CHROME = "#C8CCD2"
HEADLIGHT = "#FFF4C0"
TAILLIGHT = "#C81E1E"


def shape(name, mesh, size, position, color, rotation=None):
    transform = {"position": [r2(v) for v in position]}
    if rotation:
        transform["rotation"] = rotation
    return {"name": name, "transform": transform,
            "behaviours": [{"type": "MeshRenderer", "mesh": mesh, "size": [r2(v) for v in size], "color": color}]}


def car_body(car):
    """A low-poly body of boxes round the race car's box (1.8 x 0.7 x 4.2, wheels at x 0.8,
    z 1.3, 0.35 below the middle): Shell and Nose carry the paint (opponents repaint those two),
    then cabin, glass, bumpers, lights and wheel arches, and what sets each style apart."""
    paint, nose, style = car["paint"], car.get("nose", car["paint"]), car["style"]
    width, length, height, y = {"roadster": (1.8, 4.1, 0.45, -0.02), "muscle": (2.0, 4.5, 0.55, 0.02),
                                "pickup": (1.85, 4.3, 0.55, 0.08), "super": (2.0, 4.4, 0.38, -0.08)}[style]
    top = y + height / 2
    front, back = length / 2, -length / 2
    parts = [shape("Shell", "Box", [width, height, length], [0, y, 0], paint)]
    if style == "roadster":  # long bonnet, open two-seater, roll hoop behind the seat
        parts += [shape("Nose", "Box", [width - 0.2, 0.1, 1.6], [0, top + 0.04, 1.1], nose),
                  shape("Windscreen", "Box", [1.5, 0.36, 0.05], [0, top + 0.2, 0.3], GLASS, [-30, 0, 0]),
                  shape("Cabin", "Box", [1.5, 0.22, 1.1], [0, top + 0.1, -1.35], "#263040"),
                  shape("RollHoop", "Box", [1.0, 0.45, 0.08], [0, top + 0.3, -0.95], CHROME)]
    elif style == "muscle":  # raised bonnet with a scoop, a T-top fastback roof, ducktail
        # The roof's two panels leave the driver's helmet room between them.
        parts += [shape("Nose", "Box", [width - 0.3, 0.14, 1.8], [0, top + 0.06, 1.2], nose),
                  shape("Scoop", "Box", [0.6, 0.14, 0.7], [0, top + 0.18, 1.1], TRIM),
                  shape("Cabin", "Box", [1.65, 0.5, 1.5], [0, top + 0.25, -0.55], "#263040"),
                  shape("RoofL", "Box", [0.5, 0.07, 1.3], [-0.52, top + 0.52, -0.6], paint),
                  shape("RoofR", "Box", [0.5, 0.07, 1.3], [0.52, top + 0.52, -0.6], paint),
                  shape("Windscreen", "Box", [1.55, 0.5, 0.05], [0, top + 0.25, 0.25], GLASS, [-35, 0, 0]),
                  shape("Ducktail", "Box", [width - 0.1, 0.1, 0.35], [0, top + 0.05, back + 0.25], nose, [10, 0, 0])]
    elif style == "pickup":  # an open cab in a roll cage forward, an open bed behind with its walls, a light bar
        cabin = car.get("cabin", "#263040")
        cage = [shape(f"Pillar{end}{side}", "Box", [0.08, 0.72, 0.08], [x * (width / 2 - 0.1), top + 0.56, z], cabin)
                for end, z in (("F", 0.8), ("R", -0.6)) for side, x in (("L", -1), ("R", 1))]
        cage += [shape("Rail" + side, "Box", [0.08, 0.08, 1.48], [x * (width / 2 - 0.1), top + 0.9, 0.1], cabin)
                 for side, x in (("L", -1), ("R", 1))]
        parts += [shape("Nose", "Box", [width - 0.15, 0.12, 1.2], [0, top + 0.05, 1.45], paint),
                  shape("Cabin", "Box", [width - 0.1, 0.4, 1.5], [0, top + 0.2, 0.1], cabin)] + cage + [
                  shape("Windscreen", "Box", [width - 0.25, 0.55, 0.05], [0, top + 0.56, 0.8], GLASS, [-15, 0, 0]),
                  shape("BedL", "Box", [0.1, 0.38, 1.75], [-(width / 2 - 0.05), top + 0.19, -1.25], paint),
                  shape("BedR", "Box", [0.1, 0.38, 1.75], [width / 2 - 0.05, top + 0.19, -1.25], paint),
                  shape("Tailgate", "Box", [width, 0.38, 0.1], [0, top + 0.19, back + 0.05], paint),
                  shape("Crossbar", "Box", [width - 0.2, 0.08, 0.08], [0, top + 0.9, 0.8], cabin),
                  shape("LightBar", "Box", [1.3, 0.12, 0.18], [0, top + 1.0, 0.8], "#F5F0D0"),
                  shape("BullBar", "Box", [1.4, 0.35, 0.08], [0, y + 0.05, front + 0.2], CHROME)]
    else:  # super: a flat wedge, a low canopy well back, side intakes and a tall wing
        parts += [shape("Nose", "Box", [width - 0.2, 0.1, 1.7], [0, top + 0.02, 1.25], nose, [-6, 0, 0]),
                  shape("Cabin", "Box", [1.35, 0.36, 1.7], [0, top + 0.17, -0.35], "#1B2230"),
                  shape("Windscreen", "Box", [1.3, 0.4, 0.05], [0, top + 0.16, 0.55], GLASS, [-55, 0, 0]),
                  shape("IntakeL", "Box", [0.08, 0.22, 0.8], [-(width / 2 + 0.02), top - 0.1, -0.7], TRIM),
                  shape("IntakeR", "Box", [0.08, 0.22, 0.8], [width / 2 + 0.02, top - 0.1, -0.7], TRIM),
                  shape("StrutL", "Box", [0.08, 0.42, 0.12], [-0.6, top + 0.2, back + 0.3], TRIM),
                  shape("StrutR", "Box", [0.08, 0.42, 0.12], [0.6, top + 0.2, back + 0.3], TRIM),
                  shape("Wing", "Box", [width + 0.1, 0.06, 0.5], [0, top + 0.43, back + 0.3], TRIM)]
    parts += [shape("BumperF", "Box", [width - 0.05, 0.2, 0.16], [0, y - height / 2 + 0.12, front + 0.04], TRIM),
              shape("BumperR", "Box", [width - 0.05, 0.2, 0.16], [0, y - height / 2 + 0.12, back - 0.04], TRIM)]
    for side, x in (("L", -1), ("R", 1)):
        parts += [shape("Headlight" + side, "Box", [0.32, 0.12, 0.05], [x * (width / 2 - 0.3), top - 0.1, front + 0.01], HEADLIGHT),
                  shape("Taillight" + side, "Box", [0.3, 0.1, 0.05], [x * (width / 2 - 0.3), top - 0.1, back - 0.01], TAILLIGHT)]
        for end, z in (("F", 1.3), ("R", -1.3)):
            parts.append(shape(f"Arch{end}{side}", "Box", [0.12, 0.14, 0.95], [x * (width / 2 + 0.02), y + 0.02, z], TRIM))
    return {"name": "Body" + car["name"], "children": parts}


def repaint(car, path, color):
    """Set entries that give the body of `car` (a copy at `path`) another paint: every part in
    the body's own paint or nose colour."""
    painted = {car["paint"], car.get("nose", car["paint"])}
    return [{"target": path + p["name"], "behaviour": "MeshRenderer", "color": color}
            for p in car_body(car)["children"] if p["behaviours"][0]["color"] in painted]


def player_car():
    """The player's car: one body per showroom car, each with its tuning (CarTuning)."""
    bodies = [{"template": "Body" + car["name"], "name": car["name"],
               "behaviours": [{"type": "CarTuning", "engineTorque": car["torque"], "maxSpeed": car["top"],
                               "tyreGrip": car["grip"], "mass": car["mass"]}]}
              for car in CARS]
    return {"template": "RaceCar", "name": "PlayerCar",
            "behaviours": [{"type": "PlayerCar", "carDesign": [{"ref": f"./{car['name']}"} for car in CARS]},
                           {"type": "DrivingAssists"}],
            "set": [{"behaviour": "Vehicle", "name": "Player", "isAI": False}],
            "children": bodies}


SHOWROOM_LOOK_Y = 1.25  # where the look (its torso's middle) stands above the floor
SHOWROOM_SCALE = 1.4  # the showroom's driver stands larger than the race's, in the same proportions


def showroom_driver():
    """The driver standing in the menu's driver showroom: the race driver's limbs, gloves and
    boots standing upright; copies add their look (a Look* template, the race's own) as "Look"."""
    k, y = SHOWROOM_SCALE, SHOWROOM_LOOK_Y
    children = []
    for side, x in (("L", -1), ("R", 1)):
        glove = shape("Glove", "Sphere", [0.12 * k] * 3, [0, -0.43, 0], GLOVES)
        arm = shape("Arm" + side, "Box", [0.1 * k, 0.82, 0.1 * k], [x * 0.36, y - 0.15, 0], SUIT, [0, 0, -x * 8])
        arm["children"] = [glove]
        boot = shape("Boot", "Box", [0.15 * k, 0.14, 0.26], [0, -0.3, 0.05], GLOVES)
        leg = shape("Leg" + side, "Box", [0.14 * k, 0.62, 0.14 * k], [x * 0.14, 0.37, 0], SUIT)
        leg["children"] = [boot]
        children += [arm, leg]
    children.append(shape("Hips", "Box", [0.32 * k, 0.28, 0.22 * k], [0, y - 0.45, 0], SUIT))
    return {"name": "ShowroomDriver", "active": False, "transform": {"position": [0, 0, 0]},
            "behaviours": [{"type": "RagdollStats", "ragdollId": 0, "price": 0, "locked": True},
                           {"type": "RotateModel", "speed": 20},
                           {"type": "BlobShadow", "width": 0.9, "length": 0.9}],
            "children": children}


STAGE_WALL_RADIUS = 13.0   # from the turntable's middle to the curved wall behind it
STAGE_WALL_HEIGHT = 11.0   # above the top of the menu camera's view at the wall
STAGE_ACCENT = "#F5821E"   # the menu buttons' orange


def showroom_stage():
    """The set both showrooms stand their model on, in place of the menu's circuit: a studio
    floor, a turntable with a lit rim, a curved wall closing the view behind with a light strip
    along its foot and light panels up it, and two lamps on stands. About forty shapes."""
    # Just above the renderer's own ground (y = 0); the models' wheels and boots at 0 sink a
    # little into the turntable.
    parts = [shape("Floor", "Cylinder", [34, 0.1, 34], [0, -0.04, 0], "#2A3346"),
             shape("Rim", "Cylinder", [7.6, 0.1, 7.6], [0, -0.02, 0], STAGE_ACCENT),
             shape("Turntable", "Cylinder", [7, 0.1, 7], [0, 0, 0], "#4A5873")]
    segments = 13
    chord = 2 * STAGE_WALL_RADIUS * math.sin(math.radians(90 / (segments - 1))) + 0.3
    for i in range(segments):
        angle = -90 + 180 * i / (segments - 1)
        a = math.radians(angle)
        x, z = STAGE_WALL_RADIUS * math.sin(a), STAGE_WALL_RADIUS * math.cos(a)
        wall = shape(f"Wall{i:02d}", "Box", [chord, STAGE_WALL_HEIGHT, 0.4], [x, STAGE_WALL_HEIGHT / 2 - 0.1, z],
                     "#26365A" if i % 2 == 0 else "#22304F", [0, r2(angle), 0])
        # On the wall's inner face (its -z side), heights from the wall's middle.
        wall["children"] = [shape("Strip", "Box", [chord, 0.3, 0.1], [0, 0.75 - STAGE_WALL_HEIGHT / 2, -0.25], "#7FC8FF")]
        if i % 2 == 1:
            wall["children"].append(shape("Panel", "Box", [0.4, 6.5, 0.1], [0, 4.6 - STAGE_WALL_HEIGHT / 2, -0.25], "#D8E8FF"))
        parts.append(wall)
    for side, x in (("L", -1), ("R", 1)):
        lamp = shape("Lamp", "Box", [0.9, 0.6, 0.5], [0, 2.1, 0], "#D0D4DA", [20, r2(-x * 35), 0])
        lamp["children"] = [shape("Lens", "Box", [0.7, 0.42, 0.05], [0, 0, -0.27], "#FFF4C0")]
        stand = shape("Stand" + side, "Cylinder", [0.14, 4.0, 0.14], [x * 9, 1.9, 8], "#1A1A1A")
        stand["children"] = [lamp]
        parts.append(stand)
    return {"name": "ShowroomStage", "active": False, "children": parts}


def look_template(name, torso, head, helmet):
    obj = look(name, torso, head, helmet)  # by the look's own name: its extras are found by it
    obj["name"] = "Look" + name
    return obj


def write_templates():
    folder = os.path.join(ROOT, "assets", "templates")
    looks = [look(n, t, h, m, active=(i == 0)) for i, (n, t, h, m) in enumerate(PLAYER_LOOKS)]
    designs = [{"ref": f"./Hips/Spine/{n}"} for n, *_ in PLAYER_LOOKS]
    player = ragdoll("PlayerDriver", looks, [{"type": "PlayerRagdoll", "ragdollDesigns": designs}])
    files = {"PlayerDriver": ("// The player's driver: the ragdoll with one look per driver of the menu's driver showroom, in\n"
                              "// its order (Hips/Spine/Rookie, Stuntman, Robot, Champion); PlayerRagdoll shows the chosen one.\n"
                              "// Written by scripts/make_race_scenes.py.\n", player)}
    base = ragdoll("OpponentDriver", [look("Look", "#E8772E", SKIN, "#FFFFFF")])
    files["OpponentDriver"] = ("// An opponent's driver: the ragdoll with one look; the Driver* templates paint it.\n"
                               "// Written by scripts/make_race_scenes.py.\n", base)
    for n, torso, helmet in OPPONENT_LOOKS:
        files[n] = ("// An opponent's driver look, one of Globals.ragdollTemplates.\n",
                    {"template": "OpponentDriver", "name": n,
                     "set": [{"target": "./Hips/Spine/Look/Torso", "behaviour": "MeshRenderer", "color": torso},
                             {"target": "./Hips/Spine/Look/Helmet", "behaviour": "MeshRenderer", "color": helmet}]})
    names = ", ".join(f"{i} {car['name']}" for i, car in enumerate(CARS))
    files["PlayerCar"] = ("// The player's car: named \"Player\" (the player name), driven by the input hub, with one body per\n"
                          f"// car of the menu's car showroom, in the showroom's order ({names}); PlayerCar shows\n"
                          "// the one chosen there and hands its CarTuning to the car; DrivingAssists applies the player's\n"
                          "// driving aids to what it reads from the input hub. Written by scripts/make_race_scenes.py\n"
                          "// from its CARS list: a new showroom car is a new entry there.\n", player_car())
    for car in CARS:
        files["Body" + car["name"]] = (f"// The {car['name']}'s body ({car['style']}), shared by the race's player car and the menu's\n"
                                      "// car showroom. Written by scripts/make_race_scenes.py.\n", car_body(car))
    files["ShowroomDriver"] = ("// A driver standing in the driver showroom: limbs, gloves and boots. Copies set the driver's id\n"
                               f"// and price and add the driver's look (a Look* template) as \"Look\", at [0, {SHOWROOM_LOOK_Y}, 0] scaled\n"
                               f"// {SHOWROOM_SCALE}. Written by scripts/make_race_scenes.py.\n", showroom_driver())
    for n, t, h, m in PLAYER_LOOKS:
        files["Look" + n] = (f"// The {n}'s look (torso, head, helmet and what sets it apart), the same parts as the race's\n"
                             "// PlayerDriver look; shown in the menu's driver showroom. Written by scripts/make_race_scenes.py.\n",
                             look_template(n, t, h, m))
    files["ShowroomStage"] = ("// The stage of both showrooms: switched on, and the menu's circuit off, while either is open.\n"
                              "// Written by scripts/make_race_scenes.py.\n", showroom_stage())
    files["MenuBackdrop"] = ("// Behind the main menu: the Harbour circuit, shapes only, turning slowly. Written by\n"
                             "// scripts/make_race_scenes.py.\n", menu_backdrop("Race_Harbour"))
    for n, (header, value) in files.items():
        with open(os.path.join(folder, n + ".json"), "w") as f:
            f.write(header + dump(value) + "\n")


# ---------------------------------------------------------------- the menu's backdrop

def shapes_only(obj):
    """A copy of a scene object and its children with nothing but their shapes: the menu's
    backdrop is looked at, never driven on."""
    out = {k: v for k, v in obj.items() if k not in ("behaviours", "children", "tag")}
    out["behaviours"] = [b for b in obj.get("behaviours", []) if b["type"] == "MeshRenderer"]
    if obj.get("children"):
        out["children"] = [shapes_only(c) for c in obj["children"]]
    return out


def menu_backdrop(name):
    """The circuit `name` with its scenery and a few parked cars, shapes only, as a model a
    sixth of its size turning slowly about its middle: behind the main menu it looks like a
    camera circling high over the track."""
    track = TRACKS[name]
    line = track_line(track)
    road, kerbs, barriers, zones, props = track_objects(name, track, line)
    x0, x1, z0, z1 = extent(line, 30)
    centre = ((x0 + x1) / 2, (z0 + z1) / 2)
    ground = solid("Ground", "Box", (x1 - x0 + 120, 1, z1 - z0 + 120), centre, GRASS_TOP - 0.5, track["grass"])
    cars = []
    for k, car in enumerate(CARS):
        p, d = line.at(-k * GRID_ROW, GRID_SIDE if k % 2 == 0 else -GRID_SIDE)
        cars.append({"template": "Body" + car["name"], "name": f"Parked{car['name']}",
                     "transform": {"position": pos(p, 0.7), "rotation": [0, r2(heading(d)), 0]}})
    # The track's middle sits on the turning root, so the view sweeps round it.
    track_root = {"name": "Circuit", "transform": {"position": [r2(-centre[0]), 0, r2(-centre[1])]},
                  "children": [shapes_only(o) for o in [ground] + road + kerbs + barriers + props +
                               scenery(name, track, line, (x0, x1, z0, z1))] + cars}
    return {"name": "MenuBackdrop", "transform": {"position": [0, 0, 15], "scale": [0.16, 0.16, 0.16]},
            "behaviours": [{"type": "RotateModel", "speed": 3}], "children": [track_root]}


# ---------------------------------------------------------------- the menu's catalogue parts

MENU_PATH = os.path.join(ROOT, "assets", "scenes", "Menu.json")
LADDER_COLUMNS, LADDER_ROWS = 4, 2
LADDER_SPACING = (410, 320)
MODE_LABELS = {"Circuit": "Circuit", "Sprint": "Sprint", "LastManStanding": "Last Man Standing"}


def menu_line(value, indent):
    return dump(value, indent // 2).replace("\n", "\n" + " " * indent)


def menu_car_models():
    return {"carModels": [{"ref": f"CarShowroom/Cars/{car['name']}"} for car in CARS]}


def menu_driver_models():
    return {"ragdollModels": [{"ref": f"Drivers/{d['name']}"} for d in CATALOGUE["drivers"]]}


def menu_showroom_models():
    cars = []
    for i, car in enumerate(CARS):
        stats = {"behaviour": "ShowroomCarStats", "carId": i}
        stats.update(car_ratings(car))
        stats["price"] = car["price"]
        cars.append({"template": "ShowroomCar", "name": car["name"], "set": [stats],
                     "children": [{"template": "Body" + car["name"], "name": "Body", "transform": {"position": [0, 0.7, 0]}}]})
    drivers = [{"template": "ShowroomDriver", "name": d["name"],
                "set": [{"behaviour": "RagdollStats", "ragdollId": i, "price": d["price"]}],
                "children": [{"template": "Look" + d["name"], "name": "Look",
                              "transform": {"position": [0, SHOWROOM_LOOK_Y, 0], "scale": [SHOWROOM_SCALE] * 3}}]}
               for i, d in enumerate(CATALOGUE["drivers"])]
    return [{"name": "CarShowroom", "active": False, "children": [{"name": "Cars", "children": cars}]},
            # Larger than life on the stage, which is framed for a car.
            {"name": "Drivers", "transform": {"scale": [1.3, 1.3, 1.3]}, "children": drivers}]


def career_race(race):
    """A catalogue career race as the ladder's RaceInfo."""
    if race["track"] not in TRACKS:
        raise SystemExit(f"career race {race['name']!r}: no track {race['track']!r} in the catalogue")
    if race["mode"] not in MODE_LABELS:
        raise SystemExit(f"career race {race['name']!r}: mode {race['mode']!r} is none of {', '.join(MODE_LABELS)}")
    if (race["mode"] == "Sprint") != TRACKS[race["track"]]["pointToPoint"]:
        raise SystemExit(f"career race {race['name']!r}: a {race['mode']} race needs a "
                         f"{'point-to-point road' if race['mode'] == 'Sprint' else 'circuit'}")
    info = {"name": race["name"], "laps": race["laps"], "opponentsCount": race["opponents"], "sceneName": race["track"],
            "sprite": track_picture(race["track"]), "raceMode": race["mode"], "reward": {"moneyReward": race["prize"]},
            "careerRace": True}
    if "skill" in race:
        info["weakestSkill"], info["strongestSkill"] = race["skill"]
    return info


def menu_career_panel():
    races = [career_race(r) for r in CATALOGUE["career"]]
    per_page = LADDER_COLUMNS * LADDER_ROWS
    buttons = []
    for i in range(len(races)):
        slot = i % per_page
        row, column = divmod(slot, LADDER_COLUMNS)
        x = (column - (LADDER_COLUMNS - 1) / 2) * LADDER_SPACING[0]
        y = ((LADDER_ROWS - 1) / 2 - row) * LADDER_SPACING[1]
        buttons.append({"template": "LadderButton", "name": f"Race{i}", "rect": {"anchoredPosition": [r2(x), r2(y)]}})
    paging = []
    for name, label, x, method in (("PreviousPageButton", "<", -885, "PreviousPage"), ("NextPageButton", ">", 885, "NextPage")):
        paging.append({"template": "MenuButton", "name": name, "rect": {"anchoredPosition": [x, 20], "size": [144, 170]},
                       "set": [{"target": "./Label", "behaviour": "TextLabel", "text": label, "fontSize": 90},
                               {"behaviour": "Clickable", "onClick": [
                                   {"target": "Canvas/CareerPanel", "behaviour": "CareerPanel", "method": method}]}]})
    return {"template": "Panel", "name": "CareerPanel",
            "behaviours": [{"type": "CareerPanel", "races": races,
                            "raceButtons": [{"ref": f"Canvas/CareerPanel/Ladder/Race{i}"} for i in range(len(races))],
                            "racesPerPage": per_page,
                            "previousPageButton": {"ref": "Canvas/CareerPanel/PreviousPageButton"},
                            "nextPageButton": {"ref": "Canvas/CareerPanel/NextPageButton"},
                            "pageText": {"ref": "Canvas/CareerPanel/Page", "behaviour": "TextLabel"}}],
            "set": [{"behaviour": "UIElement", "elementName": "CareerPanel",
                     "OnShow": [{"target": ".", "behaviour": "CareerPanel", "method": "ShowPanel"}]},
                    {"target": "./Title", "behaviour": "TextLabel", "text": "Career"}],
            "children": [{"name": "Ladder", "rect": {"anchoredPosition": [0, 20], "size": [1800, 640]}, "children": buttons}] + paging + [
                {"name": "Page", "rect": {"anchoredPosition": [0, -440], "size": [400, 80]},
                 "behaviours": [{"type": "TextLabel", "text": "", "fontSize": 40}]},
                {"template": "MenuButton", "name": "BackButton", "rect": {"anchoredPosition": [-720, -440], "size": [300, 144]},
                 "set": [{"target": "./Label", "behaviour": "TextLabel", "text": "Back"},
                         {"behaviour": "UIButton", "elementToShow": "MainMenu", "elementToHide": "CareerPanel"}]}]}


def menu_parts():
    """Menu.json's parts written from the catalogue, by the name of their marker. Everything
    between a "// catalogue: NAME" line and its "// end of catalogue: NAME" line is rewritten;
    the rest of the file is left as it stands."""
    return {"car models": (menu_car_models(), True), "driver models": (menu_driver_models(), True),
            "showroom models": (menu_showroom_models(), True), "career ladder": ([menu_career_panel()], True)}


def fields_text(value, indent):
    """The members of an object (or the items of a list) without its brackets, one per line."""
    pad = " " * indent
    if isinstance(value, dict):
        items = [json.dumps(k) + ": " + dump(v, indent // 2) for k, v in value.items()]
    else:
        items = [dump(v, indent // 2) for v in value]
    return [pad + item.replace("\n", "\n") for item in items]


def write_menu(path=MENU_PATH):
    with open(path) as f:
        lines = f.read().split("\n")
    out, i = [], 0
    found = set()
    parts = menu_parts()
    while i < len(lines):
        line = lines[i]
        out.append(line)
        marker = line.strip()
        if marker.startswith("// catalogue: "):
            name = marker[len("// catalogue: "):].split(" (")[0]
            if name not in parts:
                raise SystemExit(f"{path}:{i + 1}: no catalogue part {name!r} (known: {', '.join(parts)})")
            end = f"// end of catalogue: {name}"
            j = i + 1
            while j < len(lines) and lines[j].strip() != end:
                j += 1
            if j == len(lines):
                raise SystemExit(f"{path}:{i + 1}: no {end!r} line after it")
            indent = len(line) - len(line.lstrip())
            value, comma = parts[name]
            body = fields_text(value, indent)
            out.append(",\n".join(body) + ("," if comma else ""))
            out.append(lines[j])
            found.add(name)
            i = j + 1
            continue
        i += 1
    missing = set(parts) - found
    if missing:
        raise SystemExit(f"{path}: no marker lines for the catalogue parts {', '.join(sorted(missing))}")
    with open(path, "w") as f:
        f.write("\n".join(out))


# ---------------------------------------------------------------- a map, to look at a layout

def draw_map(path, line, track):
    x0, x1, z0, z1 = extent(line)
    scale = 3
    w, h = int((x1 - x0) * scale), int((z1 - z0) * scale)
    img = bytearray([40, 90, 40] * w * h)

    def dot(p, color, r=1):
        cx, cy = int((p[0] - x0) * scale), int((z1 - p[1]) * scale)
        for dx in range(-r, r + 1):
            for dy in range(-r, r + 1):
                if 0 <= cx + dx < w and 0 <= cy + dy < h:
                    i = 3 * ((cy + dy) * w + cx + dx)
                    img[i:i + 3] = bytes(color)
    s = 0.0
    for s in [x / 2 for x in range(int(line.span()[0] * 2), int(line.span()[1] * 2))]:
        for off in range(-7, 8, 2):
            dot(line.at(s, off)[0], (90, 90, 90))
        dot(line.at(s, BARRIER_OFFSET)[0], (230, 230, 230))
        dot(line.at(s, -BARRIER_OFFSET)[0], (230, 230, 230))
    for i in range(CHECKPOINTS):
        s = (i + 1) * line.total / CHECKPOINTS - 5 if line.closed else (i + 1) * line.finish / CHECKPOINTS
        dot(line.at(s)[0], (255, 220, 0), 3)
    dot(line.at(0)[0], (255, 0, 0), 4)
    raw = b"".join(b"\x00" + bytes(img[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--map", help="directory to draw each layout into")
    args = parser.parse_args()
    write_templates()
    write_menu()
    for name, track in TRACKS.items():
        text, line = build_scene(name, track)
        out = os.path.join(ROOT, "assets", "scenes", name + ".json")
        with open(out, "w") as f:
            f.write(text)
        print(f"{out}: {line.total:.0f} m")
        if args.map:
            draw_map(os.path.join(args.map, name + ".png"), line, track)


if __name__ == "__main__":
    main()
