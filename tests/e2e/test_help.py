"""test_help.py -- the help browser on the real program: topics, backdrop, closing, and its callers."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


# Pages that each put their heading rule on a row of its own, so one screen row tells which
# page is shown: the rule lies 16 pixels under the heading's top, and each paragraph before
# the heading moves it down by 24.
HELP, TITLE, MENU = harness.HelpGuide, harness.TitleMenu, harness.EditorMenu
PAGE_X, PAGE_Y = HELP.PAGE
RULE_LEFT, RULE_RIGHT = PAGE_X + 10, PAGE_X + 406
TOPIC_PAGES = {
    "index": ("<title>Home page</title><h1>Home</h1>", PAGE_Y + 26),
    "vave_rodiz": ("<title>Tile page</title><p>a</p><h1>Tiles</h1>", PAGE_Y + 50),
    "about": ("<title>About page</title><p>a</p><p>b</p><h1>About</h1>", PAGE_Y + 74),
}
PAGE_FILES = {"system/text/EN/manual/%s.txt" % topic: markup for topic, (markup, _) in TOPIC_PAGES.items()}

DARKENED_SPOT = (600, 40)  # inside the darkened frame, clear of the page, the buttons and the title
BORDER_SPOTS = [(5, 5), (634, 474), (320, 8), (8, 240)]
PARK = HELP.PARK
WHITE = (255, 255, 255)


def shown_topic(picture):
    """The topic whose heading rule is on screen, or None."""
    found = [topic for topic, (_, row) in TOPIC_PAGES.items()
             if all(picture.pixel(x, row) == WHITE for x in range(RULE_LEFT, RULE_RIGHT + 1, 11))]
    return found[0] if len(found) == 1 else None


def showing_topic(topic):
    return lambda picture: shown_topic(picture) == topic


class HelpTest(harness.ProgramTestCase):

    def launch(self, debug=False, files=None, remove=()):
        app = self.start(settings=harness.settings_ini(language="EN", debug=debug),
                         files=dict(harness.flat_backgrounds(), **(files or {})), remove=remove)
        app.wait_for_window()
        return app

    def title_picture(self, app):
        app.move(*PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        return app.wait_until_still()

    def open_from_title(self, app, topic="index"):
        app.click_button(TITLE.BUTTONS["help"])
        app.move(*PARK)
        app.wait_for_screen(showing_topic(topic), what="the help page %s" % topic)
        return app.wait_until_still()

    def test_topics_backdrop_and_closing(self):
        app = self.launch(files=PAGE_FILES)
        before = self.title_picture(app)
        browser = self.open_from_title(app)
        app.save(browser, "browser")

        darkened = browser.pixel(*DARKENED_SPOT)
        for channel, full in zip(darkened, harness.TITLE_BACKGROUND):
            self.assertTrue(full / 12 <= channel <= full / 5, "the frame keeps about an eighth: %r" % (darkened,))
        for spot in BORDER_SPOTS:
            self.assertEqual(browser.pixel(*spot), before.pixel(*spot), "the 16-pixel border is the title menu")

        labels = {"index": browser.crop(HELP.TITLE_LABEL)}
        for button, topic in (("tile", "vave_rodiz"), ("about", "about"), ("home", "index"), ("tile", "vave_rodiz")):
            with self.subTest(button):
                app.click_button(HELP.BUTTONS[button])
                app.move(*PARK)
                picture = app.wait_for_screen(showing_topic(topic), what="the page %s" % topic)
                picture = app.wait_until_still()
                app.save(picture, "topic-%s" % topic)
                self.assertEqual(shown_topic(picture), topic)
                labels.setdefault(topic, picture.crop(HELP.TITLE_LABEL))
        self.assertFalse(labels["index"].same_as(labels["vave_rodiz"]), "the title bar follows the page")
        self.assertFalse(labels["vave_rodiz"].same_as(labels["about"]), "the title bar follows the page")

        # Esc acts on its release: held, the browser stays.
        app.key_down("Escape")
        app.wait_for_frames()
        self.assertEqual(shown_topic(app.screenshot()), "vave_rodiz", "held Esc does not close the guide")
        app.key_up("Escape")
        after = self.title_picture(app)
        self.assertEqual(after.differences(before)[:10], [], "the title menu is back as it was")
        self.assertTrue(app.running(), "the release closed the guide and did not reach the title menu")

        self.open_from_title(app)
        app.click_button(HELP.BUTTONS["exit"])
        after = self.title_picture(app)
        self.assertEqual(after.differences(before)[:10], [], "the exit button closes the guide")

    def test_debug_mode_shows_the_page_on_black(self):
        app = self.launch(debug=True, files=PAGE_FILES)
        self.title_picture(app)
        browser = self.open_from_title(app)
        # Below the rule the page is empty: black all the way down to its last shown row.
        for spot in [(PAGE_X, PAGE_Y + 100), (PAGE_X + 415, PAGE_Y + 383), (PAGE_X + 200, PAGE_Y + 300)]:
            self.assertEqual(browser.pixel(*spot), (0, 0, 0))
        self.assertNotEqual(browser.pixel(PAGE_X + 200, PAGE_Y + 384), (0, 0, 0), "the page ends at row 384")

    def test_f1_in_the_editor_comes_back_to_the_same_map(self):
        app = self.launch(files=PAGE_FILES)
        self.title_picture(app)
        app.click_button(TITLE.BUTTONS["editor"])
        app.move(*harness.Editor.PARK)
        app.wait_for_screen(TITLE.gone, what="the editor")
        app.press("equal", "equal", "equal", "equal")  # tile 4 or so: anything but the eraser
        app.click_at(200, 150)
        app.drag([(200, 150), (296, 150)])
        app.move(*harness.Editor.PARK)
        before = app.wait_until_still()
        app.save(before, "editor-before")

        app.press("F1")
        app.wait_for_screen(showing_topic("index"), what="the guide over the editor")
        app.press("Escape")
        app.move(*harness.Editor.PARK)
        app.wait_for_screen(lambda p: shown_topic(p) is None, what="the editor again")
        after = app.wait_until_still()
        app.save(after, "editor-after")
        self.assertEqual(after.differences(before)[:10], [], "the same map, scrolled as it was")

    def test_the_editor_menus_help_button_opens_the_guide_and_comes_back_to_the_menu(self):
        app = self.launch(files=PAGE_FILES)
        self.title_picture(app)
        app.click_button(TITLE.BUTTONS["editor"])
        app.move(*MENU.PARK)
        app.wait_for_screen(TITLE.gone, what="the editor")
        editing = app.wait_until_still()
        app.press("Escape")
        app.wait_for_screen(MENU.opened_over(editing), what="the editor menu")
        menu = app.wait_until_still()
        app.save(menu, "menu-before")

        app.click_button(MENU.BUTTONS["help"])
        app.move(*PARK)
        app.wait_for_screen(showing_topic("index"), what="the guide over the editor menu")
        app.click_button(HELP.BUTTONS["about"])
        app.wait_for_screen(showing_topic("about"), what="the about page")
        app.press("Escape")
        app.move(*MENU.PARK)
        app.wait_for_screen(lambda p: shown_topic(p) is None, what="the editor menu again")
        back = app.wait_until_still()
        app.save(back, "menu-after")
        self.assertEqual(back.differences(menu)[:10], [], "the menu is back with its own captions")

        app.click_button(MENU.BUTTONS["continue"])
        app.move(*MENU.PARK)
        app.wait_for_screen(lambda p: p.differences(editing) == [], what="the editing screen as it was")
        self.assertTrue(app.running())

    def test_a_missing_page_ends_with_its_message_and_status_255(self):
        message = "Cannot find the requested file for the help guide, or it may be corrupt."
        for topic, button in (("index", None), ("vave_rodiz", "tile"), ("about", "about")):
            with self.subTest(topic):
                missing = "system/text/EN/manual/%s.txt" % topic
                others = {path: markup for path, markup in PAGE_FILES.items() if path != missing}
                app = self.launch(files=others, remove=[missing])
                self.title_picture(app)
                app.click_button(TITLE.BUTTONS["help"])
                if button:
                    app.move(*PARK)
                    app.wait_for_screen(showing_topic("index"), what="the guide")
                    app.click_button(HELP.BUTTONS[button])
                self.assert_message_and_exit(app, message)
                app.shutdown()


if __name__ == "__main__":
    harness.main()
