#!/usr/bin/env python3
"""Writes the level scenes and the building templates from the layouts in tools/levelgen/levels/.

    tools/levelgen/levelgen.py            writes assets/scenes/level*.json and assets/prefabs/{buildings,parts}/
    tools/levelgen/levelgen.py --check    writes nothing; fails when a shipped file differs from its layout

Everything random (ground patches, the trees beyond the fences) comes from one small generator of our
own seeded per level, so the output is the same on every machine and Python version.
See README.md for the layout format and how to add a kind of object.
"""

import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVELS = Path(__file__).resolve().parent / "levels"
ASSETS = ROOT / "assets"

AREA_SIZE = 32.0
AREA_STEP = 32.0
HALF = AREA_SIZE / 2


# ---------------------------------------------------------------------------------------------
# Numbers and JSON text


def num(x):
    """Numbers as the scenes carry them: three decimals at most, integers without a point."""
    if isinstance(x, bool) or not isinstance(x, (int, float)):
        return x
    r = round(float(x), 3)
    if r == int(r):
        return int(r)
    return r


def clean(value):
    if isinstance(value, dict):
        return {k: clean(v) for k, v in value.items() if v is not None}
    if isinstance(value, (list, tuple)):
        return [clean(v) for v in value]
    return num(value)


INLINE = 150


def dump(value, indent=0, width=None):
    """Compact but reviewable: anything short stays on one line, longer objects open up."""
    width = width or INLINE
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        items.append(pad + json.dumps(k) + ": " + dump(v, indent + 2, width))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


class Rng:
    """xorshift32: small, fast and the same everywhere."""

    def __init__(self, seed):
        self.state = (seed * 2654435761) & 0xFFFFFFFF or 1

    def unit(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 4294967296.0

    def range(self, lo, hi):
        return lo + (hi - lo) * self.unit()

    def pick(self, items):
        return items[int(self.unit() * len(items)) % len(items)]


# ---------------------------------------------------------------------------------------------
# Building blocks


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, prefab=None, active=None,
        layer=None):
    o = {"name": name}
    if prefab:
        o["prefab"] = prefab
    if active is False:
        o["active"] = False
    if layer is not None:
        o["layer"] = layer
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def material(texture="White", color="#ffffff", top=None, tiling=None, scroll=None, emission=None):
    m = {"color": color, "texture": texture}
    if top:
        m["topTexture"] = top
    if tiling:
        m["tiling"] = list(tiling)
    if scroll:
        m["scroll"] = list(scroll)
    if emission:
        m["emission"] = emission
    return m


def mesh(center, size, texture="White", color="#ffffff", mesh_name="box", top=None, tiling=None, scroll=None,
         emission=None, cast=None, receive=None):
    r = {"type": "MeshRenderer", "mesh": mesh_name,
         "material": material(texture, color, top, tiling, scroll, emission),
         "center": list(center), "size": list(size)}
    if cast is False:
        r["castShadows"] = False
    if receive:
        r["receiveShadows"] = True
    return r


def part(name, center, size, texture="White", color="#ffffff", **kw):
    return obj(name, components=[mesh(center, size, texture, color, **kw)])


def flat(name, center, size, texture, color="#ffffff", tiling=None, mesh_name="box", **kw):
    """A ground decal: no shadow of its own, takes the others'."""
    return part(name, center, size, texture, color, tiling=tiling, mesh_name=mesh_name, cast=False, receive=True,
                **kw)


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": list(size)}
    if any(center):
        c["center"] = list(center)
    if trigger:
        c["isTrigger"] = True
    return c


def log_post(name, x, z, h=0.75, w=0.18, y0=0.0):
    return part(name, (x, y0 + h / 2, z), (w, h, w), "Log", top="LogTop")


def plank(name, center, size, color="#e0b080", tiling=None):
    return part(name, center, size, "Planks", color, tiling=tiling)


def fenced_plot(w, d, border, open_front=1.6, plot_texture="Path", post_h=0.75, rail_y=0.5):
    """A square of path inside a low fence with a gap at the front (toward -z)."""
    hx, hz = w / 2, d / 2
    side = (w - open_front) / 2
    kids = [
        flat("Border", (0, 0.03, 0), (w, 0.06, d), "White", border),
        log_post("Post 1", -hx, -hz, post_h), log_post("Post 2", hx, -hz, post_h),
        log_post("Post 3", -hx, hz, post_h), log_post("Post 4", hx, hz, post_h),
        plank("Rail Back", (0, rail_y, hz), (w, 0.1, 0.1)),
        plank("Rail Left", (-hx, rail_y, 0), (0.1, 0.1, d)),
        plank("Rail Right", (hx, rail_y, 0), (0.1, 0.1, d)),
        plank("Rail Front L", (-hx + side / 2, rail_y, -hz), (side, 0.1, 0.1)),
        plank("Rail Front R", (hx - side / 2, rail_y, -hz), (side, 0.1, 0.1)),
    ]
    plot = mesh((0, 0.04, 0), (w - 0.5, 0.08, d - 0.5), plot_texture, tiling=((w - 0.5) / 2, (d - 0.5) / 2),
                cast=False, receive=True)
    return obj("Site", components=[plot], children=kids)


# ---------------------------------------------------------------------------------------------
# Templates written beside the scenes

PREFABS = {}


def prefab(name, tree):
    PREFABS[name] = tree
    return name


def fence_template(length):
    """A log fence along x, centred on its object, with a solid collider; walls turn it for z."""
    name = "parts/Fence %g" % length
    if name in PREFABS:
        return name
    posts = 8
    kids = []
    for i in range(posts + 1):
        x = -length / 2 + i * length / posts
        kids.append(part("Post %d" % (i + 1), (x, 0.6, 0), (0.26, 1.2, 0.26), "Log", top="LogTop"))
    for label, y in (("Rail High", 0.9), ("Rail Low", 0.45)):
        kids.append(part(label, (0, y, 0), (length, 0.16, 0.12), "Planks", "#e6c090", tiling=(length / 2, 1)))
    prefab(name, obj("Fence", components=[box_collider((length, 3, 1), (0, 1.5, 0))], children=kids))
    return name


