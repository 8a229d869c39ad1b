#!/usr/bin/python3
"""soak.py -- drives the real program with random user input for a while and reports what it survived.

    /usr/bin/python3 tests/soak.py --seconds 60
    /usr/bin/python3 tests/soak.py --seconds 1800 --max-growth-kb 1024   # a long run

The program runs on a private Xvfb in a scratch data tree (English, in a window) and gets
random clicks, drags, right clicks, keys, typing, the pointer at the screen edges, and the
display switches F5 and F6 and the debug switch F9. Between two actions the pointer moves to
a new place, so every live frame looks different from the last: a screen that has not changed
for 5 s is a hang. On the title menu the soak never presses Esc or Quit, so one run of the
program can last the whole soak; if the program ends anyway it is started again. When the time
is up the soak finds its way back to the title menu and quits there, so the program ends its own
way (and a sanitizer build checks for leaks); status 0 is expected.

Reported: every crash (killed by a signal), every exit status other than 0, every message box,
every hang, and the resident memory over time with its growth after it settled. Exit status 1
when anything went wrong (or the growth exceeds --max-growth-kb), else 0.
Pictures of hangs and crashes go to $QB_E2E_ARTIFACTS/soak/.
"""

import argparse
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e"))
import harness  # noqa: E402

HANG_SECONDS = 5.0
SAMPLE_SECONDS = 1.0

W, H = harness.PICTURE_WIDTH, harness.PICTURE_HEIGHT
TITLE, MENU, DIALOG, HELP = harness.TitleMenu, harness.EditorMenu, harness.PropertiesDialog, harness.HelpGuide
TITLE_QUIT = TITLE.BUTTONS["quit"]
# Widgets worth aiming at, whatever screen is up: title menu, editor menu, help browser,
# properties dialog (fields, arrows, okay). A click that lands elsewhere is as good a test.
TARGETS = (list(TITLE.BUTTONS.values()) + list(MENU.BUTTONS.values()) + list(HELP.BUTTONS.values())
           + list(DIALOG.ARROWS) + [DIALOG.OKAY, DIALOG.NAME, DIALOG.AUTHOR, DIALOG.DESCRIPTION])
# Escape three times over: it opens and closes the editor menu and leaves the help guide.
KEYS = ["Left", "Right", "Up", "Down", "minus", "equal", "KP_Subtract", "KP_Add", "g", "G", "F1",
        "Escape", "Escape", "Escape", "Return", "BackSpace", "Tab", "space", "a", "z", "0", "9", "Shift_L", "Delete"]
# Where the pointer rests during the tour: clear of the title's buttons; on the map, clear of its
# scrolling edges and the editor menu; clear of the dialog.
TITLE_PARK, EDITOR_PARK, DIALOG_PARK = TITLE.PARK, harness.Editor.PARK, DIALOG.PARK
SHOWN = object()  # a tour step's action that has seen its result itself
SWITCHES = ["F5", "F6", "F9"]
# Where the title picture is compared: its left half, clear of the buttons and the welcome panel.
TITLE_PROBES = [(x, y) for x in range(20, 340, 40) for y in range(20, 230, 30)]


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Run:
    """One start of the program: its memory samples and how it ended."""

    def __init__(self, number, program, started):
        self.number, self.program, self.started = number, program, started
        self.samples = []  # (seconds since the soak began, KB)
        self.ending = None
        self.settled = None  # when the tour of every screen ended (seconds since the soak began)

    def memory(self):
        """(settled KB, largest KB after settling, last KB), or None without samples after settling.
        Memory counts as settled once the program has met each of its screens (the tour): before
        that a first visit still loads pictures, pages and a display mode, whenever it comes."""
        after = [kb for t, kb in self.samples if self.settled is not None and t >= self.settled]
        if not after:
            return None
        return after[0], max(after), after[-1]


