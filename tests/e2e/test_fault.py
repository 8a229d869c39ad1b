"""test_fault.py -- every fatal start-up path, the 16-bit fallback and the help guide without memory,
reached by making Allegro calls fail with the tests' fault-injection library (tests/fault)."""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

FLAT_TITLE = harness.flat_backgrounds()
TITLE, EDITOR, MENU, DIALOG, HELP = (harness.TitleMenu, harness.Editor, harness.EditorMenu, harness.PropertiesDialog,
                                     harness.HelpGuide)

RETRY = "\n\nTry shutting down any other applications running, and then run the program again."
WINDOW_FAILED = "There was a problem, and the program was unable to setup the WINDOWED display.\n\nAllegro Error:\n"
FULLSCREEN_FAILED = ("There was a problem, and the program was unable to setup the FULLSCREEN display. Try "
                     "running the game in windowed mode by holding the shift key when booting up."
                     "\n\nAllegro Error:\n")
# 16-bit pixels shown on a 24-bit screen are off by the low bits of each channel at most.
DEPTH_TOLERANCE = 12

NO_BACK_BUFFER = ("There was a problem, and the program was unable to create its 640x480 drawing buffer. "
                  "The machine may be out of memory.")


def mode_calls(output):
    """The display modes the program asked for, as the fault library logged them."""
    return [line.split()[2:] for line in output.splitlines() if line.startswith("fault: set_gfx_mode ")]


class FatalStartTest(harness.ProgramTestCase):

    def start_with(self, windowed=True, **faults):
        return self.start(settings=harness.settings_ini(windowed=windowed), files=FLAT_TITLE,
                          env=harness.fault_env(QB_FAULT_LOG="1", **faults))

    def test_library_that_cannot_start_ends_with_101_saying_why(self):
        # Without a system driver there is no message box: the message goes to standard output,
        # and the reason to standard error before it. An X display that cannot be opened leaves
        # Allegro's own error text empty, so the program names the display itself.
        cases = [
            ("injected", harness.fault_env(QB_FAIL_ALLEGRO_INIT="1"), "Injected fault: allegro_init"),
            ("no display", {"DISPLAY": ":9999"}, 'the X display ":9999" cannot be opened'),
        ]
        for case, env, reason in cases:
            with self.subTest(case):
                app = self.start(settings=harness.settings_ini(), env=env)
                self.assertEqual(app.wait_exit(), 101)
                lines = [l for l in app.output().splitlines() if not l.startswith("ALSA lib ")]
                self.assertEqual(lines, ["Allegro: " + reason, "Could not initialize the Allegro library."])
                app.shutdown()

    def test_each_fatal_start_shows_its_message_and_status(self):
        # (faults, windowed, message, status, modes asked for)
        cases = [
            ({"QB_FAIL_TIMER": "1"}, True, "Error setting up the frames per second timer." + RETRY, 201, []),
            ({"QB_FAIL_TIMER": "2"}, True, "Error setting up the clock timer." + RETRY, 201, []),
            ({"QB_FAIL_GFX": "windowed:32,windowed:16"}, True,
             WINDOW_FAILED + "Injected fault: no windowed mode at 16 bits", 46,
             [["windowed:32", "refused"], ["windowed:16", "refused"]]),
            ({"QB_FAIL_GFX": "fullscreen:32,fullscreen:16"}, False,
             FULLSCREEN_FAILED + "Injected fault: no fullscreen mode at 16 bits", 45,
             [["fullscreen:32", "refused"], ["fullscreen:16", "refused"]]),
            ({"QB_FAIL_CREATE_BITMAP": "640x480"}, True, NO_BACK_BUFFER, 47, [["windowed:32", "set"]]),
        ]
        for faults, windowed, message, status, modes in cases:
            with self.subTest(**faults):
                app = self.start_with(windowed, **faults)
                self.assert_message_and_exit(app, message, status)
                self.assertEqual(mode_calls(app.output()), modes, "never a mode of the other kind")
                app.shutdown()

    def test_a_mode_refused_at_32_bits_runs_at_16(self):
        colours = {}
        for faults in ({}, {"QB_FAIL_GFX": "windowed:32"}):
            with self.subTest(**faults):
                # The shipped title picture, for plenty of colours.
                app = self.start(settings=harness.settings_ini(), env=harness.fault_env(QB_FAULT_LOG="1", **faults))
                app.wait_for_window("windowed")
                app.move(*TITLE.PARK)
                picture = app.wait_until_still()
                app.save(picture, "title")
                colours[bool(faults)] = [len([n for n in band.histogram() if n]) for band in picture.region().split()]
                self.assertEqual(mode_calls(app.output()),
                                 [["windowed:32", "refused"], ["windowed:16", "set"]] if faults
                                 else [["windowed:32", "set"]])
                app.press("Escape")
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()
        # A 16-bit back buffer holds 32 levels of red and blue and 64 of green; a 32-bit one more.
        self.assertTrue(all(n > 64 for n in colours[False]), colours)
        self.assertTrue(all(n <= limit for n, limit in zip(colours[True], (32, 64, 32))), colours)


