# font_sheets.py -- the shipped glyph sheets read as the program reads them
#
# Which sheets the program loads at start-up, where each glyph's cell lies on a sheet, and how far
# a glyph moves the pen. Shared by the font tools and the end-to-end tests, which lay text out
# from the sheets to check what the program draws.

import os

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_FOLDER = os.path.join(ROOT, "system", "images", "fonts")

# Font number: (sheet file, cell width, cell height).
SHIPPED_FONTS = {1: ("standard.bmp", 8, 8), 2: ("lat16w.bmp", 16, 16), 3: ("lat12w.bmp", 12, 12)}
MASK_COLOURS = ((255, 0, 255), (255, 128, 255))  # both stand for no ink
WIDTH_MARKER = (0, 0, 255)  # on a glyph's marker line, the first pixel past its advance


def glyph_cell(cell_width, cell_height, g):
    """The top-left corner of glyph g's cell. The grid stands one cell right of the sheet's edge and
    one row pitch down; a row pitch is a cell and the marker line above it."""
    return cell_width * (g % 16 + 1), (cell_height + 1) * (g // 16 + 1)


class Sheet:
    """One shipped sheet: its picture, cell size and the advance of each of its 256 glyphs (the
    run of the glyph's marker line before the first marker pixel, the whole cell without one)."""

    def __init__(self, font, folder=FONT_FOLDER):
        name, self.cell_width, self.cell_height = SHIPPED_FONTS[font]
        with Image.open(os.path.join(folder, name)) as sheet:
            self.sheet = sheet.convert("RGB")
        self.advances = [self._measure(g) for g in range(256)]

    def _measure(self, g):
        left, top = glyph_cell(self.cell_width, self.cell_height, g)
        for j in range(self.cell_width):
            if self.sheet.getpixel((left + j, top - 1)) == WIDTH_MARKER:
                return j
        return self.cell_width

    def text_width(self, text):
        return sum(self.advances[g] for g in text.encode("latin-1"))

    def ink(self, g):
        """(dx, dy, (r, g, b)) of every pixel glyph g draws, from its cell's corner."""
        left, top = glyph_cell(self.cell_width, self.cell_height, g)
        for dy in range(self.cell_height):
            for dx in range(self.cell_width):
                rgb = self.sheet.getpixel((left + dx, top + dy))
                if rgb not in MASK_COLOURS:
                    yield dx, dy, rgb

    def layout(self, x, y, text):
        """{(x, y): (r, g, b)} of every pixel of text drawn on one line with its first cell at (x, y)."""
        drawn = {}
        for g in text.encode("latin-1"):
            for dx, dy, rgb in self.ink(g):
                drawn[(x + dx, y + dy)] = rgb
            x += self.advances[g]
        return drawn