def hedge_template(length):
    """The leafy fence that closes an area until its zone gate is built."""
    name = "parts/Hedge %g" % length
    if name in PREFABS:
        return name
    kids = [part("Leaves", (0, 0.5, 0), (length, 1.0, 1.0), "Leaves", "#ffffff")]
    count = int(length / 2)
    for i in range(count + 1):
        x = -length / 2 + i * length / count
        kids.append(part("Post %d" % (i + 1), (x, 1.5, 0), (0.3, 3, 0.3), "Log", top="LogTop"))
    kids.append(part("Rail", (0, 2.7, 0), (length, 0.2, 0.2), "Planks", "#c89a60", tiling=(length / 2, 1)))
    prefab(name, obj("Hedge", components=[box_collider((length, 3, 0.6), (0, 1.5, 0))], children=kids))
    return name


# ---- finished buildings ---------------------------------------------------------------------


def house_model(tier):
    """Five tiers that grow: a cabin, two storeys, stone footing, a tower, a manor with a flag."""
    kids = []
    h = 2.4 + 0.8 * tier
    wall_tex = "Planks" if tier < 3 else "Brick" if tier < 5 else "StoneBrick"
    w = 4.2 if tier < 4 else 4.6
    if tier >= 3:
        kids.append(part("Footing", (0, 0.3, 0), (w + 0.3, 0.6, w + 0.3), "Cobblestone", tiling=(2, 0.3)))
    kids.append(part("Walls", (0, h / 2, 0), (w, h, w), wall_tex, tiling=(w / 2, h / 2)))
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        kids.append(part("Corner %d" % (i + 1), (x * w / 2, h / 2, z * w / 2), (0.35, h, 0.35), "Log", top="LogTop"))
    kids.append(part("Roof", (0, h + 0.8, 0), (w + 0.7, 1.6, w + 0.7), "Roof", "#b8503a", mesh_name="pyramid",
                     tiling=(w / 2, 1)))
    kids.append(part("Door", (0, 0.9, -w / 2 - 0.03), (1.0, 1.8, 0.08), "Planks", "#a06a3a", tiling=(1, 2)))
    windows = [(-1.2, 1.6)] + ([(1.2, 1.6)] if tier >= 2 else []) + ([(-1.2, 3.0), (1.2, 3.0)] if tier >= 2 else [])
    for i, (x, y) in enumerate(windows):
        if y < h - 0.3:
            kids.append(part("Window %d" % (i + 1), (x, y, -w / 2 - 0.03), (0.7, 0.7, 0.06), "White", "#9fd4f0",
                             emission=0.25, cast=False))
    if tier >= 4:
        th = h + 2.2
        kids.append(part("Tower", (w / 2 - 0.6, th / 2, w / 2 - 0.6), (1.4, th, 1.4), "StoneBrick", tiling=(1, th / 2)))
        kids.append(part("Tower Roof", (w / 2 - 0.6, th + 0.6, w / 2 - 0.6), (1.8, 1.2, 1.8), "Roof", "#6a4fa0",
                         mesh_name="pyramid"))
    if tier >= 5:
        kids.append(part("Flag Pole", (-w / 2 + 0.4, h + 1.8, w / 2 - 0.4), (0.1, 2.4, 0.1), "Log"))
        kids.append(part("Flag", (-w / 2 + 0.85, h + 2.6, w / 2 - 0.4), (0.8, 0.5, 0.05), "White", "#e8c23a",
                         emission=0.2))
    kids.append(part("Chimney", (-w / 4, h + 1.4, w / 4), (0.5, 1.2, 0.5), "Brick"))
    return kids, (w, h + 1.6, w)


def service_pad(component, size=(3.0, 2, 2.0), z=-3.2):
    """The patch in front of a building where the player stands to be served."""
    c = [box_collider(size, (0, 1, 0), trigger=True), component,
         mesh((0, 0.05, 0), (size[0], 0.06, size[2]), "White", "#f0d070", cast=False, receive=True)]
    return obj("Service", position=(0, 0, z), components=c)


def forge_model():
    kids = [
        part("Base", (0, 1.2, 0.4), (4.2, 2.4, 3.2), "Cobblestone", tiling=(2, 1.2)),
        part("Roof", (0, 2.9, 0.4), (4.8, 1.0, 3.8), "Roof", "#5a5a66", mesh_name="pyramid"),
        part("Chimney", (1.3, 3.4, 1.2), (0.7, 2.0, 0.7), "StoneBrick"),
        part("Furnace Glow", (0, 0.8, -1.22), (1.2, 0.8, 0.06), "White", "#ff8a2a", emission=0.9, cast=False),
        part("Anvil Base", (-1.2, 0.3, -1.8), (0.4, 0.6, 0.4), "Stone", "#707070"),
        part("Anvil", (-1.2, 0.7, -1.8), (0.9, 0.25, 0.45), "Iron", "#9a9aa8"),
    ]
    kids.append(service_pad({"type": "BuildingForge"}))
    return kids


def shop_model(name, color, awning, service):
    kids = [
        part("Counter", (0, 0.6, -0.8), (3.6, 1.2, 0.8), "Planks", tiling=(2, 0.6)),
        part("Back", (0, 1.4, 0.8), (3.8, 2.8, 1.6), "Planks", color, tiling=(2, 1.4)),
        part("Post L", (-1.8, 1.3, -0.8), (0.2, 2.6, 0.2), "Log", top="LogTop"),
        part("Post R", (1.8, 1.3, -0.8), (0.2, 2.6, 0.2), "Log", top="LogTop"),
        part("Awning", (0, 2.7, -0.4), (4.2, 0.25, 2.2), "White", awning),
        part("Awning Stripe", (0, 2.84, -0.4), (1.4, 0.06, 2.2), "White", "#ffffff"),
        part("Crate", (1.2, 1.45, -0.8), (0.5, 0.5, 0.5), "Planks"),
    ]
    kids.append(service_pad(service))
    return kids