class HelpWithoutMemoryTest(harness.ProgramTestCase):
    """The help guide's backdrop and page image are big bitmaps; without them it still runs."""

    def test_help_runs_without_its_backdrop_or_its_page(self):
        left, top = HELP.PAGE
        page_top = (left, top, left + 180, top + 166)  # the top of the page, over flat title background
        border = (0, 0, 15, 479)
        pictures = {}
        # 640x480 bitmaps: the back buffer is the first, the help backdrop the second.
        for case, faults in (("normal", {}), ("no backdrop", {"QB_FAIL_CREATE_BITMAP": "640x480@2"}),
                             ("no page", {"QB_FAIL_CREATE_BITMAP": "416x1500"})):
            with self.subTest(case):
                app = self.start(settings=harness.settings_ini(), files=FLAT_TITLE, env=harness.fault_env(**faults))
                app.wait_for_window()
                app.move(*TITLE.PARK)
                app.wait_for_screen(TITLE.shown, what="the title menu")
                app.click_button(TITLE.BUTTONS["help"])
                app.move(*HELP.PARK)
                help_screen = app.wait_for_screen(TITLE.gone, what="the help guide")
                help_screen = app.wait_until_still()
                pictures[case] = app.save(help_screen, "help") and help_screen
                app.press("Escape")
                app.wait_for_screen(TITLE.shown, what="the title menu again")
                app.click_button(TITLE.BUTTONS["quit"])
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()
        normal, no_backdrop, no_page = pictures["normal"], pictures["no backdrop"], pictures["no page"]
        self.assertTrue(harness.near(normal.pixel(4, 240), harness.TITLE_BACKGROUND), "the border shows the title menu")
        self.assertEqual(no_backdrop.colours(border), {(0, 0, 0): 16 * 480}, "without a backdrop: black")
        self.assertFalse(normal.uniform(page_top), "the page shows")
        def ink(picture):
            return {xy for xy, rgb in picture.pixels(page_top) if sum(rgb) > 300}
        self.assertEqual(ink(no_backdrop), ink(normal), "the page is drawn as usual, over black")
        self.assertTrue(no_backdrop.same_as(normal, (40, 68, 135, 88)), "the buttons are drawn as usual")
        self.assertTrue(no_page.uniform(page_top), "without its image no page shows, over the backdrop")
        self.assertTrue(no_page.same_as(normal, (40, 68, 135, 88)), "the buttons are drawn as usual")
        self.assertTrue(no_page.same_as(normal, border), "the backdrop is there")


