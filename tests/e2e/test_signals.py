"""test_signals.py -- the program ended from outside: SIGTERM and SIGINT on every screen, a crash, a
stuck frame and an X server that goes away. Each must end the program, never leave it hanging.

The fault-injection library (tests/fault) is preloaded into every run: it logs the library's exit
handler ("fault: allegro_exit"), which must run on a clean end and never inside a crash, and it
makes the crashes and the stuck frame on request."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE, EDITOR, MENU, DIALOG, HELP = (harness.TitleMenu, harness.Editor, harness.EditorMenu, harness.PropertiesDialog,
                                     harness.HelpGuide)

EXIT_HANDLER = "fault: allegro_exit"
ALLEGRO_SIGNAL_LINE = "Shutting down Allegro due to signal"
LOST_DISPLAY_STATUS = 304 & 0xFF


def program_lines(app):
    """What the program itself wrote: no sound library complaints, no fault library log."""
    return [line for line in app.output().splitlines() if not line.startswith(("ALSA lib ", "fault: "))]


def caught(pid, number):
    """Whether the process has a handler for the signal, read from /proc."""
    with open("/proc/%d/status" % pid) as f:
        mask = int(next(line for line in f if line.startswith("SigCgt:")).split()[1], 16)
    return bool(mask & (1 << (number - 1)))


class SignalTest(harness.ProgramTestCase):

    def launch(self, windowed=True, **faults):
        """Starts the program and waits for its title menu."""
        app = self.run_program(windowed, **faults)
        app.wait_for_window("windowed" if windowed else "fullscreen")
        app.move(*HELP.PARK)
        app.wait_for_screen(TITLE.shown, what="the title menu")
        return app

    def run_program(self, windowed=True, **faults):
        return self.start(settings=harness.settings_ini(windowed=windowed), files=harness.flat_backgrounds(),
                          env=harness.fault_env(QB_FAULT_LOG="1", **faults))

    def open_screen(self, app, screen):
        """Goes from the title menu to the screen (title, editor, help or dialog) and waits until it shows."""
        if screen == "title":
            return
        if screen == "help":
            app.click_button(TITLE.BUTTONS["help"])
            app.move(*HELP.PARK)
            app.wait_for_screen(TITLE.gone, what="the help guide")
            app.wait_until_still()
            return
        app.click_button(TITLE.BUTTONS["editor"])
        app.move(*EDITOR.PARK)
        app.wait_for_screen(TITLE.gone, what="the editor")
        editor = app.wait_until_still()
        if screen == "editor":
            return
        app.press("Escape")
        app.wait_for_screen(MENU.opened_over(editor), what="the editor menu")
        menu = app.wait_until_still()
        app.click_button(MENU.BUTTONS["properties"])
        app.move(*DIALOG.PARK)
        app.wait_for_screen(DIALOG.opened_over(menu), what="the properties dialog")
        app.wait_until_still()

    def test_sigterm_and_sigint_end_every_screen_through_the_normal_exit(self):
        # Each screen gets both signals, one in a window and one in full screen.
        cases = [(screen, number, windowed)
                 for i, screen in enumerate(("title", "editor", "help", "dialog"))
                 for number, windowed in ((signal.SIGTERM, i % 2 == 0), (signal.SIGINT, i % 2 == 1))]
        for screen, number, windowed in cases:
            with self.subTest(screen=screen, signal=number.name, windowed=windowed):
                app = self.launch(windowed)
                self.open_screen(app, screen)
                os.kill(app.proc.pid, number)
                status = app.wait_exit()
                output = app.output()
                self.assertEqual(status, 128 + number, "ended by exit, so no core: %s" % app.ended("on the signal"))
                self.assertIn(EXIT_HANDLER, output, "the library's exit handler restored the display")
                self.assertNotIn(ALLEGRO_SIGNAL_LINE, output)
                self.assertEqual(program_lines(app), [])
                self.assertEqual([name for name in os.listdir(app.tree.path) if name.startswith("core")], [])
                app.shutdown()

    def test_a_crash_ends_the_program_at_once_by_its_signal_with_one_line(self):
        # The crash comes in the second frame, the display up, inside the allocator with its lock
        # held: a handler that frees memory or runs the library's exit handler hangs there.
        cases = [("SEGV", signal.SIGSEGV, "segmentation fault", True),
                 ("BUS", signal.SIGBUS, "bus error", True),
                 ("FPE", signal.SIGFPE, "arithmetic error", True),
                 ("ABRT", signal.SIGABRT, "aborted", True),
                 ("SEGV", signal.SIGSEGV, "segmentation fault", False)]
        for what, number, name, windowed in cases:
            with self.subTest(what, windowed=windowed):
                app = self.run_program(windowed, QB_CRASH=what + "@2")
                self.assertEqual(app.wait_exit(), -number, app.ended("on the crash"))
                self.assertEqual(program_lines(app), ["Quillbrook: ended by signal %d (%s)" % (number, name)])
                self.assertNotIn(EXIT_HANDLER, app.output(), "nothing more runs inside a crash")
                app.shutdown()

    def test_a_second_sigterm_ends_a_program_stuck_in_a_frame(self):
        app = self.run_program(QB_CRASH="HANG@2")
        harness.wait_until(lambda: "HANG" in app.output(), what="the frame to get stuck")
        os.kill(app.proc.pid, signal.SIGTERM)
        # The handler puts the default action back once it has run.
        harness.wait_until(lambda: not caught(app.proc.pid, signal.SIGTERM), what="the first SIGTERM to be seen")
        self.assertTrue(app.running(), "a stuck frame cannot act on the first SIGTERM")
        os.kill(app.proc.pid, signal.SIGTERM)
        self.assertEqual(app.wait_exit(), -signal.SIGTERM)
        self.assertNotIn(EXIT_HANDLER, app.output())

    def test_a_lost_x_server_ends_the_program_naming_the_display(self):
        for screen, windowed in (("editor", True), ("help", True), ("editor", False), ("help", False)):
            with self.subTest(screen, windowed=windowed):
                app = self.launch(windowed)
                self.open_screen(app, screen)
                app.x.proc.kill()
                app.x.proc.wait()
                status = app.wait_exit()
                self.assertEqual(status, LOST_DISPLAY_STATUS, app.ended("after the X server went away"))
                self.assertEqual(program_lines(app), ['Quillbrook: lost the connection to the X display "%s"; '
                                                      'the program ends' % app.x.display])
                self.assertNotIn(EXIT_HANDLER, app.output(), "the exit handler would wait on the lost display")
                app.shutdown()


if __name__ == "__main__":
    harness.main()
