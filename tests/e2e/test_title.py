"""test_title.py -- the first-run language screen and the title menu, driven on the real program."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# Flat backgrounds in two colours, so a test can tell the screens apart by one pixel.
FLAT_BACKGROUNDS = harness.flat_backgrounds(language=harness.LANGUAGE_BACKGROUND)
TITLE, LANGUAGE = harness.TitleMenu, harness.LanguageScreen
INERT = ("campaign", "multi", "tutorial", "options")

QUIET = 5.0 * float(os.environ.get("QB_E2E_TIMEOUT_SCALE", "1"))  # no frame for this long: a screen that waits


class TitleTest(harness.ProgramTestCase):

    def launch(self, language, remove=(), files=None):
        app = self.start(settings=harness.settings_ini(language=language),
                         files=dict(FLAT_BACKGROUNDS, **(files or {})), remove=remove)
        app.wait_for_window()
        return app

    def title_picture(self, app, label=None):
        """The settled title menu with the pointer parked out of the way."""
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        picture = app.wait_until_still()
        if label:
            app.save(picture, label)
        return picture

    def reference(self, language):
        """The title menu of a run that starts in the language without asking."""
        app = self.launch(language)
        picture = self.title_picture(app, "title-%s" % language)
        app.shutdown()
        return picture

    def language_screen(self, app):
        app.wait_for_screen(LANGUAGE.shown, what="the language screen")
        return app.wait_until_still()

    def test_each_language_button_gives_the_title_menu_in_its_language(self):
        references = {}
        for code, box in LANGUAGE.BUTTONS.items():
            with self.subTest(code):
                references[code] = self.reference(code)
                app = self.launch("XX")
                app.save(self.language_screen(app), "language-screen")
                app.click_button(box)
                chosen = self.title_picture(app, "chosen-%s" % code)
                self.assertEqual(chosen.differences(references[code])[:10], [],
                                 "the title menu after choosing %s is the %s menu, with nothing left over" % (code, code))
                app.shutdown()
        codes = list(references)
        for i, a in enumerate(codes):
            for b in codes[i + 1:]:
                self.assertFalse(references[a].same_as(references[b], TITLE.CAPTIONS),
                                 "%s and %s captions should differ" % (a, b))

    def test_escape_on_the_language_screen_leaves_a_working_english_menu(self):
        english = self.reference("EN")
        # The language screen looks at Esc held between frames and draws nothing more until it is
        # let go: once a frame shows a pointer move made after the key went down, it has the key;
        # a screen that shows no move for QUIET seconds has stopped drawing, so it has it too.
        def escape(app, hold=0.0):
            app.key_down("Escape")
            try:
                app.wait_for_frames(1, timeout=QUIET)
            except harness.WaitTimeout:
                pass
            time.sleep(hold)  # the program waits for the release all this time, however fast it is
            app.key_up("Escape")
        cases = {"tapped": escape, "held a while": lambda app: escape(app, 1.0)}
        for case, press in cases.items():
            with self.subTest(case):
                app = self.launch("XX")
                self.language_screen(app)
                press(app)
                menu = self.title_picture(app, "after-escape")
                time.sleep(1.0)
                self.assertTrue(app.running(), "the release of that Escape must not end the title menu too")
                self.assertTrue(menu.same_as(english), "the XX texts are the English ones")
                app.press("Escape")
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()

    def test_escape_held_from_before_the_start_gives_the_title_menu_at_once(self):
        # The old screen drew itself and froze until Esc came up: the menu must come while Esc is
        # still down, with no picture of the language screen on the way, and stay after the release.
        app = self.start(settings=harness.settings_ini(language="XX"), files=FLAT_BACKGROUNDS,
                         hold_keys=("Escape",))
        app.wait_for_window()
        seen = []

        def title_shown(picture):
            seen.append(picture)
            return TITLE.shown(picture)
        app.wait_for_screen(title_shown, what="the title menu while Esc is held")
        self.assertFalse(any(LANGUAGE.shown(p) for p in seen), "no language screen was shown")
        self.assertTrue(app.running())
        time.sleep(0.5)
        app.release_holds()
        time.sleep(1.0)
        self.assertTrue(app.running(), "the release of the Esc held at the start does not end the menu")
        self.title_picture(app)  # still the menu
        app.press("Escape")
        self.assertEqual(app.wait_exit(), 0, "the next Esc ends the menu")

    def test_language_screen_greets_in_its_own_words(self):
        # Each label is read back pixel by pixel against the same text laid out from the shipped
        # font sheet, so a wrong word, a missing glyph or a shifted line all show.
        labels = [(2, 320, 100, True, "Welcome to Corvane!"), (1, 16, 440, False, "Corvane")]
        app = self.launch("XX")
        app.move(600, 200)
        picture = self.language_screen(app)
        app.save(picture, "language-screen")
        background = picture.pixel(*LANGUAGE.SPOT)
        for font, x, y, centred, text in labels:
            with self.subTest(text):
                sheet = harness.font_sheet(font)
                left = x - sheet.text_width(text) // 2 if centred else x
                glyphs = sheet.layout(left, y, text)
                line = (0, y, 639, y + sheet.cell_height - 1)
                wrong = [(xy, rgb, glyphs.get(xy, background)) for xy, rgb in picture.pixels(line)
                         if rgb != glyphs.get(xy, background)]
                self.assertEqual(wrong[:5], [], "%r drawn in font %d (%d pixels differ)" % (text, font, len(wrong)))
                self.assertGreater(len(glyphs), 20 * len(text.replace(" ", "")) // 2, "the text has ink")

    def test_quit_and_escape_end_the_program_with_status_0(self):
        cases = {"quit button": lambda app: app.click_button(TITLE.BUTTONS["quit"]),
                 "Escape": lambda app: app.press("Escape")}
        for case, leave in cases.items():
            with self.subTest(case):
                app = self.launch("EN")
                self.title_picture(app)
                leave(app)
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()

    def test_the_four_inert_buttons_press_and_do_nothing(self):
        app = self.launch("EN")
        before = self.title_picture(app)
        outside = (0, 0, 351, 479)  # everything left of the column, pointer-free while it is on a button
        first = None
        for name in INERT:
            with self.subTest(name):
                box = TITLE.BUTTONS[name]
                pressed = app.click_button(box)
                released = app.wait_until_still()
                self.assertFalse(released.same_as(pressed, box), "the pressed picture goes with the release")
                first = first or released
                self.assertTrue(released.same_as(first, outside), "nothing else on the screen changes")
                self.assertTrue(app.running())
        self.assertTrue(self.title_picture(app).same_as(before), "the menu is as it was")
        self.assertTrue(app.running())

    def test_editor_and_help_come_back_to_the_same_menu(self):
        app = self.launch("SW")
        before = self.title_picture(app, "before")
        for name in ("help", "editor"):
            with self.subTest(name):
                app.click_button(TITLE.BUTTONS[name])
                app.wait_for_screen(TITLE.gone, what="the %s screen" % name)
                app.wait_until_still()
                app.press("Escape")
                if name == "editor":
                    app.wait_until_still()  # the editor menu
                    app.click_button(harness.EditorMenu.BUTTONS["quit"])
                after = self.title_picture(app, "after-%s" % name)
                self.assertEqual(after.differences(before)[:10], [])

    def test_missing_data_ends_with_a_message_naming_the_file_and_status_255(self):
        picture = "Cannot find the %s file, or it may be corrupt."
        cases = [
            ("EN", "system/images/bg/title_01.jpg", None, picture % "system/images/bg/title_01.jpg"),
            ("EN", None, {"system/images/bg/title_01.jpg": b"not a picture"},
             picture % "system/images/bg/title_01.jpg"),
            ("XX", "system/images/bg/generic_01.jpg", None, picture % "system/images/bg/generic_01.jpg"),
            ("XX", None, {"system/images/bg/generic_01.jpg": b"\xff\xd8 cut short"},
             picture % "system/images/bg/generic_01.jpg"),
            ("EN", "system/text/EN/title.txt", None,
             "Cannot find the system/text/EN/title.txt file.  Check and make sure that it is present."),
        ]
        for language, removed, files, message in cases:
            with self.subTest(removed or list(files)[0], language=language):
                app = self.start(settings=harness.settings_ini(language=language),
                                 remove=[removed] if removed else (), files=files)
                self.assert_message_and_exit(app, message)
                app.shutdown()


if __name__ == "__main__":
    harness.main()
