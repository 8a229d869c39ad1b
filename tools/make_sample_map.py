#!/usr/bin/python3
# make_sample_map.py -- paints the README's sample map, docs/sample_map.png, from the editor's tileset
#
# Usage: /usr/bin/python3 tools/make_sample_map.py [tileset.png] [out.png]
# Draws the village-by-a-river map of tools/preview_tileset.py the way the editor draws a map (row by
# row from the top, each tile standing 16 pixels above its cell, magenta and pink left out) on a
# 640x480 screen, so the picture shows what a map maker gets from the shipped tiles.

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from preview_tileset import SCENE, compose, load_tiles  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "system", "images", "tilesets", "001.png")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "sample_map.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    compose(load_tiles(src), SCENE).save(out, optimize=True)
    print("wrote", out)


if __name__ == "__main__":
    main()