def gold_factory_model():
    kids = [
        part("Hall", (0, 1.4, 0.5), (4.4, 2.8, 3.0), "StoneBrick", tiling=(2.2, 1.4)),
        part("Roof", (0, 3.1, 0.5), (4.6, 0.6, 3.2), "Gold", "#e8c23a"),
        part("Stack L", (-1.4, 3.8, 1.2), (0.6, 2.0, 0.6), "Brick"),
        part("Stack R", (1.4, 4.2, 1.2), (0.6, 2.8, 0.6), "Brick"),
        part("Door", (0, 0.9, -1.03), (1.4, 1.8, 0.08), "Iron", "#b0b0b8"),
        part("Gold Pile", (-1.4, 0.25, -1.6), (0.8, 0.5, 0.6), "Gold", emission=0.2),
    ]
    kids.append(service_pad({"type": "GoldFactoryBuildingView"}))
    return kids


def portal_model():
    kids = [
        part("Base", (0, 0.15, 0), (3.8, 0.3, 1.4), "StoneBrick"),
        part("Pillar L", (-1.45, 1.85, 0), (0.7, 3.4, 0.7), "StoneBrick", "#cfc8e0"),
        part("Pillar R", (1.45, 1.85, 0), (0.7, 3.4, 0.7), "StoneBrick", "#cfc8e0"),
        part("Lintel", (0, 3.85, 0), (3.6, 0.6, 0.8), "StoneBrick", "#cfc8e0"),
        part("Gem", (0, 4.45, 0), (0.6, 0.6, 0.6), "White", "#c27cff", mesh_name="pyramid", emission=0.6),
        part("Gate", (0, 1.85, 0), (2.2, 3.1, 0.12), "Portal", tiling=(1, 1.4), scroll=(0.05, 0.35), emission=0.9,
             cast=False),
        obj("Sparkles", position=(0, 0.6, 0.3), components=[{
            "type": "ParticleBurst", "count": 6, "speed": 0.8, "speedVariation": 0.6, "lifetime": 1.4, "size": 0.09,
            "gravity": -1.2, "upward": 1, "color": "#e6b8ff", "endColor": "#8a3cf0", "loopInterval": 0.45,
            "floorHeight": -10}]),
        obj("Service", position=(0, 0, -0.6), components=[box_collider((2.2, 2, 1.6), (0, 1, 0), trigger=True),
                                                          {"type": "BuildingPortal"}]),
    ]
    return kids


def pig_pen_model():
    kids = [flat("Mud", (0, 0.07, 0), (3.8, 0.04, 3.8), "Dirt", tiling=(2, 2))]
    hx = 2.1
    for i, (x, z) in enumerate(((-hx, -hx), (hx, -hx), (-hx, hx), (hx, hx))):
        kids.append(log_post("Pen Post %d" % (i + 1), x, z, 1.0, 0.22))
    kids += [plank("Pen Back", (0, 0.7, hx), (2 * hx, 0.14, 0.12)),
             plank("Pen Left", (-hx, 0.7, 0), (0.12, 0.14, 2 * hx)),
             plank("Pen Right", (hx, 0.7, 0), (0.12, 0.14, 2 * hx)),
             plank("Pen Front", (0, 0.7, -hx), (2 * hx, 0.14, 0.12)),
             part("Trough", (1.1, 0.2, 1.4), (1.4, 0.4, 0.5), "Planks", "#a06a3a")]
    for i, (x, z, turn) in enumerate(((-0.8, -0.4, 30), (0.7, 0.3, 200))):
        kids.append(obj("Pig %d" % (i + 1), position=(x, 0, z), rotation=(0, turn, 0), children=[
            part("Body", (0, 0.45, 0), (0.6, 0.5, 0.9), "White", "#f0a0a8"),
            part("Head", (0, 0.55, 0.55), (0.45, 0.45, 0.4), "White", "#f0a0a8"),
            part("Snout", (0, 0.5, 0.8), (0.22, 0.16, 0.1), "White", "#d07080"),
            part("Legs", (0, 0.1, 0), (0.5, 0.2, 0.7), "White", "#d88890")]))
    return kids


def zone_gate_model(color, texture):
    """An open archway: once it stands, the hedge behind it is gone and the way is free."""
    return [
        part("Pillar L", (-2.4, 2.0, 0), (1.0, 4.0, 1.0), texture, color, tiling=(0.5, 2)),
        part("Pillar R", (2.4, 2.0, 0), (1.0, 4.0, 1.0), texture, color, tiling=(0.5, 2)),
        part("Arch", (0, 4.3, 0), (5.8, 0.8, 1.2), texture, color, tiling=(3, 0.4)),
        part("Banner", (0, 3.5, -0.62), (1.6, 0.9, 0.06), "White", color, emission=0.3, cast=False),
    ]


ZONES = {
    # kind: (area it opens, arch colour, arch texture, border colour)
    "ZoneStone": ("Stone", "#b0b0b0", "Cobblestone"),
    "ZoneIron": ("Iron", "#d8c8b8", "Iron"),
    "ZoneGold": ("Gold", "#f0d060", "Gold"),
    "ZoneDiamond": ("Diamond", "#80e0e8", "Stone"),
    "ZoneNetherite": ("Netherite", "#8a5a60", "StoneBrick"),
}

SITES = {
    # kind: (plot width, plot depth, border colour, model builder)
    "MainTear1": (5, 5, "#e8893a", lambda: house_model(1)[0]),
    "MainTear2": (5, 5, "#e8893a", lambda: house_model(2)[0]),
    "MainTear3": (5, 5, "#e8893a", lambda: house_model(3)[0]),
    "MainTear4": (5, 5, "#e8893a", lambda: house_model(4)[0]),
    "MainTear5": (5, 5, "#e8893a", lambda: house_model(5)[0]),
    "Pigs": (5, 5, "#f0a0a8", pig_pen_model),
    "Blacksmith": (5, 5, "#8a8a9a", forge_model),
    "Shop": (5, 5, "#5cb83a", lambda: shop_model("Shop", "#e0b080", "#d04040", {"type": "MarketBuildingView"})),
    "GoldFactory": (5, 5, "#e8c23a", gold_factory_model),
    "SpecialShop": (5, 5, "#b070e0", lambda: shop_model("Potions", "#c0a0e0", "#8040c0",
                                                        {"type": "SpecialMarketBuildingView"})),
    "Portal": (5, 4, "#c27cff", portal_model),
}
for _kind, (_area, _color, _tex) in ZONES.items():
    SITES[_kind] = (6, 3, "#40c060", (lambda c=_color, t=_tex: zone_gate_model(c, t)))

