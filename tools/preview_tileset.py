#!/usr/bin/python3
# preview_tileset.py -- composes editor-like 640x480 screens from a tileset, to look at
#
# Usage: /usr/bin/python3 tools/preview_tileset.py [tileset.png] [output folder]
# Writes scene.png (a village by a river, the README's sample map), grass.png (a fresh map, all tile 1),
# grounds.png (wide patches of each ground, to spot repeats and seams), each
# also at double size (*_x2.png), and sheet.png (every tile enlarged on
# grey, with the cell outlined, to check the overhang). Tiles are drawn the way
# the editor draws its map: row by row from the top, each tile standing 16
# pixels above its cell, magenta and pink left out.

import os
import sys

from PIL import Image, ImageDraw

TILE_W, TILE_H, OVER = 32, 48, 16
MASK = (255, 0, 255)
PINK = (255, 128, 255)

# One letter per tile number; 16 rows, the last one only shows its overhang. Roads: - and | run
# east-west and north-south, + crosses, a b c d bend north-east, east-south, south-west and
# west-north, n e s w are T-junctions without that side. Shores point at their water: ^ water to
# the north, > to the east, v to the south, < to the west.
LEGEND = {
    ".": 1, "-": 2, "|": 3, "+": 4, "a": 5, "b": 6, "c": 7, "d": 8, "n": 9, "e": 10, "s": 11,
    "w": 12, "W": 13, "^": 14, ">": 15, "v": 16, "<": 17, "=": 18, "H": 19, "O": 20, "P": 21,
    "#": 22, "G": 23, "C": 24, "T": 25, " ": 0,
}
# A village by a river: a road east over the river's bridge, one south over the lake's bridge to the
# castle gate, a lane to a cottage, woods and forest.
SCENE = [
    "PPOP.|..C....>W<.PPP",
    "POP..|.C.C...>W<.OPP",
    "PPPb-e.C...C.>W<..OP",
    "PO.|.|.......>W<.PPO",
    "---s-+--------=-----",
    "..C..|.O.....>W<.OPO",
    ".C...|..OO...>W<.PPP",
    "...C.|.OPO...>W<..PP",
    ".....w------C>W<....",
    ".vvvv|vvvv...>W<.O..",
    ">WWWWHWWWW<..>W<....",
    ">WWWWHWWWW<..>W<.OP.",
    ".^^^^|^^^^...>W<..PP",
    ".P...|.....O.>W<.PO.",
    "P.T##G##T....>W<..PP",
    "PP...|..C....>W<.C.P",
]
assert all(len(row) == 20 for row in SCENE) and len(SCENE) == 16


def load_tiles(path):
    img = Image.open(path).convert("RGB")
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            if px[x, y] == PINK:
                px[x, y] = MASK
    return img


def tile_image(sheet, number):
    """The tile and its transparency mask (white where it is drawn)."""
    box = (32, TILE_H * number, 32 + TILE_W, TILE_H * number + TILE_H)
    tile = sheet.crop(box)
    mask = Image.new("L", tile.size, 0)
    tp, mp = tile.load(), mask.load()
    for y in range(TILE_H):
        for x in range(TILE_W):
            if tp[x, y] != MASK:
                mp[x, y] = 255
    return tile, mask


def compose(sheet, rows):
    screen = Image.new("RGB", (640, 480), (0, 0, 0))
    cache = {}
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            t = LEGEND[ch]
            if t == 0:
                continue
            if t not in cache:
                cache[t] = tile_image(sheet, t)
            tile, mask = cache[t]
            screen.paste(tile, (c * TILE_W, r * TILE_W - OVER), mask)
    return screen


def contact_sheet(sheet, zoom=4):
    count = sheet.size[1] // TILE_H - 1
    cols = 9
    cw, ch = TILE_W * zoom + 12, TILE_H * zoom + 12
    out = Image.new("RGB", (cols * cw, ((count + cols - 1) // cols) * ch), (96, 96, 104))
    draw = ImageDraw.Draw(out)
    for t in range(1, count + 1):
        tile, mask = tile_image(sheet, t)
        ox, oy = ((t - 1) % cols) * cw + 6, ((t - 1) // cols) * ch + 6
        out.paste(tile.resize((TILE_W * zoom, TILE_H * zoom), Image.NEAREST),
                  (ox, oy), mask.resize((TILE_W * zoom, TILE_H * zoom), Image.NEAREST))
        draw.rectangle((ox - 1, oy + OVER * zoom - 1, ox + TILE_W * zoom, oy + TILE_H * zoom),
                       outline=(255, 255, 0))
        draw.text((ox + 2, oy + 2), str(t), fill=(255, 255, 255))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(root, "system", "images", "tilesets", "001.png")
    out = sys.argv[2] if len(sys.argv) > 2 else "/tmp/tileset_preview"
    os.makedirs(out, exist_ok=True)
    sheet = load_tiles(src)
    # wide patches of each ground, and every road piece beside every other, to spot seams
    grounds = ["WWWWWWW>......<WWWWW"] * 3 + ["vvvvvvv.-+-n-s-w+...", "WWWWWWW.|a-eb.|d-c..",
                                              "^^^^^^^.|..|.|.....=",
                                              "...................."] + \
        ["-----+-----=--------"] * 2 + ["|||||+|||||H||||||||"] * 2 + ["...................."] * 5
    screens = {"scene": compose(sheet, SCENE), "grass": compose(sheet, ["." * 20] * 16),
               "grounds": compose(sheet, grounds)}
    for name, img in screens.items():
        img.save(os.path.join(out, name + ".png"))
        img.resize((1280, 960), Image.NEAREST).save(os.path.join(out, name + "_x2.png"))
    contact_sheet(sheet).save(os.path.join(out, "sheet.png"))
    print("wrote previews to", out)


if __name__ == "__main__":
    main()