class Soak:
    def __init__(self, args):
        self.args = args
        self.random = random.Random(args.seed)
        self.failures = []
        self.runs = []
        self.began = time.monotonic()
        self.xserver = harness.XServer(W, H)
        self.tree = harness.DataTree(harness.settings_ini(windowed=True, language="EN"))
        self.actions = self.on_title_count = 0
        self.title = None  # the title menu's picture at TITLE_PROBES, taken before any input

    def now(self):
        return time.monotonic() - self.began

    def log(self, text):
        print("%7.1f s  %s" % (self.now(), text), flush=True)

    def fail(self, text, picture=None):
        if picture is not None:
            folder = os.path.join(harness.ARTIFACTS, "soak")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "failure-%d.png" % len(self.failures))
            picture.save(path)
            text += " (picture %s)" % path
        self.failures.append("%.1f s: %s" % (self.now(), text))
        self.log("FAILURE: " + text)

    # ---- the program

    def start(self):
        program = harness.Program(self.xserver, self.tree, "soak")
        run = Run(len(self.runs) + 1, program, self.now())
        self.runs.append(run)
        picture = program.wait_for_picture()
        if self.title is None:
            time.sleep(0.5)
            picture = program.screenshot()
            self.title = [picture.pixel(*p) for p in TITLE_PROBES]
        self.log("run %d started, pid %d" % (run.number, program.proc.pid))
        self.tour(run)
        return run

    def on_title(self, picture):
        pointer = self.pointer
        same = sum(1 for p, rgb in zip(TITLE_PROBES, self.title)
                   if abs(p[0] - pointer[0]) > 40 or abs(p[1] - pointer[1]) > 40
                   if picture.pixel(*p) == rgb)
        return same >= len(TITLE_PROBES) * 3 // 4

    @staticmethod
    def output(program):
        """The program's output without the sound library's complaints about a machine with no sound card."""
        return "\n".join(l for l in program.output().splitlines() if not l.startswith("ALSA lib "))

    def ended(self, run):
        """Records how the program ended, if it has; True when it has."""
        program = run.program
        message = program.message_box()
        if message:
            self.fail("run %d showed a message box: %r" % (run.number, message.text))
            program.dismiss_message(message)
            status = program.wait_exit()
        elif program.running():
            return False
        else:
            status = program.proc.returncode
        run.ending = status
        if status < 0:
            self.fail("run %d was killed by signal %d; output:\n%s" % (run.number, -status, self.output(program)))
        elif status != 0:
            self.fail("run %d ended with status %d; output:\n%s" % (run.number, status, self.output(program)))
        else:
            self.log("run %d ended with status 0 (quit from the title menu)" % run.number)
        program.stop()
        return True

    def tour(self, run):
        """Takes a new run through each of its screens once, each step waiting for the program to
        show the next one: title menu, editor, editor menu, properties dialog, help guide, full
        screen and back, the debug overlay. Memory counts as settled from its end."""
        program = run.program
        menu = MENU.BUTTONS

        def step(what, park, action):
            # The pointer rests at the same place before and after, so a new picture is a new screen.
            program.move(*park)
            before = program.wait_until_still()
            if action() is SHOWN:
                return  # the action waited for what it shows itself
            program.move(*park)
            program.wait_for_screen(lambda p: not p.same_as(before), what=what)

        def switch(key, mode):
            program.press(key)
            program.origin = None
            program.wait_for_window(mode)  # the same picture, in a window of another kind
            return SHOWN

        steps = [
            ("the editor", EDITOR_PARK, lambda: program.click_button(TITLE.BUTTONS["editor"])),
            ("the editor menu", EDITOR_PARK, lambda: program.press("Escape")),
            ("the properties dialog", DIALOG_PARK, lambda: program.click_button(menu["properties"])),
            ("the menu after the dialog", EDITOR_PARK, lambda: program.click_button(DIALOG.OKAY)),
            ("the help guide", EDITOR_PARK, lambda: program.click_button(menu["help"])),
            ("the menu after the help guide", EDITOR_PARK, lambda: program.press("Escape")),
            ("the title menu", TITLE_PARK, lambda: program.click_button(menu["quit"])),
            ("the help guide from the title", TITLE_PARK, lambda: program.click_button(TITLE.BUTTONS["help"])),
            ("the title menu again", TITLE_PARK, lambda: program.press("Escape")),
            ("full screen", TITLE_PARK, lambda: switch("F5", "fullscreen")),
            ("a window again", TITLE_PARK, lambda: switch("F6", "windowed")),
            ("the debug overlay", TITLE_PARK, lambda: program.press("F9")),
            ("no debug overlay", TITLE_PARK, lambda: program.press("F9")),
        ]
        for what, park, action in steps:
            try:
                step(what, park, action)
            except AssertionError as error:  # WaitTimeout too; a program that ended is go()'s to report
                if program.running():
                    self.fail("run %d: the tour of its screens stopped at %s: %s" % (run.number, what, error))
                return
        self.pointer = TITLE_PARK
        self.sample(run)
        run.settled = run.samples[-1][0] if run.samples else self.now()
        self.log("run %d met each of its screens; memory counts as settled from here" % run.number)

    # ---- input

    def point(self):
        return self.random.randrange(W), self.random.randrange(H)

    def target(self):
        left, top, right, bottom = self.random.choice(TARGETS)
        return self.random.randint(left, right), self.random.randint(top, bottom)

    def act(self, program, title):
        """One random action; on the title menu nothing that would end the program."""
        r = self.random.random()
        if title and r < 0.3:
            # Leave the title menu often, or most of the soak would be spent on it.
            box = TITLE.BUTTONS[self.random.choice(("editor", "editor", "help"))]
            program.click(*harness.centre(box))
            return
        if not title and r < 0.06:
            # Back to the title menu the way a user goes, when the editor is up.
            program.tap("Escape")
            time.sleep(0.2)
            program.click(*harness.centre(MENU.BUTTONS["quit"]))
            return
        r = self.random.random()
        safe = (lambda p: not harness.inside(p, TITLE_QUIT)) if title else (lambda p: True)
        if r < 0.45:
            where = self.target() if r < 0.2 else self.point()
            if safe(where):
                program.click(*where, button=3 if self.random.random() < 0.15 else 1,
                              hold=self.random.choice((0.05, 0.1, 0.3)))
        elif r < 0.55:
            points = [self.point() for _ in range(self.random.randint(2, 6))]
            if all(safe(p) for p in points):
                program.drag(points, button=self.random.choice((1, 1, 3)), step=0.05)
        elif r < 0.8:
            keys = [k for k in KEYS if not (title and k == "Escape")]
            key = self.random.choice(keys)
            hold = self.random.choice((0.05, 0.1, 0.5, 1.0)) if key in ("Left", "Right", "Up", "Down") else 0.1
            program.tap(key, hold=hold)
        elif r < 0.87:
            program.tap(self.random.choice(SWITCHES))
            program.origin = None  # the picture may sit elsewhere after a display switch
        elif r < 0.92:
            program.type_text("".join(self.random.choice("abcdefghij KLMNO0123") for _ in range(6)), delay=0.05)
        else:
            edge = self.random.choice(((1, self.random.randrange(H)), (W - 2, self.random.randrange(H)),
                                       (self.random.randrange(W), 1), (self.random.randrange(W), H - 2)))
            program.move(*edge)
            time.sleep(self.random.choice((0.3, 1.0)))

    # ---- the soak

    def sample(self, run):
        kb = rss_kb(run.program.proc.pid)
        if kb is not None:
            run.samples.append((self.now(), kb))

    def go(self):
        run = self.start()
        self.pointer = (0, 0)
        last_change, last_picture, last_sample, last_report = self.now(), None, 0.0, 0.0
        while self.now() < self.args.seconds:
            if self.ended(run):
                run = self.start()
                last_change, last_picture = self.now(), None
                continue
            program = run.program
            # A fresh pointer position, so that a live program shows a new picture.
            self.pointer = (self.random.randrange(60, W - 60), self.random.randrange(60, H - 60))
            try:
                program.move(*self.pointer)
                time.sleep(0.1)
                picture = program.screenshot()
            except Exception:  # the program may end between two steps
                if self.ended(run):
                    continue
                raise
            if last_picture is None or not picture.same_as(last_picture):
                last_change, last_picture = self.now(), picture
            elif self.now() - last_change > HANG_SECONDS and not program.message_box():
                self.fail("run %d hangs: no new frame for %.0f s" % (run.number, self.now() - last_change),
                          picture)
                program.stop()
                run.ending = "hang"
                run = self.start()
                last_change, last_picture = self.now(), None
                continue
            if self.now() - last_sample >= SAMPLE_SECONDS:
                self.sample(run)
                last_sample = self.now()
            if self.now() - last_report >= self.args.report_every and run.samples:
                self.log("run %d  resident %.1f MB" % (run.number, run.samples[-1][1] / 1024))
                last_report = self.now()
            title = self.on_title(picture)
            self.actions += 1
            self.on_title_count += title
            try:
                self.act(program, title)
            except Exception:
                if not self.ended(run):
                    raise
        if not self.ended(run):
            self.sample(run)
            self.leave(run)
        return self.report()

    def leave(self, run):
        """Ends the program the user's way, through the title menu's Quit, so that it runs its own
        exit (and a sanitizer build its leak check); stops it when that cannot be reached."""
        program = run.program
        # In this order every screen leads back: the editor menu's Quit; Escape (leaves the help
        # guide, opens the editor menu); the properties dialog's okay (back to the menu).
        # Buttons get the patient click, pressed until they show it, as a busy program may need.
        def press(box):
            try:
                program.click_button(box, timeout=3)
            except harness.WaitTimeout:
                pass  # not on this screen
        ways_back = [lambda: press(MENU.BUTTONS["quit"]),
                     lambda: program.tap("Escape"),
                     lambda: press(DIALOG.OKAY)]
        for attempt in range(12):
            self.pointer = (W - 20, 20)
            program.move(*self.pointer)
            time.sleep(0.5)
            if self.ended(run):
                return
            if self.on_title(program.screenshot()):
                program.click(*harness.centre(TITLE_QUIT))
                try:
                    program.wait_exit(10)
                except harness.WaitTimeout:
                    continue
                self.ended(run)
                return
            ways_back[attempt % len(ways_back)]()
        self.log("run %d did not reach the title menu to quit; stopped" % run.number)
        run.program.stop()

    def report(self):
        print("\nsoak of %.0f s, seed %d: %d actions (%d on the title menu), %d run(s) of the program"
              % (self.now(), self.args.seed, self.actions, self.on_title_count, len(self.runs)))
        ok = not self.failures
        for run in self.runs:
            memory = run.memory()
            ending = "stopped at the end" if run.ending is None else (
                "hang" if run.ending == "hang" else "status %d" % run.ending)
            if memory is None:
                print("  run %d: %s, no memory samples after it met each of its screens" % (run.number, ending))
                continue
            settled, largest, last = memory
            growth = largest - settled
            print("  run %d: %s; resident memory settled at %.1f MB, largest after that %.1f MB "
                  "(+%d KB), last %.1f MB, %d samples"
                  % (run.number, ending, settled / 1024, largest / 1024, growth, last / 1024, len(run.samples)))
            if self.args.max_growth_kb is not None and growth > self.args.max_growth_kb:
                print("  run %d: memory grew by %d KB after settling, more than %d KB"
                      % (run.number, growth, self.args.max_growth_kb))
                ok = False
        for failure in self.failures:
            print("  FAILURE " + failure)
        print("soak %s" % ("passed" if ok else "FAILED"))
        return 0 if ok else 1

    def close(self):
        for run in self.runs:
            run.program.stop()
        self.xserver.stop()
        self.tree.cleanup()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=60, help="how long to soak (default 60)")
    parser.add_argument("--seed", type=int, default=None, help="seed of the random input (default: by time)")
    parser.add_argument("--max-growth-kb", type=int, default=None,
                        help="fail when resident memory grows by more than this after it settled")
    parser.add_argument("--program", default=None,
                        help="the program to soak (default: $QB_PROGRAM, else build/quillbrook)")
    parser.add_argument("--report-every", type=float, default=30, help="seconds between memory lines")
    args = parser.parse_args()
    program = args.program or os.environ.get("QB_PROGRAM") or os.path.join(harness.ROOT, "build", "quillbrook")
    # The program starts in the scratch tree, so a relative path would miss it.
    os.environ["QB_PROGRAM"] = os.path.abspath(program)
    if args.seed is None:
        args.seed = int(time.time())
    soak = Soak(args)
    try:
        return soak.go()
    finally:
        soak.close()


if __name__ == "__main__":
    sys.exit(main())