# Where the solid part of a finished building sits, so the player walks round it and not through it.
SOLID = {
    "MainTear1": ((4.2, 3.2, 4.2), (0, 1.6, 0)), "MainTear2": ((4.2, 4.0, 4.2), (0, 2.0, 0)),
    "MainTear3": ((4.2, 4.8, 4.2), (0, 2.4, 0)), "MainTear4": ((4.6, 5.6, 4.6), (0, 2.8, 0)),
    "MainTear5": ((4.6, 6.4, 4.6), (0, 3.2, 0)), "Blacksmith": ((4.2, 2.4, 3.2), (0, 1.2, 0.4)),
    "Shop": ((3.8, 2.8, 2.4), (0, 1.4, 0.4)), "SpecialShop": ((3.8, 2.8, 2.4), (0, 1.4, 0.4)),
    "GoldFactory": ((4.4, 2.8, 3.0), (0, 1.4, 0.5)),
}


def price_board(y=1.6, z=-2.6):
    """The sign at the front of a plot and the label drawn over it: resource icon and units, coins below."""
    sign = obj("Sign", position=(0, y, z), children=[
        part("Post", (0, -y / 2, 0.05), (0.14, y, 0.14), "Planks"),
        part("Board", (0, 0.1, 0), (1.2, 0.8, 0.08), "Planks", "#e0b080")])
    rect = lambda amin, amax, pos, size, pivot=(0.5, 0.5): {
        "type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}
    label = obj("Board", components=[{"type": "Canvas", "sortingOrder": -10}], children=[
        obj("Price Board", components=[
            rect((0, 0), (0, 0), (0, 0), (150, 104), (0.5, 0)),
            {"type": "Image", "sprite": "panel", "imageType": "Sliced", "color": "#2a2a3add", "raycastTarget": False},
            {"type": "PriceBoardFollower", "target": "Site/Sign", "offset": [0, 0.6, 0],
             "optionalLine": "Board/Price Board/Coins", "heightWithoutLine": 56}], children=[
            obj("Icon", components=[rect((0, 1), (0, 1), (8, -6), (44, 44), (0, 1)),
                                    {"type": "Image", "preserveAspect": True, "raycastTarget": False}]),
            obj("Price", components=[rect((0, 1), (1, 1), (26, -6), (-60, 44), (0.5, 1)),
                                     {"type": "Text", "text": "0", "fontSize": 36, "color": "#ffffff",
                                      "alignment": "MiddleCenter"}]),
            obj("Coins", components=[rect((0, 0), (1, 0), (26, 6), (-60, 40), (0.5, 0)),
                                     {"type": "Text", "text": "0", "fontSize": 32, "color": "#ffe27a",
                                      "alignment": "MiddleCenter"}], children=[
                obj("Coin", components=[rect((0, 0.5), (0, 0.5), (-40, 0), (36, 36), (0.5, 0.5)),
                                        {"type": "Image", "sprite": "coin", "preserveAspect": True,
                                         "raycastTarget": False}])])])])
    return sign, label


def site_template(kind):
    w, d, border, model = SITES[kind]
    name = "buildings/" + kind
    zone = kind in ZONES
    sign, label = price_board(z=-d / 2 - 0.1)
    site = fenced_plot(w, d, border)
    site["children"].append(sign)
    building_components = []
    if kind in SOLID:
        size, center = SOLID[kind]
        building_components.append(box_collider(size, center))
    kids = [site, label,
            obj("Building", active=False, components=building_components or None, children=model()),
            obj("Build Effect", position=(0, 1, 0), components=[{
                "type": "ParticleBurst", "count": 40, "speed": 6, "speedVariation": 0.5, "lifetime": 1.1,
                "size": 0.2, "gravity": 9, "upward": 0.9, "color": "#ffe27a", "endColor": "#ffffff00"}])]
    # The switches made at completion (the plot goes, a zone's hedge goes) are set by each placement:
    # a list of references overridden on a copy would leave the template's entries behind.
    view = {"type": "BuildingZone" if zone else "BuildingView",
            "priceText": "Board/Price Board/Price", "foldPriceText": "Board/Price Board/Coins",
            "icon": "Board/Price Board/Icon", "building": "Building", "isCameraTarget": True,
            "onBuildParticleSystem": "Build Effect"}
    if zone:
        view.update({"bounds": "Bounds", "playerBoard": "Player Board", "delay": 1})
        kids += [obj("Barrier", position=(0, 0, 2.5), prefab=hedge_template(AREA_SIZE)),
                 obj("Bounds", position=(0, 0, 18.5), components=[box_collider((28, 4, 26), (0, 2, 0), trigger=True)]),
                 obj("Player Board", position=(0, 2.5, -2))]
    components = [box_collider((w, 2, d), (0, 1, 0), trigger=True), view,
                  {"type": "BuildingStateDataController", "typeOfBuilding": kind}]
    prefab(name, obj(kind, components=components, children=kids))
    return name


# ---------------------------------------------------------------------------------------------
# What an area may hold: each kind turns one layout entry into scene objects.
#
# A handler gets (entry, ctx) and returns a list of objects; ctx knows the area, the level and the
# paths. Register new kinds with @kind("name"). See README.md.

KINDS = {}


def kind(name):
    def register(fn):
        KINDS[name] = fn
        return fn
    return register


def at(entry, y=0):
    x, z = entry["at"]
    return (x, y, z)


def turned(entry):
    return (0, entry.get("turn", 0), 0)


@kind("prop")
def make_prop(e, ctx):
    label = e.get("label", e["prefab"])
    ctx.count[label] = ctx.count.get(label, 0) + 1
    name = e.get("name") or "%s %d" % (label, ctx.count[label])
    return [("Props", obj(name, prefab=e["prefab"], position=at(e), rotation=turned(e)))]


@kind("flower")
def make_flower(e, ctx):
    return [("Flowers", obj(e.get("name", "Flower"), prefab=e.get("prefab", "Scenery Flower"), position=at(e),
                            rotation=turned(e), scale=e.get("scale")))]


@kind("garden")
def make_garden(e, ctx):
    return [("Start Garden", obj(e["name"], prefab=e["prefab"], position=at(e), rotation=turned(e),
                                 scale=e.get("scale")))]


@kind("site")
def make_site(e, ctx):
    """A construction site of one building kind; house tiers chain (see "after")."""
    b = e["building"]
    template = site_template(b)
    name = e["name"]
    path = ctx.path("Buildings", name)
    overrides = []
    view_type = "BuildingZone" if b in ZONES else "BuildingView"
    view = {"type": view_type}
    done = [{"target": path + "/Site", "active": False}]
    if b in ZONES:
        done.append({"target": path + "/Barrier", "active": False})
    # A site that waits for another one appears once that one completes and replaces its building.
    for nxt in ctx.followers.get(name, []):
        done.append({"target": ctx.path("Buildings", nxt), "active": True})
    if e.get("after"):
        done.append({"target": ctx.path("Buildings", e["after"]) + "/Building", "active": False})
    view["onComplete"] = done
    if b in ZONES:
        z = e.get("zone", {})
        view["number"] = z.get("enemies", 0)
        hp = z.get("hp", 20)
        armor = z.get("armor", 0)
        view["data"] = {"StartHp": hp, "StartArmor": armor, "CurrentHp": hp, "CurrentArmor": armor,
                        "view": z.get("skin", 0)}
    if len(view) > 1:
        overrides.append(view)
    if ctx.balance:
        overrides.append({"type": "BuildingStateDataController", "balanceConfig": ctx.balance})
    return [("Buildings", obj(name, prefab=template, position=at(e), rotation=turned(e), active=not e.get("after"),
                              components=overrides or None))]


@kind("heal")
def make_heal(e, ctx):
    kids = [log_post("Post %d" % (i + 1), x, z, 0.65) for i, (x, z) in
            enumerate(((-1.5, -1.5), (1.5, -1.5), (-1.5, 1.5), (1.5, 1.5)))]
    kids += [plank("Rail Back", (0, 0.4, 1.5), (3, 0.1, 0.1)), plank("Rail Left", (-1.5, 0.4, 0), (0.1, 0.1, 3)),
             plank("Rail Right", (1.5, 0.4, 0), (0.1, 0.1, 3)), plank("Rail Front L", (-1.05, 0.4, -1.5), (0.9, 0.1, 0.1)),
             plank("Rail Front R", (1.05, 0.4, -1.5), (0.9, 0.1, 0.1)),
             part("Cross H", (0, 0.1, 0), (1.8, 0.04, 0.54), "White", emission=0.4, cast=False),
             part("Cross V", (0, 0.1, 0), (0.54, 0.04, 1.8), "White", emission=0.4, cast=False)]
    color = "#d05050" if e.get("heals", "HP") == "HP" else "#5080d0"
    comps = [box_collider((3, 2, 3), (0, 1, 0), trigger=True),
             mesh((0, 0.05, 0), (3, 0.1, 3), "White", color, cast=False, receive=True),
             {"type": "HealBuildingView", "_healType": e.get("heals", "HP")}]
    return [(None, obj(e.get("name", "Heal"), position=at(e), components=comps, children=kids))]


@kind("helpers")
def make_helpers(e, ctx):
    """The helpers' building: hiring happens while the player stands on it."""
    kids = [obj("Spawn Point", position=(0, 0, -3))]
    kids += [log_post("Post %d" % (i + 1), x, z, 0.65) for i, (x, z) in
             enumerate(((-2, -2), (2, -2), (-2, 2), (2, 2)))]
    kids += [plank("Rail Back", (0, 0.4, 2), (4, 0.1, 0.1)), plank("Rail Left", (-2, 0.4, 0), (0.1, 0.1, 4)),
             plank("Rail Right", (2, 0.4, 0), (0.1, 0.1, 4)), plank("Rail Front L", (-1.4, 0.4, -2), (1.2, 0.1, 0.1)),
             plank("Rail Front R", (1.4, 0.4, -2), (1.2, 0.1, 0.1)),
             part("Bench", (0, 0.2, 1.0), (2.4, 0.4, 0.5), "Planks"),
             part("Sign Post", (1.7, 0.75, -2.25), (0.14, 1.5, 0.14), "Planks"),
             part("Sign", (1.7, 1.45, -2.32), (0.9, 0.6, 0.08), "White", "#7ab0e0")]
    comps = [box_collider((4, 2, 4), (0, 1, 0), trigger=True),
             mesh((0, 0.05, 0), (4, 0.1, 4), "White", "#7ab0e0", cast=False, receive=True),
             dict({"type": "BuildingHelpersController", "spawnPoint": ctx.path("Buildings", e.get("name", "Helpers")) +
                   "/Spawn Point"}, **({"balanceConfig": ctx.balance} if ctx.balance else {}))] + e.get("components", [])
    return [("Buildings", obj(e.get("name", "Helpers"), position=at(e), components=comps, children=kids))]


# ---------------------------------------------------------------------------------------------
# Levels


class Context:
    def __init__(self, level, area_name, seed):
        self.level = level
        self.balance = level.get("_balance")
        self.area = area_name
        self.count = {}
        self.followers = {}
        self.rng = Rng(seed)

    def path(self, group, name):
        return "World/Area %s/%s/%s" % (self.area, group, name)


def ground(area, index, rng):
    tint = area.get("tint", "#ffffff")
    comps = [{"type": "MeshRenderer", "mesh": "box",
              "material": material("GrassSide", tint, top="Grass", tiling=(16, 16)),
              "size": [AREA_SIZE, 1, AREA_SIZE], "center": [0, 0, 0], "receiveShadows": True}]
    kids = []
    path = area.get("path", [0.1, 24.2] if index == 0 else [-1.9, 28.2])
    kids.append(flat("Path", (0, 0.52, path[0]), (2.4, 0.04, path[1]), "Path", tiling=(1.2, path[1] / 2)))
    for d in area.get("decals", []):
        kids.append(flat(d["name"], (d["at"][0], d.get("y", 0.525), d["at"][1]), (d["size"][0], 0.05, d["size"][1]),
                         d["texture"], tiling=d.get("tiling"), mesh_name=d.get("mesh", "box"),
                         scroll=d.get("scroll"), emission=d.get("emission")))
    patch = area.get("patches")
    if patch:
        placed = 0
        tries = 0
        while placed < patch["count"] and tries < 200:
            tries += 1
            w, d = rng.range(2.0, 4.0), rng.range(2.0, 4.5)
            x, z = rng.range(-13.5, 13.5), rng.range(-13.0, 13.0)
            if abs(x) < 3.5:  # off the path
                continue
            placed += 1
            kids.append(flat("Patch %d" % placed, (x, 0.515, z), (w, 0.04, d), patch["texture"], patch["color"],
                             tiling=(w / 2, d / 2)))
    return obj("Ground", position=(0, -0.5, 0), components=comps, children=kids)


def walls(area, index, last):
    out = []
    long_fence = fence_template(AREA_SIZE)
    wide_fence = fence_template(AREA_SIZE + 2)
    out.append(obj("West", position=(-HALF - 0.5, 0, 0), rotation=(0, 90, 0), prefab=long_fence))
    out.append(obj("East", position=(HALF + 0.5, 0, 0), rotation=(0, 90, 0), prefab=long_fence))
    if index == 0:
        out.append(obj("South", position=(0, 0, -HALF - 0.5), prefab=wide_fence))
    if last:
        out.append(obj("North", position=(0, 0, HALF + 0.5), prefab=wide_fence))
    return out


def scenery(level, areas, rng):
    """The land beyond the fences: a skirt of grass and a band of trees and bushes all round."""
    length = AREA_STEP * len(areas)
    far = length - HALF
    skirt = obj("Skirt", components=[mesh((0, -0.53, length / 2 - HALF), (160, 1, length + 120), "GrassSide",
                                          "#e4eedc", top="Grass", tiling=(80, (length + 120) / 2), cast=False,
                                          receive=True)])
    spots = []
    step = 3.3
    z = -HALF - 9.5
    while z < far + 10:
        for side in (-1, 1):
            x = HALF + 2.0
            while x < HALF + 18.5:
                spots.append((side * (x + rng.range(0, 1.2)), z + rng.range(-1.0, 1.0)))
                x += step
        z += step
    for zz in (-HALF - 9.0, -HALF - 5.6, far + 4.0, far + 7.4):
        x = -HALF + 1.0
        while x < HALF:
            spots.append((x + rng.range(-0.8, 0.8), zz + rng.range(-0.8, 0.8)))
            x += step
    trees = []
    counts = {}
    for (x, z) in spots:
        if rng.unit() < 0.15:
            continue
        r = rng.unit()
        label = "Pine" if r < 0.48 else "Oak" if r < 0.87 else "Bush"
        counts[label] = counts.get(label, 0) + 1
        trees.append(obj("%s %d" % (label, len(trees) + 1), prefab="Scenery " + label, position=(x, 0, z),
                         rotation=(0, rng.pick([0, 15, 30, 45, 60, 75]), 0), scale=round(rng.range(0.9, 1.4), 2)))
    return obj("Scenery", children=[skirt, obj("Trees", children=trees)])


COMMON_LEVEL = {
    "light": {"type": "Light", "color": "#fff4e0", "intensity": 0.95, "ambientSky": "#b8d4f0",
              "ambientGround": "#8a7a60", "ambientIntensity": 0.62, "shadowStrength": 0.34},
}


def pointer_arrow():
    """The tutorial's arrow: it floats a step from the player toward what to do next, at knee height
    so that it reads against the grass and never hides the player."""
    gold = {"color": "#ffd23a", "emission": 0.55}
    model = obj("Arrow Model", active=False, children=[
        obj("Shaft", components=[{"type": "MeshRenderer", "mesh": "box", "material": gold, "center": [0, 0, -0.1],
                                  "size": [0.22, 0.14, 0.62], "castShadows": False}]),
        obj("Tip", rotation=(90, 0, 0), components=[{"type": "MeshRenderer", "mesh": "pyramid", "material": gold,
                                                    "center": [0, 0.42, 0], "size": [0.6, 0.46, 0.16],
                                                    "castShadows": False}])])
    return obj("Pointer", position=(0, 0.45, 0), components=[
        {"type": "Arrow", "arrow": "Level/Player Start/Player/Pointer/Arrow Model"}], children=[model])


def tutorial(layout):
    """The first-time player's guide: one line of text near the top and a pointing hand, on a canvas
    of the level's own drawn over the game's screens, and the buildings each step is about."""
    buildings = lambda area, name: "World/Area %s/Buildings/%s" % (area, name)
    first = layout["areas"][0]["name"]
    links = {"firstBuilding": buildings(first, "House 1"), "secondBuilding": buildings(first, "House 2"),
             "shopBuilding": buildings(first, "Shop"), "openZoneBuilding": buildings(first, "Zone Stone")}
    controller = {"type": "TutorialController", "arrow": "Level/Player Start/Player/Pointer",
                  "pulseHand": "Level/Tutorial/Canvas/Hand", "text": "Level/Tutorial/Canvas/Line"}
    controller.update(links)
    controller.update(layout.get("tutorial", {}))
    canvas = obj("Canvas", components=[
        {"type": "RectTransform"},
        {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280],
         "matchWidthOrHeight": 0.5, "sortingOrder": 10}], children=[
        obj("Line", components=[
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -250], "sizeDelta": [-60, 90]},
            {"type": "Text", "text": "", "fontSize": 46, "alignment": "MiddleCenter", "color": "#fff6d000",
             "shadowColor": "#2a1a0ae0", "raycastTarget": False}]),
        obj("Hand", components=[
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.3, 0.9],
             "sizeDelta": [110, 110]},
            {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
            {"type": "Image", "sprite": "hand", "preserveAspect": True, "raycastTarget": False}])])
    return obj("Tutorial", components=[controller], children=[canvas])


