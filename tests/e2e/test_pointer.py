"""test_pointer.py -- the pointer on every screen, at 32 and at 16 bits: the top layer, drawn from its
picture with its tip where the mouse is (where clicks land), and gone from where it was once it moves."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

POINTER = "system/images/mouse/pointer_01.bmp"
FOCUS = (32, 32)  # the picture's pixel that lies at the mouse position
MASK = (255, 0, 255)  # no ink
TITLE, MENU, DIALOG, HELP = harness.TitleMenu, harness.EditorMenu, harness.PropertiesDialog, harness.HelpGuide
MENU_HELP, MENU_PROPERTIES = MENU.BUTTONS["help"], MENU.BUTTONS["properties"]
MODE_SPOT = (320, 240)  # where the library puts the pointer as it sets a mode
AWAY = (40, 30)  # how far the pointer moves to show it leaves nothing behind
# 16-bit pixels shown on a 24-bit screen are off by the low bits of each channel at most.
DEPTH_TOLERANCE = 12


def pointer_pixels():
    """{(dx, dy): (r, g, b)} of the pointer picture's drawn pixels, from its focus."""
    picture = harness.Picture.open(os.path.join(harness.ROOT, POINTER))
    box = (0, 0, picture.root_width - 1, picture.root_height - 1)
    return {(x - FOCUS[0], y - FOCUS[1]): rgb for (x, y), rgb in picture.pixels(box) if rgb != MASK}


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
                         files=harness.flat_backgrounds(language=harness.LANGUAGE_BACKGROUND), env=env)
        app.wait_for_window("windowed")
        app.wait_for_screen(harness.LanguageScreen.shown, what="the language screen")
        english = harness.LanguageScreen.BUTTONS["EN"]
        self.check(app, "language screen", (english[0] + 20, english[1] + 20), tolerance)
        app.click_button(english)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        self.check(app, "title menu", (400, 332), tolerance)

        app.click_button(TITLE.BUTTONS["editor"])
        app.wait_for_screen(TITLE.gone, what="the editor")
        self.check(app, "editor", (300, 200), tolerance)
        editor = app.wait_until_still(MENU_HELP)
        app.press("Escape")
        app.wait_for_screen(MENU.opened_over(editor), what="the editor menu")
        self.check(app, "editor menu", (MENU_HELP[0] + 8, MENU_HELP[1] + 8), tolerance)

        menu = app.wait_until_still(MENU_PROPERTIES)
        app.click_button(MENU_HELP)
        app.wait_for_screen(HELP.opened_over(menu), what="the help guide")
        self.check(app, "help guide", (300, 200), tolerance)
        app.press("Escape")
        app.wait_for_screen(lambda p: p.same_as(menu, MENU_PROPERTIES), what="the menu after the help guide")

        app.click_button(MENU_PROPERTIES)
        app.wait_for_screen(DIALOG.opened_over(menu), what="the properties dialog")
        self.check(app, "properties dialog", (DIALOG.TAB[0] + 8, DIALOG.TAB[1] + 8), tolerance)
        app.click_button(DIALOG.OKAY)
        app.wait_for_screen(lambda p: p.same_as(menu, MENU_PROPERTIES), what="the menu after the dialog")

        app.click_button(MENU.BUTTONS["quit"])
        app.wait_for_screen(TITLE.shown, what="the title menu after the editor")
        app.press("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_moves_right_after_a_mode_is_set_leave_the_pointer_where_they_put_it(self):
        """A quick run of moves as the window opens, while the library settles into the new mode:
        the last one wins, on the screen and for the system's pointer alike. The library puts the
        pointer in the middle as it sets a mode, which may come just after the moves: that spot
        counts too, as long as the program shows it where the system has it."""
        for depth, env, tolerance in self.cases():
            with self.subTest(depth):
                app = self.start(settings=harness.settings_ini(language="XX"),
                                 files=harness.flat_backgrounds(language=harness.LANGUAGE_BACKGROUND), env=env)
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
