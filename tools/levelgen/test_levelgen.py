#!/usr/bin/env python3
"""The generator's own checks: a layout that could not be finished, or whose zombies do not grow
stronger, is refused with a message naming it. Runs in the test command (ctest LevelLayoutChecks)."""

import contextlib
import copy
import io
import json
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import levelgen  # noqa: E402


def shipped(n):
    layout = json.loads((levelgen.LEVELS / ("level%d.json" % n)).read_text())
    layout["_file"] = "level%d.json" % n
    return layout


def objects(layout):
    return [o for a in layout["areas"] for o in a.get("objects", [])]


def named(layout, name):
    return next(o for o in objects(layout) if o.get("name") == name)


class LayoutChecks(unittest.TestCase):
    def refused(self, check, *layouts):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            ok = check(*layouts)
        self.assertFalse(ok)
        return out.getvalue()

    def test_shipped_levels_pass(self):
        layouts = [shipped(n) for n in (1, 2, 3)]
        with contextlib.redirect_stdout(io.StringIO()):
            self.assertTrue(all(levelgen.check_layout(l) for l in layouts))
            self.assertTrue(levelgen.check_levels(layouts))

    def test_unfinishable_or_out_of_order_layouts_are_named(self):
        def drop_portal(l):
            l["areas"][5]["objects"] = [o for o in l["areas"][5]["objects"] if o.get("building") != "Portal"]

        def ore_too_early(l):
            l["areas"][1]["props"].append(["Ore Gold", 3, 3, 0])

        def swap_gates(l):
            a, b = named(l, "Zone Iron"), named(l, "Zone Gold")
            a["building"], b["building"] = b["building"], a["building"]

        def weaker_zone(l):
            named(l, "Zone Gold")["zone"]["hp"] = 1

        def no_iron(l):
            l["areas"][2]["props"] = [p for p in l["areas"][2]["props"] if p[0] != "Ore Iron"]

        cases = [
            (drop_portal, "no Portal site"),
            (ore_too_early, "area Stone: Ore Gold before its zone opens"),
            (swap_gates, "area Stone: zone gates ['ZoneGold'], expected ['ZoneIron']"),
            (weaker_zone, "Zone Gold's zombies (1 hp"),
            (no_iron, "area Iron must hold Ore Iron props"),
        ]
        for edit, message in cases:
            layout = copy.deepcopy(shipped(1))
            edit(layout)
            self.assertIn("level1.json: " + message, self.refused(levelgen.check_layout, layout), edit.__name__)

    def test_a_later_level_with_weaker_zombies_is_named(self):
        one, two = shipped(1), shipped(2)
        named(two, "Zone Diamond")["zone"]["hp"] = named(one, "Zone Diamond")["zone"]["hp"]
        self.assertIn("level2.json: ZoneDiamond's zombies", self.refused(levelgen.check_levels, [one, two]))


if __name__ == "__main__":
    unittest.main()