def level_root(layout):
    start = layout.get("start", [0, -10])
    # The builder's volume rides on a child of its own, so the player's own colliders never meet it as
    # the player's; it pays into whichever site it overlaps.
    player = obj("Player", prefab="Character", rotation=(0, 160, 0), components=[
        {"type": "PlayerController", "character": "Level/Player Start/Player", "moving": "Level/Player Start/Player"}],
        children=[pointer_arrow(), obj("Builder", components=[
            {"type": "SphereCollider", "radius": 0.5, "center": [0, 0.9, 0], "isTrigger": True},
            {"type": "BuilderController"}])])
    rig_cam = lambda name, follow=None, offset=(0, 16.85, -9.64), damping=0.4: obj(
        name, position=(0, 16.85, -19.64), rotation=(50, 0, 0),
        components=[dict({"type": "VirtualCamera"}, **({"follow": follow} if follow else {}),
                         followOffset=list(offset), damping=damping, fieldOfView=52)])
    rig = obj("Camera Rig", components=[
        {"type": "CameraController", "cam": "Level/Camera Rig/Building Camera",
         "cam2": "Level/Camera Rig/Observe Camera", "_stateDrivenCamera": "Level/Camera Rig"},
        {"type": "StateDrivenCamera", "output": "Level/Camera Rig/Main Camera", "defaultBlend": 1.0, "states": [
            {"name": "Follow", "camera": "Level/Camera Rig/Player Camera"},
            {"name": "Look", "trigger": "look", "camera": "Level/Camera Rig/Building Camera", "hold": 3},
            {"name": "Observe", "trigger": "observe", "camera": "Level/Camera Rig/Observe Camera", "hold": 3}]}],
        children=[
            obj("Main Camera", position=(0, 16.85, -19.64), rotation=(50, 0, 0), components=[
                {"type": "Camera", "fieldOfView": 52, "farClipPlane": 110, "backgroundColor": "#6fb8f0",
                 "isMain": True}]),
            rig_cam("Player Camera", "Level/Player Start/Player", damping=0.3),
            rig_cam("Building Camera", offset=(0, 9, -9)),
            rig_cam("Observe Camera", offset=(0, 0, 0))])
    installer = {"type": "LevelSceneInstaller"}
    installer.update(layout.get("installer", {}))
    # Helpers and zombies walk the fenced areas; the mesh is made again whenever a site completes.
    far = AREA_STEP * len(layout["areas"]) - HALF
    nav = [{"type": "NavMeshSurface", "groundMin": [-HALF, -HALF], "groundMax": [HALF, far], "cellSize": 0.3},
           {"type": "NavMeshRefresher"}]
    return obj("Level", components=[installer] + nav, children=[
        obj("Admin", components=[{"type": "AdminBuildController"}]),
        obj("Player Start", position=(start[0], 0, start[1]), rotation=(0, 0, 0), children=[player]),
    ] + ([tutorial(layout)] if "tutorial" in layout else []) + [
        obj("Light", rotation=(52, -38, 0), components=[COMMON_LEVEL["light"]]),
        rig])


