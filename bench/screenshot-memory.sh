#!/bin/sh
# Peak resident memory of the screenshot mode against the number of frames drawn: the figures
# should stay flat. Run from the repository root after a release build:
#   bench/screenshot-memory.sh [build/release/blockstead]
set -eu
bin=${1:-build/release/blockstead}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for frames in 1 60 300 1200; do
    rm -rf "$scratch/save"
    /usr/bin/time -f "$frames frames: %M KB peak resident" \
        "$bin" --screenshot "$scratch/shot.png" --frames "$frames" --admin --data-dir "$scratch/save" \
        2>&1 >/dev/null | tail -n 1
done
