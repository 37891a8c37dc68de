#!/usr/bin/env python3
"""The native and the WebAssembly builds walk agents along the same routes: both run the same fixed level
(tests/helpers_bin/nav_paths.cpp) and must print the same routes.

Usage: nav_paths_test.py NATIVE_PROGRAM WEB_PROGRAM_JS. Exits 77 (skipped) when the web build is missing.
"""
import os
import shutil
import subprocess
import sys


def main():
    native, web = sys.argv[1], sys.argv[2]
    node = shutil.which("node") or shutil.which("nodejs")
    if not os.path.isfile(web) or not node:
        print(f"nav paths test: SKIPPED: no web build of the route printer ({web}); scripts/build-web makes it")
        return 77
    a = subprocess.run([native], capture_output=True, text=True, timeout=120, check=True).stdout.splitlines()
    # Node 18+ has fetch, which Emscripten 3.1.6 mistakes for a browser's.
    b = subprocess.run([node, "--no-experimental-fetch", web], capture_output=True, text=True, timeout=120,
                       check=True).stdout.splitlines()
    routes = sum(1 for line in a if line.split()[1:2] in (["complete"], ["partial"]))
    if len(a) < 60 or routes < 40:
        print(f"nav paths test: FAILED: too few routes to compare ({routes} of {len(a)} lines)")
        return 1
    differing = [(x, y) for x, y in zip(a, b) if x != y]
    if differing or len(a) != len(b):
        print(f"nav paths test: FAILED: {len(differing)} routes differ, {len(a)} native lines, {len(b)} web lines")
        for x, y in differing[:5]:
            print(f"  native: {x}\n  web:    {y}")
        return 1
    print(f"nav paths test: passed ({a[0]}; {routes} routes identical)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