def expand(area):
    """The short forms of a layout: "props" [[template, x, z, turn]], "flowers" [[x, z, turn]],
    "garden" [[template, x, z, turn, scale]]; then "objects" in full."""
    out = []
    main = area.get("prop")
    for p in area.get("props", []):
        label = p[0] if p[0] == main else "Extra " + p[0]
        out.append({"kind": "prop", "prefab": p[0], "label": label, "at": p[1:3], "turn": p[3] if len(p) > 3 else 0})
    for i, f in enumerate(area.get("flowers", [])):
        out.append({"kind": "flower", "name": "Flower %d" % (i + 1), "at": f[0:2], "turn": f[2] if len(f) > 2 else 0})
    counts = {}
    for g in area.get("garden", []):
        label = g[0].replace("Scenery ", "")
        counts[label] = counts.get(label, 0) + 1
        out.append({"kind": "garden", "name": "%s %d" % (label, sum(counts.values())), "prefab": g[0], "at": g[1:3],
                    "turn": g[3] if len(g) > 3 else 0, "scale": g[4] if len(g) > 4 else None})
    return out + area.get("objects", [])


GROUP_ORDER = ["Ground", "Props", "Buildings", None, "Walls", "Flowers", "Start Garden"]


def build_level(layout):
    seed = layout.get("seed", 1)
    areas = layout["areas"]
    world = []
    for index, area in enumerate(areas):
        ctx = Context(layout, area["name"], seed * 1000 + index)
        for e in expand(area):
            if e.get("after"):
                ctx.followers.setdefault(e["after"], []).append(e["name"])
        groups = {"Ground": [ground(area, index, ctx.rng)]}
        loose = []
        for e in expand(area):
            handler = KINDS.get(e["kind"])
            if handler is None:
                raise SystemExit("%s: area %s: unknown kind \"%s\"" % (layout["_file"], area["name"], e["kind"]))
            for group, o in handler(e, ctx):
                if group is None:
                    loose.append(o)
                else:
                    groups.setdefault(group, []).append(o)
        groups["Walls"] = walls(area, index, index == len(areas) - 1)
        kids = []
        for g in GROUP_ORDER:
            if g is None:
                kids += loose
            elif g == "Ground":
                kids += groups["Ground"]
            elif groups.get(g):
                kids.append(obj(g, children=groups[g]))
        for g, items in groups.items():
            if g not in GROUP_ORDER:
                kids.append(obj(g, children=items))
        world.append(obj("Area " + area["name"], position=(0, 0, index * AREA_STEP),
                         components=[{"type": "ChunkInstaller"}, {"type": "ChunkController"}], children=kids))
    # One floor under all the areas: where two boxes met, a character on a half stick caught on the seam.
    length = AREA_STEP * len(areas)
    world.append(obj("Floor", position=(0, -0.5, length / 2 - HALF), components=[box_collider((AREA_SIZE, 1, length))]))
    world.append(scenery(layout, areas, Rng(seed * 7919 + 13)))
    return {"objects": [level_root(layout), obj("World", children=world)]}


