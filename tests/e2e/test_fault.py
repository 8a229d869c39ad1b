"""test_fault.py -- every fatal start-up path, the 16-bit fallback and the help guide without memory,
reached by making Allegro calls fail with the tests' fault-injection library (tests/fault)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE_BACKGROUND = (150, 110, 70)
FLAT_TITLE = {"system/images/bg/title_01.jpg": harness.solid_jpeg(640, 480, TITLE_BACKGROUND)}
TITLE_SPOT = (300, 50)
PARK = (300, 120)

RETRY = "\n\nTry shutting down any other applications running, and then run the program again."
WINDOW_FAILED = "There was a problem, and the program was unable to setup the WINDOWED display.\n\nAllegro Error:\n"
FULLSCREEN_FAILED = ("There was a problem, and the program was unable to setup the FULLSCREEN display. Try "
                     "running the game in windowed mode by holding the shift key when booting up."
                     "\n\nAllegro Error:\n")
NO_BACK_BUFFER = ("There was a problem, and the program was unable to create its 640x480 drawing buffer. "
                  "The machine may be out of memory.")


def near(rgb, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, expected))


def on_title(picture):
    return near(picture.pixel(*TITLE_SPOT), TITLE_BACKGROUND)


def mode_calls(output):
    """The display modes the program asked for, as the fault library logged them."""
    return [line.split()[2:] for line in output.splitlines() if line.startswith("fault: set_gfx_mode ")]


class FatalStartTest(harness.ProgramTestCase):

    def start_with(self, windowed=True, **faults):
        return self.start(settings=harness.settings_ini(windowed=windowed), files=FLAT_TITLE,
                          env=harness.fault_env(QB_FAULT_LOG="1", **faults))

    def test_library_that_cannot_start_ends_with_101_saying_why(self):
        app = self.start_with(QB_FAIL_ALLEGRO_INIT="1")
        self.assertEqual(app.wait_exit(), 101)
        # No system driver, so no message box: the message goes to standard output, and the
        # library's own reason to standard error before it.
        lines = [l for l in app.output().splitlines() if not l.startswith("ALSA lib ")]
        self.assertEqual(lines, ["Allegro: Injected fault: allegro_init", "Could not initialize the Allegro library."])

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
                text, code = app.read_message_and_exit()
                self.assertEqual(text, message)
                self.assertEqual(code, status)
                self.assertEqual(mode_calls(app.output()), modes, "never a mode of the other kind")
                app.shutdown()

    def test_a_mode_refused_at_32_bits_runs_at_16(self):
        colours = {}
        for faults in ({}, {"QB_FAIL_GFX": "windowed:32"}):
            with self.subTest(**faults):
                # The shipped title picture, for plenty of colours.
                app = self.start(settings=harness.settings_ini(), env=harness.fault_env(QB_FAULT_LOG="1", **faults))
                app.wait_for_window("windowed")
                app.move(*PARK)
                picture = app.wait_until_still()
                app.save(picture, "title")
                pixels = [rgb for _, rgb in picture.pixels()]
                colours[bool(faults)] = [len({p[c] for p in pixels}) for c in range(3)]
                self.assertEqual(mode_calls(app.output()),
                                 [["windowed:32", "refused"], ["windowed:16", "set"]] if faults
                                 else [["windowed:32", "set"]])
                app.tap("Escape")
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()
        # A 16-bit back buffer holds 32 levels of red and blue and 64 of green; a 32-bit one more.
        self.assertTrue(all(n > 64 for n in colours[False]), colours)
        self.assertTrue(all(n <= limit for n, limit in zip(colours[True], (32, 64, 32))), colours)


class HelpWithoutMemoryTest(harness.ProgramTestCase):
    """The help guide's backdrop and page image are big bitmaps; without them it still runs."""

    def test_help_runs_without_its_backdrop_or_its_page(self):
        page_top = (160, 64, 340, 230)  # the top of the page, over flat title background
        border = (0, 0, 15, 479)
        pictures = {}
        # 640x480 bitmaps: the back buffer is the first, the help backdrop the second.
        for case, faults in (("normal", {}), ("no backdrop", {"QB_FAIL_CREATE_BITMAP": "640x480@2"}),
                             ("no page", {"QB_FAIL_CREATE_BITMAP": "416x1500"})):
            with self.subTest(case):
                app = self.start(settings=harness.settings_ini(), files=FLAT_TITLE, env=harness.fault_env(**faults))
                app.wait_for_window()
                app.move(*PARK)
                app.wait_for_screen(on_title, what="the title menu")
                app.click_button(harness.TITLE_BUTTONS["help"])
                app.move(620, 20)  # clear of the page and the buttons
                help_screen = app.wait_for_screen(lambda p: not on_title(p), what="the help guide")
                help_screen = app.wait_until_still()
                pictures[case] = app.save(help_screen, "help") and help_screen
                app.tap("Escape")
                app.wait_for_screen(on_title, what="the title menu again")
                app.click_button(harness.TITLE_BUTTONS["quit"])
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()
        normal, no_backdrop, no_page = pictures["normal"], pictures["no backdrop"], pictures["no page"]
        self.assertTrue(near(normal.pixel(4, 240), TITLE_BACKGROUND), "the border shows the title menu")
        self.assertEqual(no_backdrop.colours(border), {(0, 0, 0): 16 * 480}, "without a backdrop: black")
        self.assertFalse(normal.uniform(page_top), "the page shows")
        def ink(picture):
            return {xy for xy, rgb in picture.pixels(page_top) if sum(rgb) > 300}
        self.assertEqual(ink(no_backdrop), ink(normal), "the page is drawn as usual, over black")
        self.assertTrue(no_backdrop.same_as(normal, (40, 68, 135, 88)), "the buttons are drawn as usual")
        self.assertTrue(no_page.uniform(page_top), "without its image no page shows, over the backdrop")
        self.assertTrue(no_page.same_as(normal, (40, 68, 135, 88)), "the buttons are drawn as usual")
        self.assertTrue(no_page.same_as(normal, border), "the backdrop is there")


if __name__ == "__main__":
    harness.main()
