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

It drives the program with xdotool and reads the screen with ImageMagick's import, through
the end-to-end tests' harness, and saves with Pillow.
"""

import os
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import harness  # noqa: E402
from preview_tileset import LEGEND, SCENE  # noqa: E402  the README's sample map, one letter a cell

DOCS = os.path.join(ROOT, "docs")
CELL = 32

VIEW_ROWS = 15  # rows of a new map, all on the screen at once, so painting never scrolls

MENU_PROPERTIES = (192, 60, 447, 91)
MENU_HELP = (192, 260, 447, 291)
DIALOG_OKAY = (384, 344, 495, 375)
NAME_FIELD = (272, 128, 493, 143)
AUTHOR_FIELD = (272, 148, 493, 163)
DESCRIPTION_FIELD = (272, 168, 493, 263)
SHOWN_TILE = 20               # left selected, so the picture shows it floating by the pointer
EDITOR_POINTER = (400, 200)   # where the pointer rests over the painted map
ASIDE = (620, 470)            # a corner where the pointer covers nothing of interest


def save(picture, name):
    path = os.path.join(DOCS, name)
    raw = picture.crop()
    Image.frombytes("RGB", (raw.root_width, raw.root_height), raw.data).save(path, optimize=True)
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


def paint(app):
    """Paints the sample map over the new map's grass, one tile number after another, each run
    of equal cells in one drag."""
    grass = 1
    rows = [[LEGEND[letter] for letter in line] for line in SCENE[:VIEW_ROWS]]
    selected = 0
    for tile in sorted({t for row in rows for t in row} - {0, grass}):
        runs = []
        for row, line in enumerate(rows):
            column = 0
            while column < len(line):
                if line[column] != tile:
                    column += 1
                    continue
                end = column
                while end + 1 < len(line) and line[end + 1] == tile:
                    end += 1
                runs.append([(c * CELL + 16, row * CELL + 16) for c in range(column, end + 1)])
                column = end + 1
        app.tap(*["KP_Add"] * (tile - selected))
        selected = tile
        for points in runs:
            app.drag(points, step=0.06)
    if selected != SHOWN_TILE:
        app.tap(*[("KP_Subtract" if selected > SHOWN_TILE else "KP_Add")] * abs(selected - SHOWN_TILE))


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
        app.click_button(harness.LANGUAGE_BUTTONS["EN"])
        changes(app, language, "the title menu")
        title = settled(app, harness.centre(harness.TITLE_BUTTONS["editor"]))
        save(title, "title.png")

        app.click(*harness.centre(harness.TITLE_BUTTONS["editor"]))  # the pointer rests on it already
        editing = changes(app, title, "the editor")
        paint(app)
        editing = settled(app, EDITOR_POINTER)
        save(editing, "editor.png")

        app.tap("Escape")
        menu = changes(app, editing, "the editor menu")
        menu = settled(app, ASIDE)
        save(menu, "editor_menu.png")

        app.click_button(MENU_PROPERTIES)
        dialog = changes(app, menu, "the properties dialog")
        type_into(app, NAME_FIELD, "Riverford")
        type_into(app, AUTHOR_FIELD, "A. Newcomer")
        type_into(app, DESCRIPTION_FIELD, "A river town with a keep.")
        save(settled(app, ASIDE), "properties.png")

        app.click_button(DIALOG_OKAY)
        menu = changes(app, dialog, "the editor menu again")
        app.click_button(MENU_HELP)
        changes(app, menu, "the help guide")
        save(settled(app, ASIDE), "help.png")
    finally:
        app.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