# ---------------------------------------------------------------------------------------------
# What every level must be to be finished: checked on the layouts before anything is written


# The resources in the order the areas hand them out, by the prop that gives each one.
RESOURCE_PROPS = ["Tree", "Rock", "Ore Iron", "Ore Gold", "Ore Diamond", "Ore Netherite"]
ZONE_ORDER = ["ZoneStone", "ZoneIron", "ZoneGold", "ZoneDiamond", "ZoneNetherite"]


def zone_strength(z):
    return (z.get("hp", 20), z.get("armor", 0))


def check_layout(layout):
    """Faults that would leave a level unfinishable or out of order; the messages name the layout."""
    where = layout["_file"]
    faults = []
    areas = layout["areas"]
    sites = [(i, o) for i, a in enumerate(areas) for o in a.get("objects", []) if o["kind"] == "site"]
    kinds = [o["building"] for _, o in sites]
    for k in SITES:
        if k not in kinds:
            faults.append("no %s site" % k)
    if len(areas) != len(RESOURCE_PROPS):
        faults.append("%d areas; a level has one per resource (%d)" % (len(areas), len(RESOURCE_PROPS)))
    # Area i is opened by the (i-1)-th zone gate, standing in area i-1, and is where resource i is mined.
    for i, area in enumerate(areas[:len(RESOURCE_PROPS)]):
        if area.get("prop") != RESOURCE_PROPS[i] or not any(p[0] == RESOURCE_PROPS[i] for p in area.get("props", [])):
            faults.append("area %s must hold %s props (the resource its zone opens)" % (area["name"], RESOURCE_PROPS[i]))
        gates = [o["building"] for o in area.get("objects", []) if o["kind"] == "site" and o["building"] in ZONES]
        want = ZONE_ORDER[i:i + 1]
        if gates != want:
            faults.append("area %s: zone gates %s, expected %s" % (area["name"], gates or "none", want or "none"))
        for p in area.get("props", []):
            if p[0] in RESOURCE_PROPS and RESOURCE_PROPS.index(p[0]) > i:
                faults.append("area %s: %s before its zone opens" % (area["name"], p[0]))
    # Zombies grow stronger zone by zone: more health each time, never less armour.
    zones = [o for _, o in sites if o["building"] in ZONES]
    for before, after in zip(zones, zones[1:]):
        (hp0, ar0), (hp1, ar1) = zone_strength(before.get("zone", {})), zone_strength(after.get("zone", {}))
        if hp1 <= hp0 or ar1 < ar0:
            faults.append("%s's zombies (%d hp, %d armour) are not stronger than %s's (%d, %d)" %
                          (after["name"], hp1, ar1, before["name"], hp0, ar0))
    for f in faults:
        print("levelgen: %s: %s" % (where, f))
    return not faults


