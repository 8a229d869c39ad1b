#!/usr/bin/python3
# preview_fonts.py -- draws sample text with the three font sheets the way the program reads them
#
# Reads the sheets by the same rules as the program (pink is transparent like magenta, the advance
# is the offset of the blue pixel on the marker line) and writes a PNG with the samples on a
# photo-like picture, on mid grey and on a dark translucent panel, enlarged so single pixels show.
# Usage: /usr/bin/python3 tools/preview_fonts.py [out.png] [scale]

import os
import random
import sys

from PIL import Image, ImageFilter

from font_sheets import FONT_FOLDER, SHIPPED_FONTS, Sheet

FONT_DIR = os.environ.get("QB_FONT_DIR", FONT_FOLDER)

SAMPLES = [
    "The quick brown fox jumps over the lazy dog 0123456789",
    "\u00c5\u00c4\u00d6 \u00e5\u00e4\u00f6 \u00e9 \u00f1 \u00bf\u00a1 \u00df "
    "\u00c0\u00c9\u00d1\u00dc\u00c7\u00de \u00fd\u00ff\u00e7\u00f0 \u00ab\u00a9\u00ae\u00b0\u00b1\u00bb",
    "\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5 \u00c8\u00c9\u00ca\u00cb \u00cc\u00cd\u00ce\u00cf "
    "\u00d1\u00d2\u00d3\u00d4\u00d5\u00d6 \u00d9\u00da\u00db\u00dc \u00dd \u00c7\u00e7 "
    "\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5 \u00e8\u00e9\u00ea\u00eb \u00ec\u00ed\u00ee\u00ef",
    "\u00f1\u00f2\u00f3\u00f4\u00f5\u00f6 \u00f9\u00fa\u00fb\u00fc \u00fd\u00ff "
    "\u00bfQu\u00e9? \u00a1S\u00ed! \u00ab\u00c5terst\u00e4ll\u00bb Gr\u00f6\u00dfe \u00c6\u00e6\u00d8\u00f8",
    "FPS: 60   Quillbrook 0.3.1   [Map editor] (Help) {x}=|y| @#$%&*",
]


def draw(sheet, target, x, y, text):
    """Draws text on one line with its first cell at (x, y), clipped to the target."""
    for (px, py), colour in sheet.layout(x, y, text).items():
        if 0 <= px < target.size[0] and 0 <= py < target.size[1]:
            target.putpixel((px, py), colour)


def photo_background(size):
    """Blurred coloured noise over a sky-to-meadow gradient: busy and bright like a photograph."""
    random.seed(7)
    w, h = size
    image = Image.new("RGB", size)
    for y in range(h):
        t = y / h
        sky = (int(120 + 100 * t), int(170 + 40 * t), int(230 - 120 * t))
        for x in range(w):
            image.putpixel((x, y), sky)
    noise = Image.new("RGB", (w // 6 + 1, h // 6 + 1))
    for y in range(noise.size[1]):
        for x in range(noise.size[0]):
            noise.putpixel((x, y), tuple(random.randint(0, 255) for _ in range(3)))
    noise = noise.resize(size, Image.BILINEAR).filter(ImageFilter.GaussianBlur(2))
    return Image.blend(image, noise, 0.45)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "font_preview.png"
    scale = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    fonts = {n: Sheet(n, FONT_DIR) for n in SHIPPED_FONTS}
    width, block = 560, sum(f.cell_height for f in fonts.values()) * len(SAMPLES) + 16
    picture = Image.new("RGB", (width, block * 3), (128, 128, 128))
    picture.paste(photo_background((width, block)), (0, 0))
    panel = Image.new("RGB", (width, block), (0, 0, 0))
    picture.paste(Image.blend(photo_background((width, block)), panel, 192 / 255), (0, 2 * block))
    for band in range(3):
        y = band * block + 4
        for n in (1, 2, 3):
            for text in SAMPLES:
                draw(fonts[n], picture, 4, y, text)
                y += fonts[n].cell_height
            y += 4
    picture = picture.resize((width * scale, block * 3 * scale), Image.NEAREST)
    picture.save(out)
    print("wrote", out)


if __name__ == "__main__":
    main()
