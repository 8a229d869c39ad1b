#!/usr/bin/python3
"""make_screenshots.py -- runs the real program on a private virtual display (Xvfb), goes through
its screens as a user does, and saves a picture of each into docs/ for the README:

    docs/language.png     the first-run language screen
    docs/title.png        the title menu
    docs/editor.png       the map editor with a painted map
    docs/editor_menu.png  the editor menu over it
    docs/properties.png   the map properties dialog
    docs/help.png         the help guide

Run it from anywhere after a build (scripts/run.sh or scripts/test.sh), with Debian's Python:

    /usr/bin/python3 tools/make_screenshots.py [program]    (default: the newest build*/quillbrook)

It drives the program with xdotool and reads the screen through
the end-to-end tests' harness, which reads and saves pictures with Pillow.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import harness  # noqa: E402
# The README's sample map, one letter a cell, and the drawing of it straight from the tileset.
from preview_tileset import LEGEND, SCENE, compose, load_tiles  # noqa: E402

DOCS = os.path.join(ROOT, "docs")
CELL = harness.Editor.CELL

VIEW_COLUMNS, VIEW_ROWS = 20, 15  # a new map's size: all of it on the screen, so painting never scrolls
CELLS = [(column, row) for row in range(VIEW_ROWS) for column in range(VIEW_COLUMNS)]
GRASS = 1  # every cell of a new map
TILESET = os.path.join(ROOT, "system", "images", "tilesets", "001.png")

MENU, DIALOG = harness.EditorMenu, harness.PropertiesDialog
SHOWN_TILE = 20               # left selected, so the picture shows it floating by the pointer
EDITOR_POINTER = (400, 200)   # where the pointer rests over the painted map
ASIDE = (620, 470)            # a corner where the pointer covers nothing of interest


def save(picture, name):
    path = os.path.join(DOCS, name)
    picture.save(path, optimize=True)
    print("saved", os.path.relpath(path, ROOT))


def settled(app, where=None):
    if where:
        app.move(*where)
    return app.wait_until_still()


def changes(app, before, what):
    app.wait_for_screen(lambda p: not p.same_as(before), what=what)
    return settled(app)


def type_into(app, field, text):
    left, top, _, _ = field
    app.click(left + 8, top + 8)
    app.type_text(text, delay=0.06)
    app.tap("Return")


def select(app, tile, selected):
    """Steps the selected tile with the plus and minus keys; returns the new selection."""
    if tile != selected:
        app.tap(*[("KP_Add" if tile > selected else "KP_Subtract")] * abs(tile - selected))
    return tile


def runs_of(cells):
    """Cells grouped into runs of neighbours along a row, each run a list of screen points."""
    runs = []
    for column, row in sorted(cells, key=lambda cell: (cell[1], cell[0])):
        if runs and runs[-1][1] == row and runs[-1][2] == column - 1:
            runs[-1][0].append((column * CELL + 16, row * CELL + 16))
            runs[-1][2] = column
        else:
            runs.append([[(column * CELL + 16, row * CELL + 16)], row, column])
    return [points for points, _, _ in runs]


def paint_cells(app, wanted, selected):
    """Paints {cell: tile}, one tile number after another, each run of cells in one drag."""
    for tile in sorted(set(wanted.values())):
        selected = select(app, tile, selected)
        for points in runs_of([cell for cell, t in wanted.items() if t == tile]):
            app.drag(points, step=0.1)
    return selected


def wrong_cells(app, expected, park):
    """The cells that differ from the expected picture, with the pointer, its cursor square and the
    tile beside it resting over park and its neighbours to the right and below, which are left out."""
    column, row = park
    app.move(column * CELL + 16, row * CELL + 16)
    picture = app.wait_until_still()
    hidden = {(column + dc, row + dr) for dc in (0, 1) for dr in (0, 1)}
    found = []
    for cell in sorted(set(CELLS) - hidden):
        left, top, right, bottom = harness.Editor.cell_box(*cell)
        if picture.region((left, top, right, bottom)).tobytes() != \
                expected.crop((left, top, right + 1, bottom + 1)).tobytes():
            found.append(cell)
    return found


def paint(app):
    """Paints the sample map over the new map's grass and checks it against the sample map drawn
    straight from the tileset; a cell a busy machine missed (a press shorter than a frame) is
    painted again, with the cell below it, whose tile may reach up into it."""
    tiles = {cell: LEGEND[SCENE[cell[1]][cell[0]]] for cell in CELLS}
    wanted = {cell: t for cell, t in tiles.items() if t != GRASS}
    expected = compose(load_tiles(TILESET), SCENE[:VIEW_ROWS])
    park = next(cell for cell in CELLS if all(tiles.get((cell[0] + dc, cell[1] + dr)) == GRASS
                                              for dc in (0, 1) for dr in (0, 1)))
    selected = 0
    for _ in range(4):
        selected = paint_cells(app, wanted, selected)
        wrong = wrong_cells(app, expected, park)
        if not wrong:
            return select(app, SHOWN_TILE, selected)
        print("painting again: %d cells came out wrong" % len(wrong))
        wanted = {cell: tiles[cell] for column, row in wrong for cell in ((column, row), (column, row + 1))
                  if cell in tiles}
    raise RuntimeError("the painted map still differs from the sample map in cells %s" % wrong)


def main(argv):
    if argv:
        os.environ["QB_PROGRAM"] = os.path.abspath(argv[0])
    os.makedirs(DOCS, exist_ok=True)
    tree = harness.DataTree(harness.settings_ini(language="XX"))
    xserver = harness.XServer()
    app = harness.Program(xserver, tree, "screenshots", owns=True)
    try:
        app.wait_for_window()
        language = settled(app, (250, 200))
        save(language, "language.png")
        app.click_button(harness.LanguageScreen.BUTTONS["EN"])
        changes(app, language, "the title menu")
        title = settled(app, harness.centre(harness.TitleMenu.BUTTONS["editor"]))
        save(title, "title.png")

        app.click(*harness.centre(harness.TitleMenu.BUTTONS["editor"]))  # the pointer rests on it already
        editing = changes(app, title, "the editor")
        paint(app)
        editing = settled(app, EDITOR_POINTER)
        save(editing, "editor.png")

        app.tap("Escape")
        menu = changes(app, editing, "the editor menu")
        menu = settled(app, ASIDE)
        save(menu, "editor_menu.png")

        app.click_button(MENU.BUTTONS["properties"])
        dialog = changes(app, menu, "the properties dialog")
        type_into(app, DIALOG.NAME, "Riverford")
        type_into(app, DIALOG.AUTHOR, "A. Newcomer")
        type_into(app, DIALOG.DESCRIPTION, "A river town with a keep.")
        save(settled(app, ASIDE), "properties.png")

        app.click_button(DIALOG.OKAY)
        menu = changes(app, dialog, "the editor menu again")
        app.click_button(MENU.BUTTONS["help"])
        changes(app, menu, "the help guide")
        save(settled(app, ASIDE), "help.png")
    finally:
        app.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
