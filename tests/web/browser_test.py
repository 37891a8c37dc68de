#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a phone would: loads the page from 127.0.0.1, waits
for the first frames with no GL errors, checks a screenshot against the expected look, walks the player
with a touch drag on the stick's half of the screen, reloads and finds the save kept.

Usage: browser_test.py SITE_FOLDER [--update-expected]. Exits 77 (skipped) with a message when the web
build or Chromium is missing; scripts/test builds and installs both.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from pngimage import distinct_colours, mean_difference, read_png  # noqa: E402
from webdriver import Browser, WebDriverError, find_chromium, free_port  # noqa: E402

SKIP = 77
EXPECTED = os.path.join(HERE, "expected-level1.png")
# Loose: the same scene at the same place, whatever the rasteriser's rounding.
MAX_DIFFERENCE = 12.0
# Phone-sized CSS viewport at twice the density: a 720 x 1280 canvas.
WIDTH, HEIGHT, RATIO = 360, 640, 2.0

PLAY_BUTTON = "Menu Canvas/UIMenuScreen/Safe Area/Start"
REPORT = "const r = window.blockstead && window.blockstead.report(); return r ? JSON.stringify(r) : null;"


def skip(why):
    print(f"browser test: SKIPPED: {why}")
    sys.exit(SKIP)


def report(browser):
    text = browser.run(REPORT)
    return json.loads(text) if text else None


def wait_for_frames(browser, frames, timeout=120, player=False):
    script = ("const r = window.blockstead && window.blockstead.report();"
              f"return r && r.frames >= {frames} {'&& r.playerPosition' if player else ''} ? JSON.stringify(r) : null;")
    return json.loads(browser.wait_for(script, timeout, f"{frames} frames" + (" with a player" if player else "")))


def press_play(browser, timeout=60):
    """The menu covers the game at every start: tap its play button as a finger would, wait for the level."""
    script = (f"const p = window.blockstead.screenPointOf({json.dumps(PLAY_BUTTON)});"
              "return p ? JSON.stringify(p) : null;")
    point = json.loads(browser.wait_for(script, timeout, "the menu's play button"))
    browser.tap((point["x"], point["y"]))
    frames = report(browser)["frames"]
    # The menu fades for half a second; on a slow software rasteriser that can take many seconds.
    return wait_for_frames(browser, frames + 45, timeout, player=True)


def wait_for_saves(browser, timeout=60):
    """Until every commit the game made has been copied to browser storage (copies run in the background)."""
    script = ("const r = window.blockstead.report(), sync = Module.blocksteadSync;"
              "return window.blockstead.savesWritten() > 0 && r.commits === r.commitsCopied"
              " && sync && !sync.running && !sync.again;")
    browser.wait_for(script, timeout, "the save to reach browser storage")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = sys.argv[1]
    update = "--update-expected" in sys.argv
    for name in ("index.html", "index.js", "index.wasm", "index.data"):
        if not os.path.isfile(os.path.join(site, name)):
            skip(f"no web build ({name} missing in {site}); scripts/build-web makes it")
    chromium, chromedriver = find_chromium(), shutil.which("chromedriver")
    if not chromium or not chromedriver:
        skip("Chromium or chromedriver not found (Debian: chromium chromium-driver)")

    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "serve-web"), str(port), site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env={**os.environ, "BLOCKSTEAD_SERVE_QUIET": "1"})
    browser = None
    failures = []

    def check(ok, what):
        print(("  ok   " if ok else "  FAIL ") + what)
        if not ok:
            failures.append(what)
        return ok

    try:
        browser = Browser(chromium, chromedriver, WIDTH, HEIGHT, RATIO)
        url = f"http://127.0.0.1:{port}/"
        started = time.time()
        browser.open(url)
        first = wait_for_frames(browser, 10)
        print(f"browser test: first frames after {time.time() - started:.1f} s")
        print(f"browser test: {first['frames']} frames, {first['seconds']} s of game time")
        check(first["glErrors"] == 0, f"no GL errors in the first {first['frames']} frames ({first['glErrors']})")
        check(first["scenes"][:1] == ["main"] and len(first["scenes"]) >= 2,
              f"the main scene and a level are open ({first['scenes']})")
        canvas = browser.run("const c = document.getElementById('canvas'); return [c.width, c.height];")
        check(canvas == [int(WIDTH * RATIO), int(HEIGHT * RATIO)],
              f"the canvas fills the screen at the device's pixel ratio ({canvas})")

        playing = press_play(browser)
        check(playing["playerPosition"] is not None, "a tap on play starts the level")

        # The look: not blank, and loosely the committed picture. Taken before anyone moves.
        shot_path = os.path.join(os.path.dirname(os.path.abspath(site)), "browser-level1.png")
        png = browser.screenshot()
        with open(shot_path, "wb") as f:
            f.write(png)
        image = read_png(png)
        check(distinct_colours(image) > 50, f"the screenshot is not blank ({distinct_colours(image)} colours)")
        if update or not os.path.isfile(EXPECTED):
            shutil.copyfile(shot_path, EXPECTED)
            print(f"browser test: wrote the expected look to {EXPECTED}; look at it")
        else:
            difference = mean_difference(image, read_png(open(EXPECTED, "rb").read()))
            check(difference < MAX_DIFFERENCE,
                  f"the screenshot looks like {os.path.basename(EXPECTED)} (difference {difference:.1f}, "
                  f"at most {MAX_DIFFERENCE}; this one is at {shot_path})")

        # A finger on the left half takes the stick: dragging it up walks the player.
        before = report(browser)["playerPosition"]
        browser.touch_drag((WIDTH * 0.25, HEIGHT * 0.75), (WIDTH * 0.25, HEIGHT * 0.75 - 60), 200, 2500)
        after = report(browser)["playerPosition"]
        moved = math.dist((before[0], before[2]), (after[0], after[2]))
        check(moved > 0.5, f"a touch drag walks the player ({before} -> {after}, {moved:.2f} m)")
        time.sleep(0.5)
        still = report(browser)["playerPosition"]
        check(math.dist(after, still) < 0.3, f"the player stops when the finger lifts ({after} -> {still})")

        # Everything the game saved is in browser storage: a reload finds it.
        wait_for_saves(browser)
        saved = report(browser)
        browser.reload()
        wait_for_frames(browser, 5)
        again = press_play(browser)
        check(again["realLevel"] == saved["realLevel"] + 1,
              f"the save outlived the reload (level loads {saved['realLevel']} -> {again['realLevel']})")
        check(again["coins"] == saved["coins"] and again["inventory"] == saved["inventory"],
              "coins and inventory came back as saved")
        check(again["persistent"], "the save store is a file, not memory")
        check(again["glErrors"] == 0, "no GL errors after the reload")

        errors = [e["message"] for e in browser.console()
                  if e.get("level") == "SEVERE" and "favicon" not in e.get("message", "")]
        check(not errors, "no errors in the page's console" + (f": {errors[:3]}" if errors else ""))
    except WebDriverError as e:
        failures.append(str(e))
        print(f"  FAIL {e}")
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(10)

    print(f"browser test: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