def check_levels(layouts):
    """Each level's zombies are stronger than the level before's, zone for zone."""
    ok = True
    for before, after in zip(layouts, layouts[1:]):
        za = {o["building"]: o.get("zone", {}) for a in before["areas"] for o in a.get("objects", []) if "zone" in o}
        zb = {o["building"]: o.get("zone", {}) for a in after["areas"] for o in a.get("objects", []) if "zone" in o}
        for k in ZONE_ORDER:
            if k in za and k in zb:
                (hp0, ar0), (hp1, ar1) = zone_strength(za[k]), zone_strength(zb[k])
                if hp1 <= hp0 or ar1 < ar0:
                    print("levelgen: %s: %s's zombies (%d hp, %d armour) are not stronger than in %s (%d, %d)" %
                          (after["_file"], k, hp1, ar1, before["_file"], hp0, ar0))
                    ok = False
    return ok


# ---------------------------------------------------------------------------------------------
# Prices: a level with "prices" gets a balance table of its own, the game's building prices scaled


def nice(n, factor):
    """A scaled price that reads well on a board: whole units, steps of 5 from 20 up, and dearer than
    the game's own whenever the factor is above 1 (a free price stays free)."""
    if n <= 0:
        return n
    v = n * factor
    v = int(math.floor(v / 5 + 0.5) * 5) if v >= 20 else int(math.floor(v + 0.5))
    return max(v, n + 1) if factor > 1 else v


def level_balance(layout, game):
    prices = layout["prices"]
    unknown = set(prices) - {"resources", "coins"}
    if unknown:
        raise SystemExit("%s: prices: unknown member(s) %s" % (layout["_file"], ", ".join(sorted(unknown))))
    res, coins = prices.get("resources", 1), prices.get("coins", 1)
    rows = []
    for row in game["additiveHouses"]:
        price = dict(row["resourcePrice"])
        price["number"] = nice(price["number"], res)
        rows.append({"type": row["type"], "resourcePrice": price, "coinPrice": nice(row["coinPrice"], coins)})
    # Hiring is paid in coins, so it follows the coin factor.
    helpers = [{"resource": row["resource"], "coins": [nice(c, coins) for c in row["coins"]]}
               for row in game["helpersPrices"]]
    return {"additiveHouses": rows, "helpersPrices": helpers}


def outputs():
    files = {}
    game = json.loads((ASSETS / "config" / "balance.json").read_text())
    tables = {}
    layouts = []
    for path in sorted(LEVELS.glob("level*.json"), key=lambda p: int("".join(c for c in p.stem if c.isdigit()) or 0)):
        layout = json.loads(path.read_text())
        layout["_file"] = str(path.relative_to(ROOT))
        layouts.append(layout)
        if not check_layout(layout):
            raise SystemExit(1)
        if "prices" in layout:
            layout["_balance"] = path.stem
            tables[path.stem] = level_balance(layout, game)
        scene = clean(build_level(layout))
        files[ASSETS / "scenes" / (path.stem + ".json")] = dump(scene) + "\n"
    if not check_levels(layouts):
        raise SystemExit(1)
    files[ASSETS / "config" / "level-balance.json"] = dump(tables, width=110) + "\n"
    for name, tree in sorted(PREFABS.items()):
        files[ASSETS / "prefabs" / (name + ".json")] = dump(clean(tree)) + "\n"
    return files


def main(argv):
    check = "--check" in argv
    files = outputs()
    stale = []
    for path, text in files.items():
        old = path.read_text() if path.exists() else None
        if old != text:
            stale.append(path)
            if not check:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
    # Templates the generator owns but no longer makes are stale too.
    for folder in ("buildings", "parts"):
        for path in sorted((ASSETS / "prefabs" / folder).glob("*.json")):
            if path not in files:
                stale.append(path)
                if not check:
                    path.unlink()
    if check:
        for p in stale:
            print("levelgen: %s differs from its layout; run tools/levelgen/levelgen.py" % p.relative_to(ROOT))
        if stale:
            return 1
        print("levelgen: %d files match their layouts" % len(files))
        return 0
    print("levelgen: wrote %d of %d files" % (len(stale), len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
