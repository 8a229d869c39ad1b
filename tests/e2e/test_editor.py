"""test_editor.py -- the map editor and its properties dialog, driven on the real program.

Every check compares pictures the program itself drew: a cell before and after, one cell
against another, the tile preview against a painted cell, a scrolled view against the view
it came from shifted by one cell.
"""

import io
import os
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE, EDITOR, MENU, DIALOG = harness.TitleMenu, harness.Editor, harness.EditorMenu, harness.PropertiesDialog
CELL = EDITOR.CELL
cell_box = EDITOR.cell_box
inside = harness.inside
# The pointer rests here while pictures are taken. Its cell gets the cursor square, the tile
# preview sits 8 right and 8 above it, and the pointer's own picture covers 12 by 19 pixels.
PARK = EDITOR.PARK
PARK_CELL = (PARK[0] // CELL, PARK[1] // CELL)
POINTER_SPRITE = (PARK[0], PARK[1], PARK[0] + 11, PARK[1] + 18)
POINTER_AREA = (PARK[0] // CELL * CELL, PARK[1] // CELL * CELL, PARK[0] + 39, PARK[1] + 39)
# The part of the preview below the pointer's reach, and where it lies in a painted cell:
# the preview's lower 32 rows are the tile's cell picture.
PREVIEW_AREA = (PARK[0] + 12, PARK[1] + 8, PARK[0] + 39, PARK[1] + 39)
PREVIEW_IN_CELL = (12 - 8, 0)
TOP_ROWS = (0, 0, 639, 6 * CELL - 1)  # the map's rows the scrolling checks look at

# The name field's frame, right and below the text: it shows the focus.
_, NAME_TOP, NAME_RIGHT, NAME_BOTTOM = DIALOG.NAME
NAME_FRAME_SPOTS = ([(NAME_RIGHT + 2, y) for y in range(NAME_TOP - 1, NAME_BOTTOM + 1)]
                    + [(x, NAME_BOTTOM + 1) for x in range(300, NAME_RIGHT + 2)])


def region(picture, box):
    """The pixels of a box as bytes, for comparing one box with another."""
    return picture.region(box).tobytes()


def moved_box(box, dx, dy):
    left, top, right, bottom = box
    return (left + dx, top + dy, right + dx, bottom + dy)


def overlaps(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def about_half(darker, lighter, tolerance=3):
    return all(abs(d - l / 2) <= tolerance for d, l in zip(darker, lighter))


def tile_top(tile):
    return (200, 8 * tile, 0)


def tile_body(tile):
    return (0, 8 * tile, 200)


def small_tileset_png(tiles):
    """A tileset PNG of tiles 0 to tiles - 1, each its 16 overhang rows in tile_top, its cell in tile_body."""
    sheet = Image.new("RGB", (64, 48 * tiles), (0, 255, 0))
    for tile in range(tiles):
        sheet.paste(tile_top(tile), (32, 48 * tile, 64, 48 * tile + 16))
        sheet.paste(tile_body(tile), (32, 48 * tile + 16, 64, 48 * tile + 48))
    out = io.BytesIO()
    sheet.save(out, "PNG")
    return out.getvalue()


class EditorTest(harness.ProgramTestCase):

    def launch(self, files=None):
        app = self.start(settings=harness.settings_ini(language="EN"),
                         files=dict(harness.flat_backgrounds(), **(files or {})))
        app.wait_for_window()
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        app.wait_until_still()
        return app

    def enter_editor(self, app):
        app.click_button(TITLE.BUTTONS["editor"])
        app.move(*PARK)
        app.wait_for_screen(TITLE.gone, what="the editor")
        return app.wait_until_still()

    def leave_editor(self, app):
        """From the editor menu to the title menu."""
        app.click_button(MENU.BUTTONS["quit"])
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu after quit")

    def editing(self, app, label=None):
        """The settled editing screen with the pointer parked."""
        app.move(*PARK)
        picture = app.wait_until_still()
        if label:
            app.save(picture, label)
        return picture

    def paint_at(self, app, column, row, button=1):
        app.click_at(column * CELL + 16, row * CELL + 16, button=button)

    def open_menu(self, app, editing):
        app.press("Escape")
        app.wait_for_screen(MENU.opened_over(editing), what="the editor menu")
        return app.wait_until_still()

    def open_dialog(self, app, menu):
        app.click_button(MENU.BUTTONS["properties"])
        app.move(*DIALOG.PARK)
        app.wait_for_screen(DIALOG.opened_over(menu), what="the properties dialog")
        return app.wait_until_still()

    def click_in_dialog(self, app, box):
        app.click_button(box)
        app.move(*DIALOG.PARK)
        return app.wait_until_still()

    def resize(self, app, *arrows):
        """Clicks the dialog's size arrows in turn, then okay and continue; waits for editing."""
        for arrow in arrows:
            self.click_in_dialog(app, arrow)
        self.click_in_dialog(app, DIALOG.OKAY)
        app.click_button(MENU.BUTTONS["continue"])
        app.move(*PARK)

    def assert_same(self, picture, expected, box=None, message=""):
        found = picture.differences(expected, box)
        self.assertEqual(found[:10], [], "%s (%d pixels differ)" % (message, len(found)))

    def assert_trail_and_preview(self, painted, before, trail):
        """The cells of the trail, and only they, changed; all show one tile, the previewed one."""
        trail_box = (trail[0][0] * CELL, trail[0][1] * CELL, trail[-1][0] * CELL + 31, trail[-1][1] * CELL + 31)
        outside = [xy for xy in painted.differences(before) if not inside(xy, trail_box)]
        self.assertEqual(outside[:10], [], "only the dragged-over cells change")
        first = region(painted, cell_box(*trail[0]))
        for column, row in trail:
            box = cell_box(column, row)
            self.assertTrue(region(painted, box) != region(before, box), "cell %d,%d is painted" % (column, row))
            self.assertTrue(region(painted, box) == first, "cell %d,%d shows the same tile" % (column, row))
        dx, dy = PREVIEW_IN_CELL
        left, top = cell_box(*trail[0])[:2]
        width, height = PREVIEW_AREA[2] - PREVIEW_AREA[0], PREVIEW_AREA[3] - PREVIEW_AREA[1]
        in_cell = (left + dx, top + dy, left + dx + width, top + dy + height)
        self.assertTrue(region(painted, in_cell) == region(painted, PREVIEW_AREA),
                        "the tile painted is the tile previewed next to the pointer")

    def assert_no_scroll_while(self, app, still, action, box):
        """Does action() (which holds a key or parks the pointer) and checks, on several pictures
        taken meanwhile and after, that the map in box has not moved."""
        action()
        for _ in range(5):
            self.assert_same(app.screenshot(), still, box, "the view must not move")
            time.sleep(0.15)

    # ---- painting, picking, the grid and the menu, in one run

    def test_paint_pick_no_scroll_grid_menu_quit_and_enter_again(self):
        app = self.launch()
        self.enter_editor(app)
        fresh = self.a_new_map_is_one_tile_everywhere(app)
        blank = (4, 5)
        self.tile_0_empties_a_cell(app, fresh, blank)
        painted, trail = self.a_drag_paints_its_trail_with_the_previewed_tile(app, fresh)
        self.a_map_that_fits_the_screen_does_not_scroll(app, painted)
        self.the_right_button_picks_the_tile_of_a_cell(app, fresh, painted, blank)
        grid = self.g_lays_a_grid_over_the_map(app, painted)
        menu = self.the_menu_darkens_the_map_around_its_buttons(app, grid)
        self.four_menu_buttons_press_and_do_nothing(app, menu)
        self.esc_and_continue_close_the_menu(app, grid)
        self.entering_again_gives_a_new_map_with_grid_and_tile_kept(app, grid, trail, blank)

    def a_new_map_is_one_tile_everywhere(self, app):
        fresh = self.editing(app, "fresh")
        grass = region(fresh, cell_box(0, 0))
        for column in range(20):
            for row in range(15):
                if not overlaps(cell_box(column, row), POINTER_SPRITE) and (column, row) != PARK_CELL:
                    self.assertTrue(region(fresh, cell_box(column, row)) == grass,
                                    "a new map is one tile everywhere (cell %d,%d)" % (column, row))
        self.assertTrue(region(fresh, PREVIEW_AREA) == region(fresh, moved_box(PREVIEW_AREA, 0, -2 * CELL)),
                        "tile 0 selected: no preview")
        return fresh

    def tile_0_empties_a_cell(self, app, fresh, blank):
        """The first entry has tile 0 selected: a click empties the cell, and black shows."""
        self.paint_at(app, *blank)
        emptied = self.editing(app, "emptied")
        self.assertTrue(emptied.uniform(cell_box(*blank)) and emptied.pixel(*cell_box(*blank)[:2]) == (0, 0, 0),
                        "the emptied cell is black")
        self.assert_same(emptied, fresh, (0, 0, 639, cell_box(*blank)[1] - 1), "nothing else changes")

    def a_drag_paints_its_trail_with_the_previewed_tile(self, app, fresh):
        app.press("KP_Add", "KP_Add", "KP_Add")  # tile 3
        app.wait_for_screen(lambda p: not p.same_as(fresh, PREVIEW_AREA), what="the tile preview")
        before = self.editing(app)
        trail = [(column, 3) for column in range(2, 9)]
        app.drag([(x, 3 * CELL + 16) for x in range(2 * CELL + 16, 8 * CELL + 17, 16)])
        painted = self.editing(app, "painted")
        self.assert_trail_and_preview(painted, before, trail)
        return painted, trail

    def a_map_that_fits_the_screen_does_not_scroll(self, app, painted):
        """20 by 15 cells fit the screen: neither the arrow keys nor the edges scroll it."""
        self.assert_no_scroll_while(app, painted, lambda: app.key_down("Right", "Down"), TOP_ROWS)
        app.key_up("Right", "Down")
        for edge in ((630, 240), (300, 470), (639, 479)):
            self.assert_no_scroll_while(app, painted, lambda: app.move(*edge), TOP_ROWS)
        self.assert_same(self.editing(app), painted, message="the view stays where it was")

    def the_right_button_picks_the_tile_of_a_cell(self, app, fresh, painted, blank):
        """The main-keyboard plus moves on to tile 5; the right button takes the tile of the cell,
        0 from the emptied one (no preview), 3 from the trail."""
        app.press("equal", "equal")
        app.wait_for_screen(lambda p: not p.same_as(painted, PREVIEW_AREA), what="another tile in the preview")
        self.paint_at(app, *blank, button=3)
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(fresh, PREVIEW_AREA), what="the preview to go")
        self.paint_at(app, 5, 3, button=3)
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(painted, PREVIEW_AREA), what="tile 3 in the preview again")
        self.assert_same(self.editing(app, "picked"), painted, message="picking paints nothing")

    def g_lays_a_grid_over_the_map(self, app, painted):
        """Translucent black lines along every 32nd row and column, nothing else changes."""
        app.press("g")
        app.wait_for_screen(lambda p: p.pixel(64, 10) != painted.pixel(64, 10), what="the grid")
        grid = self.editing(app, "grid")
        changed = 0
        for x, y in ((x, y) for y in range(480) for x in range(640)):
            if inside((x, y), POINTER_AREA):
                continue
            old, new = painted.pixel(x, y), grid.pixel(x, y)
            if x % CELL == 0 or y % CELL == 0:
                self.assertTrue(about_half(new, old), "grid pixel %d,%d: %r over %r" % (x, y, new, old))
                changed += new != old
            else:
                self.assertEqual(new, old, "off the grid lines at %d,%d" % (x, y))
        self.assertGreater(changed, 15000, "the grid lines darken the map")
        return grid

    def the_menu_darkens_the_map_around_its_buttons(self, app, grid):
        """The map with its grid darkened in a box, no cursor square or preview."""
        menu = self.open_menu(app, grid)
        app.save(menu, "menu")
        quit_box = MENU.BUTTONS["quit"]
        for x, y in ((x, y) for y in range(480) for x in range(0, 640, 3)):
            if inside((x, y), POINTER_AREA):
                continue
            if not inside((x, y), MENU.SHADE):
                self.assertEqual(menu.pixel(x, y), grid.pixel(x, y), "outside the box at %d,%d" % (x, y))
            elif x < quit_box[0] or x > quit_box[2]:
                self.assertTrue(about_half(menu.pixel(x, y), grid.pixel(x, y)), "darkened at %d,%d" % (x, y))
        left, top = cell_box(*PARK_CELL)[:2]
        beside_pointer = (left, top, PARK[0] - 1, top + CELL - 1)
        for box in (beside_pointer, PREVIEW_AREA):
            self.assertTrue(region(menu, box) == region(grid, moved_box(box, 0, -2 * CELL)),
                            "neither the cursor square nor the preview shows under the menu")
        return menu

    def four_menu_buttons_press_and_do_nothing(self, app, menu):
        """Save, restore and the two other editors react and do nothing."""
        for name in ("save", "restore", "faction", "preparation"):
            box = MENU.BUTTONS[name]
            pressed = app.click_button(box)
            self.assertFalse(pressed.same_as(menu, box), "%s shows itself pressed" % name)
            app.move(*PARK)
            app.wait_until_still()
            self.assert_same(app.screenshot(), menu, message="the menu is as it was after %s" % name)

    def esc_and_continue_close_the_menu(self, app, grid):
        """Esc closes the menu, and its release does not open it again; continue closes it too."""
        app.press("Escape")
        app.wait_for_screen(lambda p: p.same_as(grid), what="editing after Esc")
        time.sleep(0.5)
        self.assert_same(app.screenshot(), grid, message="still editing after the release of Esc")
        self.open_menu(app, grid)
        app.click_button(MENU.BUTTONS["continue"])
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(grid), what="editing after continue")

    def entering_again_gives_a_new_map_with_grid_and_tile_kept(self, app, grid, trail, blank):
        """Quit and enter again: a new map, the grid still on, tile 3 still selected."""
        self.open_menu(app, grid)
        self.leave_editor(app)
        self.enter_editor(app)
        again = self.editing(app, "again")
        trail_box = (2 * CELL, 3 * CELL, 9 * CELL - 1, 4 * CELL - 1)
        outside = [xy for xy in again.differences(grid)
                   if not inside(xy, trail_box) and not inside(xy, cell_box(*blank))]
        self.assertEqual(outside[:10], [], "the grid and the preview of tile 3 are as they were")
        plain = region(again, cell_box(0, 0))
        for cell in trail + [blank]:
            self.assertTrue(region(again, cell_box(*cell)) == plain, "cell %d,%d is back to the first tile" % cell)

    # ---- the properties dialog and scrolling, in one run

    def test_properties_dialog_keeps_name_and_size_and_the_grown_map_scrolls(self):
        app = self.launch()
        self.enter_editor(app)
        fresh = self.editing(app, "fresh")
        menu = self.open_menu(app, fresh)
        dialog = self.open_dialog(app, menu)
        app.save(dialog, "dialog")
        self.esc_does_not_close_the_dialog(app, dialog)
        typed = self.a_typed_name_shows_and_esc_drops_the_focus(app, dialog)
        grown = self.the_size_stops_at_20_by_15(app, dialog, typed)
        self.okay_keeps_the_name_and_size_for_the_next_opening(app, menu, grown)
        app.click_button(MENU.BUTTONS["continue"])
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(fresh), what="editing at the first column")

        # Marks to follow: two emptied cells in the top rows.
        self.paint_at(app, 10, 4)
        self.paint_at(app, 18, 2)
        marked = self.editing(app, "marked")
        right = self.the_21st_column_scrolls_in_and_out(app, marked)
        self.the_view_follows_a_narrowed_map_and_a_16th_row_scrolls(app, marked, right)
        self.a_new_visit_has_a_new_map(app, marked, fresh, menu, dialog)

    def esc_does_not_close_the_dialog(self, app, dialog):
        app.press("Escape")
        time.sleep(0.5)
        self.assert_same(app.screenshot(), dialog, message="Esc does not close the dialog")

    def a_typed_name_shows_and_esc_drops_the_focus(self, app, dialog):
        app.click(DIALOG.NAME[0] + 8, DIALOG.NAME[1] + 8,
                  until=lambda p: any(p.pixel(*s) != dialog.pixel(*s) for s in NAME_FRAME_SPOTS))
        app.type_text("Big Isle")  # a G that reached the editor would switch its grid on
        app.move(*DIALOG.PARK)
        typing = app.wait_until_still()
        app.save(typing, "typing")
        app.press("Escape")  # drops the focus, nothing more
        time.sleep(0.5)
        typed = app.wait_until_still()
        app.save(typed, "typed")
        found = typed.differences(dialog)
        self.assertTrue(found, "the name shows")
        self.assertEqual([xy for xy in found if not inside(xy, DIALOG.NAME)][:10], [],
                         "only the name's glyphs are new: the frame has lost its focus colour, the dialog stays")
        self.assertTrue(region(typing, DIALOG.NAME) != region(typed, DIALOG.NAME), "the typing mark has gone")
        return typed

    def the_size_stops_at_20_by_15(self, app, dialog, typed):
        """The width stops at 20 (so down then up gives 21), the height at 15 (down, up, down: 15)."""
        self.click_in_dialog(app, DIALOG.WIDTH_DOWN)
        shown = self.click_in_dialog(app, DIALOG.WIDTH_UP)
        self.assertTrue(region(shown, DIALOG.WIDTH_NUMBER) != region(dialog, DIALOG.WIDTH_NUMBER),
                        "down at 20 does nothing, so up gives 21")
        self.click_in_dialog(app, DIALOG.HEIGHT_DOWN)
        self.click_in_dialog(app, DIALOG.HEIGHT_UP)
        grown = self.click_in_dialog(app, DIALOG.HEIGHT_DOWN)
        app.save(grown, "grown")
        self.assertTrue(region(grown, DIALOG.HEIGHT_NUMBER) == region(dialog, DIALOG.HEIGHT_NUMBER),
                        "down at 15 does nothing, so up and down give 15 again")
        self.assert_same(grown, typed, (0, 0, 639, DIALOG.WIDTH_NUMBER[1] - 1),
                         "the name stays while the size changes")
        return grown

    def okay_keeps_the_name_and_size_for_the_next_opening(self, app, menu, grown):
        self.click_in_dialog(app, DIALOG.OKAY)
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(menu), what="the menu, with every widget of the dialog gone")
        reopened = self.open_dialog(app, menu)
        app.save(reopened, "reopened")
        self.assert_same(reopened, grown, message="the dialog shows the name typed and the size 21 by 15")
        self.click_in_dialog(app, DIALOG.OKAY)
        app.move(*PARK)
        app.wait_for_screen(lambda p: p.same_as(menu), what="the menu again")

    def the_21st_column_scrolls_in_and_out(self, app, marked):
        """21 columns: x 608 is not yet the edge, the right arrow held scrolls one column and stops."""
        app.move(608, 240)
        time.sleep(1.0)
        self.assert_same(self.editing(app), marked, message="x 608 does not scroll")
        app.hold_until("Right", lambda p: not p.same_as(marked, TOP_ROWS), "the right arrow to scroll")
        right = self.editing(app, "right")
        self.assertTrue(region(right, (0, 0, 607, TOP_ROWS[3])) == region(marked, (32, 0, 639, TOP_ROWS[3])),
                        "the view moved left by exactly one column")
        self.assertTrue(region(right, cell_box(19, 2)) == region(marked, cell_box(0, 0)),
                        "the map's 21st column shows the first tile")
        app.move(32, 240)
        time.sleep(1.0)
        self.assert_same(self.editing(app), right, message="x 32 does not scroll")
        app.move(31, 240)
        app.wait_for_screen(lambda p: p.same_as(marked, TOP_ROWS), what="x 31 to scroll back")
        self.assert_same(self.editing(app), marked, message="back at the first column")
        return right

    def the_view_follows_a_narrowed_map_and_a_16th_row_scrolls(self, app, marked, right):
        """Narrowed back to 20 columns while scrolled to the 21st, the view follows the new edge;
        then 16 rows: y 448 is not yet the edge, y 449 scrolls one row, y 31 scrolls back."""
        app.hold_until("Right", lambda p: not p.same_as(marked, TOP_ROWS), "the right arrow to scroll")
        self.assert_same(self.editing(app), right, message="scrolled to the last column again")
        self.open_dialog(app, self.open_menu(app, right))
        self.resize(app, DIALOG.WIDTH_DOWN, DIALOG.HEIGHT_UP)
        app.wait_for_screen(lambda p: p.same_as(marked), what="editing back at the first column")
        app.move(300, 448)
        time.sleep(1.0)
        self.assert_same(self.editing(app), marked, message="y 448 does not scroll")
        app.move(300, 449)
        time.sleep(1.0)
        down = self.editing(app, "down")
        self.assertTrue(region(down, (0, 0, 479, 415)) == region(marked, (0, 32, 479, 447)),
                        "the view moved up by exactly one row")
        app.move(300, 31)
        app.wait_for_screen(lambda p: p.same_as(marked, (0, 64, 479, 415)), what="y 31 to scroll back")
        self.assert_same(self.editing(app), marked, message="back at the first row")

    def a_new_visit_has_a_new_map(self, app, marked, fresh, menu, dialog):
        """The dialog shows empty fields and 20 by 15 again."""
        self.open_menu(app, marked)
        self.leave_editor(app)
        self.enter_editor(app)
        self.editing(app)
        self.assert_same(self.open_menu(app, fresh), menu, message="the menu over a new map at its first cell")
        self.assert_same(self.open_dialog(app, menu), dialog, message="empty name, 20 by 15")

    def test_entering_again_after_leaving_mid_scroll_starts_at_rest(self):
        app = self.launch()
        self.enter_editor(app)
        fresh = self.editing(app, "fresh")
        menu = self.open_menu(app, fresh)
        self.open_dialog(app, menu)
        self.resize(app, *[DIALOG.WIDTH_UP] * 20)  # 40 columns: a slide across them lasts over a second
        app.wait_for_screen(lambda p: p.same_as(fresh), what="editing")

        # Escape while the view slides back to the left: the menu opens with the picture shifted.
        self.freeze_a_slide_to_the_left(app)

        self.leave_editor(app)
        self.enter_editor(app)
        again = self.editing(app, "again")
        time.sleep(0.5)
        self.assert_same(self.editing(app), fresh, message="a new visit shows the first tile everywhere, "
                                                          "the left column too, at rest")
        self.assert_same(again, fresh, message="from its first picture on")

    def freeze_a_slide_to_the_left(self, app):
        """From the map's last column, holds Left and opens the menu while the view slides; returns
        the menu's picture, a scroll frozen under way. Every cell holds the same tile, so only a
        picture caught between two cells differs from one at rest: the map is wide enough for a
        slide of over a second, which a busy machine's looks at the screen still catch, and when
        the menu shows a view at rest all the same the test tries again."""
        strip = (0, 0, MENU.SHADE[0] - 1, 479)
        for attempt in range(6):
            app.hold("Right", 2.0)
            at_rest = self.editing(app, "scrolled")
            app.key_down("Left")
            app.wait_for_screen(lambda p: not p.same_as(at_rest, strip), what="the view to slide")
            app.press("Escape")  # the menu opens on the release, a frame or two later: still under way
            sliding = app.wait_until_still()
            app.key_up("Left")
            if not sliding.same_as(at_rest, strip):
                app.save(sliding, "menu-mid-scroll")
                return sliding
            app.press("Escape")
            app.wait_for_screen(lambda p: p.same_as(at_rest), what="editing again")
        self.fail("the menu never froze a scroll under way")

    def test_a_map_shrunk_under_a_frozen_scroll_is_shown_from_its_first_column(self):
        app = self.launch()
        self.enter_editor(app)
        fresh = self.editing(app, "fresh")
        self.open_dialog(app, self.open_menu(app, fresh))
        self.resize(app, *[DIALOG.WIDTH_UP] * 20)
        app.wait_for_screen(lambda p: p.same_as(fresh), what="editing a map of 40 columns")

        # Back to 20 columns while the menu holds a slide one column to the left, under way.
        self.open_dialog(app, self.freeze_a_slide_to_the_left(app))
        self.resize(app, *[DIALOG.WIDTH_DOWN] * 20)
        app.wait_for_screen(lambda p: p.same_as(fresh, (64, 0, 511, 479)), what="editing again")
        settled = self.editing(app, "settled")
        time.sleep(0.5)
        self.assert_same(self.editing(app), settled, message="the view is at rest")
        self.assert_same(settled, fresh, message="the whole map at rest, its first column at the left edge")

        # Clicks in the left column paint the map's first column.
        self.paint_at(app, 0, 7)
        painted = self.editing(app, "painted")
        self.assertTrue(painted.uniform(cell_box(0, 7)) and painted.pixel(*cell_box(0, 7)[:2]) == (0, 0, 0),
                        "tile 0 empties the cell at the left edge")

    def test_a_tileset_of_eleven_tiles_opens_and_draws_what_it_holds(self):
        # 64 by 528: tiles 0 to 10. Tile 11 lies past the picture's bottom and draws as nothing.
        app = self.launch({"system/images/tilesets/001.png": small_tileset_png(11)})
        fresh = self.enter_editor(app)
        self.assertIsNone(app.message_box())
        self.assertTrue(harness.near(fresh.pixel(100, 70), tile_body(1), 0), "tile 1 everywhere")
        app.press(*["KP_Add"] * 10)
        self.paint_at(app, 3, 4)
        app.press("KP_Add")
        self.paint_at(app, 8, 4)
        painted = self.editing(app, "painted")
        app.save(painted, "eleven-tiles")
        self.assertTrue(app.running())
        expected = {
            "tile 10, whole": ((3 * CELL + 16, 4 * CELL + 4), tile_body(10)),
            "its overhang on the cell above": ((3 * CELL + 16, 3 * CELL + 20), tile_top(10)),
            "tile 11: the row below reaching up": ((8 * CELL + 16, 4 * CELL + 20), tile_top(1)),
            "tile 11: nothing else": ((8 * CELL + 16, 4 * CELL + 4), (0, 0, 0)),
            "the cell above tile 11 uncovered": ((8 * CELL + 16, 3 * CELL + 20), tile_body(1)),
        }
        for what, (xy, colour) in expected.items():
            self.assertEqual(painted.pixel(*xy), colour, what)

    def test_a_missing_tileset_ends_with_its_message_and_status_255(self):
        app = self.start(settings=harness.settings_ini(language="EN"), files=harness.flat_backgrounds(),
                         remove=("system/images/tilesets/001.png",))
        app.wait_for_window()
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        app.click_button(TITLE.BUTTONS["editor"])
        self.assert_message_and_exit(app, "Cannot find the map tiles requested.\nsystem/images/tilesets/001.bmp "
                                     "does not appear to exist.\n\nCurrently, the engine is not able to handle this "
                                     "error.", why="a failure must not end with the status of a normal end")


if __name__ == "__main__":
    harness.main()