class SixteenBitSwitchTest(harness.ProgramTestCase):
    """F5 into a full screen that has no 32-bit mode: the display runs at 16 bits, back_buffer
    stays at 32, and every screen must still draw as it does at 32 bits."""

    def session(self, **run):
        """Start windowed, F5, then the title, editor, editor menu, help and dialog; returns the
        pictures of each and the program's exit status. Keys and clicks are held until the program
        shows it has them, so a program slowed down by valgrind sees every one."""
        app = self.start(settings=harness.settings_ini(windowed=True), files=FLAT_TITLE, **run)
        app.wait_for_window("windowed")
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        app.press("F5")
        app.wait_for_window("fullscreen", timeout=3 * harness.TIMEOUT)  # a new mode is slow under valgrind
        # A mode made anew after a refused one shows the pointer from a motion it sees on.
        park = TITLE.PARK
        tip = (park[0] + 2, park[1] + 5)

        def pointer_shown(picture):
            if TITLE.shown(picture) and not harness.near(picture.pixel(*tip), harness.TITLE_BACKGROUND):
                return True
            app.move(park[0] + 10, park[1] + 10)
            app.move(*park)
            return False
        app.wait_for_screen(pointer_shown, what="the title menu in full screen, with the pointer")
        shots = {"title": app.wait_until_still()}

        app.click_button(TITLE.BUTTONS["editor"])
        app.move(*EDITOR.PARK)
        app.wait_for_screen(TITLE.gone, what="the editor")
        shots["editor"] = app.wait_until_still()
        app.press("Escape")
        app.wait_for_screen(MENU.opened_over(shots["editor"]), what="the editor menu")
        shots["menu"] = app.wait_until_still()

        app.click_button(MENU.BUTTONS["help"])
        app.move(*MENU.PARK)
        app.wait_for_screen(HELP.opened_over(shots["menu"]), what="the help guide")
        shots["help"] = app.wait_until_still()
        app.press("Escape")
        app.wait_for_screen(lambda p: p.same_as(shots["menu"]), what="the menu after the help guide")

        app.click_button(MENU.BUTTONS["properties"])
        app.move(*DIALOG.PARK)
        app.wait_for_screen(DIALOG.opened_over(shots["menu"]), what="the properties dialog")
        shots["dialog"] = app.wait_until_still()
        app.click_button(DIALOG.OKAY)
        app.move(*MENU.PARK)
        app.wait_for_screen(lambda p: p.same_as(shots["menu"]), what="the menu after the dialog")

        app.click_button(MENU.BUTTONS["quit"])
        app.move(*TITLE.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu after the editor")
        app.press("Escape")
        status = app.wait_exit()
        for name, picture in shots.items():
            app.save(picture, name)
        return shots, status, app

    def test_every_screen_draws_after_f5_gets_only_16_bits(self):
        reference, status, _ = self.session(env=harness.fault_env(QB_FAULT_LOG="1"))
        self.assertEqual(status, 0)
        shots, status, app = self.session(env=harness.fault_env(QB_FAULT_LOG="1", QB_FAIL_GFX="fullscreen:32"))
        self.assertEqual(status, 0)
        self.assertEqual(mode_calls(app.output()),
                         [["windowed:32", "set"], ["fullscreen:32", "refused"], ["fullscreen:16", "set"]])
        for name, expected in reference.items():
            with self.subTest(name):
                off = shots[name].differences(expected, tolerance=DEPTH_TOLERANCE)
                self.assertEqual(off[:10], [], "%s drawn as at 32 bits, pointer included (%d pixels off)"
                                 % (name, len(off)))
        # The display really ran at 16 bits: the editor shows no more than 32 levels of red.
        red = shots["editor"].region().getchannel("R").histogram()
        self.assertLessEqual(len([n for n in red if n]), 32)

    def test_the_16_bit_session_reads_no_memory_it_should_not_under_valgrind(self):
        if harness.sanitizer_runtime():
            self.skipTest("valgrind cannot run a sanitizer build; the plain build runs this session under it")
        if not shutil.which("valgrind"):
            self.skipTest("valgrind is not installed (scripts/setup.sh installs it)")
        log = os.path.join(harness.ARTIFACTS, "valgrind-16-bit-session.log")
        os.makedirs(harness.ARTIFACTS, exist_ok=True)
        wrapper = ["valgrind", "--error-limit=no", "--trace-children=no", "--log-file=" + log]
        _, status, _ = self.session(env=harness.fault_env(QB_FAIL_GFX="fullscreen:32"), wrapper=wrapper)
        self.assertEqual(status, 0)
        with open(log, errors="replace") as f:
            report = f.read()
        self.assertIn("ERROR SUMMARY", report, "valgrind ran the program to its end")
        bad = re.findall(r"^==\d+== (Invalid (?:read|write) of size \d+)", report, re.M)
        self.assertEqual(bad[:5], [], "%d invalid accesses; see %s" % (len(bad), log))


if __name__ == "__main__":
    harness.main()
