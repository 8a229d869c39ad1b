"""test_pointer.py -- the pointer on every screen, at 32 and at 16 bits: the top layer, drawn from its
picture with its tip where the mouse is (where clicks land), and gone from where it was once it moves."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

POINTER = "system/images/mouse/pointer_01.bmp"
FOCUS = (32, 32)  # the picture's pixel that lies at the mouse position
LANGUAGE_BACKGROUND = (40, 90, 140)
TITLE_SPOT = (300, 50)
MENU_HELP = harness.EDITOR_MENU_BUTTONS["help"]
MENU_PROPERTIES = harness.EDITOR_MENU_BUTTONS["properties"]
MENU_QUIT = harness.EDITOR_MENU_BUTTONS["quit"]
OKAY = (384, 344, 495, 375)
DIALOG_TAB = (144, 80, 335, 111)
HELP_EXIT = (32, 424, 143, 455)
MODE_SPOT = (320, 240)  # where the library puts the pointer as it sets a mode
AWAY = (40, 30)  # how far the pointer moves to show it leaves nothing behind
# 16-bit pixels shown on a 24-bit screen are off by the low bits of each channel at most.
DEPTH_TOLERANCE = 12


def pointer_pixels():
    """{(dx, dy): (r, g, b)} of the pointer picture's drawn pixels, from its focus."""
    with open(os.path.join(harness.ROOT, POINTER), "rb") as f:
        data = f.read()
    offset, = struct.unpack("<I", data[10:14])
    width, height, _, bits = struct.unpack("<iiHH", data[18:30])
    if bits != 24 or height <= 0:
        raise ValueError("a bottom-up 24-bit pointer picture is expected")
    stride = (width * 3 + 3) // 4 * 4
    drawn = {}
    for y in range(height):
        row = data[offset + (height - 1 - y) * stride:]
        for x in range(width):
            b, g, r = row[3 * x:3 * x + 3]
            if (r, g, b) not in harness.MASK_COLOURS:
                drawn[(x - FOCUS[0], y - FOCUS[1])] = (r, g, b)
    return drawn


class PointerTest(harness.ProgramTestCase):

    def setUp(self):
        self.pointer = pointer_pixels()

    def matching(self, picture, spot, tolerance):
        """How many of the pointer's pixels the picture shows, in their own colours, with the tip on spot."""
        return sum(harness.near(picture.pixel(spot[0] + dx, spot[1] + dy), rgb, tolerance)
                   for (dx, dy), rgb in self.pointer.items())

    def check(self, app, screen, spot, tolerance):
        """The pointer rests on spot, over the screen's widgets, and shows whole there; moved away,
        it is gone from there."""
        app.move(*spot)
        whole = len(self.pointer)
        picture = app.wait_for_screen(lambda p: self.matching(p, spot, tolerance) == whole,
                                      what="the whole pointer on top at %s on the %s" % (spot, screen))
        app.save(picture, screen.replace(" ", "_"))
        moved = (spot[0] + AWAY[0], spot[1] + AWAY[1])
        app.move(*moved)
        app.wait_for_screen(lambda p: self.matching(p, moved, tolerance) == whole,
                            what="the pointer moved on the %s" % screen)
        left = app.wait_until_still()
        self.assertLess(self.matching(left, spot, tolerance), whole // 2,
                        "the pointer left behind on the %s" % screen)

    def walk(self, env, tolerance):
        """Every screen in turn, each opened by a click of the pointer's tip."""
        app = self.start(settings=harness.settings_ini(language="XX"),
                         files=harness.flat_backgrounds(language=LANGUAGE_BACKGROUND), env=env)
        app.wait_for_window("windowed")
        app.wait_for_screen(lambda p: harness.near(p.pixel(*TITLE_SPOT), LANGUAGE_BACKGROUND),
                            what="the language screen")
        english = harness.LANGUAGE_BUTTONS["EN"]
        self.check(app, "language screen", (english[0] + 20, english[1] + 20), tolerance)
        app.click_button(english)
        app.wait_for_screen(lambda p: harness.near(p.pixel(*TITLE_SPOT), harness.TITLE_BACKGROUND),
                            what="the title menu")
        self.check(app, "title menu", (400, 332), tolerance)

        app.click_button(harness.TITLE_BUTTONS["editor"])
        app.wait_for_screen(lambda p: not harness.near(p.pixel(*TITLE_SPOT), harness.TITLE_BACKGROUND),
                            what="the editor")
        self.check(app, "editor", (300, 200), tolerance)
        editor = app.wait_until_still(MENU_HELP)
        app.tap("Escape")
        app.wait_for_screen(lambda p: not p.same_as(editor, MENU_HELP), what="the editor menu")
        self.check(app, "editor menu", (MENU_HELP[0] + 8, MENU_HELP[1] + 8), tolerance)

        menu = app.wait_until_still(MENU_PROPERTIES)
        app.click_button(MENU_HELP)
        app.wait_for_screen(lambda p: not p.same_as(menu, HELP_EXIT), what="the help guide")
        self.check(app, "help guide", (300, 200), tolerance)
        app.tap("Escape")
        app.wait_for_screen(lambda p: p.same_as(menu, MENU_PROPERTIES), what="the menu after the help guide")

        app.click_button(MENU_PROPERTIES)
        app.wait_for_screen(lambda p: not p.same_as(menu, DIALOG_TAB), what="the properties dialog")
        self.check(app, "properties dialog", (DIALOG_TAB[0] + 8, DIALOG_TAB[1] + 8), tolerance)
        app.click_button(OKAY)
        app.wait_for_screen(lambda p: p.same_as(menu, MENU_PROPERTIES), what="the menu after the dialog")

        app.click_button(MENU_QUIT)
        app.wait_for_screen(lambda p: harness.near(p.pixel(*TITLE_SPOT), harness.TITLE_BACKGROUND),
                            what="the title menu after the editor")
        app.tap("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_moves_right_after_a_mode_is_set_leave_the_pointer_where_they_put_it(self):
        """A quick run of moves as the window opens, while the library settles into the new mode:
        the last one wins, on the screen and for the system's pointer alike. The library puts the
        pointer in the middle as it sets a mode, which may come just after the moves: that spot
        counts too, as long as the program shows it where the system has it."""
        for depth, env, tolerance in self.cases():
            with self.subTest(depth):
                app = self.start(settings=harness.settings_ini(language="XX"),
                                 files=harness.flat_backgrounds(language=LANGUAGE_BACKGROUND), env=env)
                app.wait_for_window("windowed")
                spots = [(100 + 30 * i, 100 + 20 * i) for i in range(8)]
                for spot in spots:
                    app.move(*spot)
                ends = (spots[-1], MODE_SPOT)

                def agreed(picture):
                    where = app.pointer()
                    return where in ends and self.matching(picture, where, tolerance) == len(self.pointer)
                app.wait_for_screen(agreed, what="the pointer shown at the last spot %s, where the system has it"
                                    % (spots[-1],))
                app.shutdown()

    def cases(self):
        return [("32 bits", None, 0), ("16 bits", harness.fault_env(QB_FAIL_GFX="windowed:32"), DEPTH_TOLERANCE)]

    def test_the_pointer_is_on_top_with_its_tip_at_the_mouse_on_every_screen(self):
        self.assertIn((0, 0), self.pointer, "the picture's tip is its focus")
        self.assertFalse([xy for xy in self.pointer if xy[0] < 0 or xy[1] < 0], "nothing points past the tip")
        for depth, env, tolerance in self.cases():
            with self.subTest(depth):
                self.walk(env, tolerance)


if __name__ == "__main__":
    harness.main()
