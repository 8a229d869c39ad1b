"""harness.py -- runs the real program on a private Xvfb display and drives it like a user.

A test makes a scratch data tree, starts its own X server and the program in that tree,
moves the mouse and presses keys through xdotool, reads the screen with Pillow and the
windows with python-xlib, and reads the exit status and any message box. Everything it
starts is stopped when the test ends, pass or fail. Where each screen puts its widgets, and
how a test tells which screen is up, is written once here (TitleMenu, EditorMenu, ...).

    import harness

    class TitleTest(harness.ProgramTestCase):
        def test_quit(self):
            app = self.start(settings=harness.settings_ini(language="EN"))
            app.wait_for_picture()
            app.click_button(harness.TitleMenu.BUTTONS["quit"])
            self.assertEqual(app.wait_exit(), 0)

    if __name__ == "__main__":
        harness.main()

Coordinates are always those of the program's 640x480 picture, whatever the root size.
Boxes are (left, top, right, bottom) with both corners inclusive, as Allegro's rectfill has them.
Pictures of failed waits and of every run's last frame, and the program's output, are kept
under $QB_E2E_ARTIFACTS (default /tmp/qb-e2e-artifacts/<test id>/).
"""

import atexit
import collections
import ctypes
import functools
import glob
import io
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops, ImageGrab, ImageStat
import Xlib.X
import Xlib.display
import Xlib.error


# Where the user stood when the tests started: relative paths they give count from here.
START_DIR = os.getcwd()


def _given_path(variable):
    """A path from the environment as the user meant it: relative to the folder they started the
    test in (the program runs in a scratch folder, where a relative path would point nowhere).
    A bare program name, as a shell would, is looked up on PATH first."""
    path = os.environ.get(variable)
    if not path:
        return None
    if os.sep not in path and variable == "QB_PROGRAM" and shutil.which(path):
        return shutil.which(path)
    return os.path.normpath(os.path.join(START_DIR, path))


ROOT = _given_path("QB_ROOT") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARTIFACTS = _given_path("QB_E2E_ARTIFACTS") or os.path.join(tempfile.gettempdir(), "qb-e2e-artifacts")

PICTURE_WIDTH = 640
PICTURE_HEIGHT = 480
WINDOW_TITLE = "Quillbrook"

# Waits poll quickly but give a loaded two-core machine plenty of time.
TIMEOUT = 30.0 * float(os.environ.get("QB_E2E_TIMEOUT_SCALE", "1"))
POLL = 0.05

# The flat backgrounds most tests run over (see flat_backgrounds).
TITLE_BACKGROUND = (150, 110, 70)
LANGUAGE_BACKGROUND = (40, 90, 140)


def centre(box):
    """The middle pixel of a box."""
    left, top, right, bottom = box
    return (left + right) // 2, (top + bottom) // 2


def inside(point, box):
    return box[0] <= point[0] <= box[2] and box[1] <= point[1] <= box[3]


def near(rgb, expected, tolerance=8):
    """Whether two colours agree channel by channel to within tolerance."""
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, expected))


# What each screen looks like: where it puts its widgets, as (left, top, right, bottom), where the
# pointer can rest while pictures are taken, and how a test tells that the screen is up. A screen
# opened over another is told by a box of its own that differs from the picture it was opened over.

class LanguageScreen:
    """The first-run language screen."""
    BUTTONS = {code: (x, 250, x + 95, 250 + 63) for code, x in (("EN", 16), ("DU", 120), ("SW", 224), ("SP", 328))}
    SPOT = (300, 50)  # only background here, as on the title menu

    @staticmethod
    def shown(picture, background=LANGUAGE_BACKGROUND):
        """Over a flat background of the given colour."""
        return near(picture.pixel(*LanguageScreen.SPOT), background)


class TitleMenu:
    """The title menu."""
    BUTTONS = {name: (352, y, 352 + 255, y + 31) for name, y in (
        ("campaign", 232), ("multi", 264), ("tutorial", 296), ("editor", 328),
        ("options", 360), ("help", 392), ("quit", 424))}
    CAPTIONS = (352, 232, 607, 455)  # the column of buttons
    SPOT = (300, 50)   # only background here; darkened in the help guide, map in the editor
    PARK = (300, 120)  # over background, clear of every widget

    @staticmethod
    def shown(picture, background=TITLE_BACKGROUND):
        """Over a flat background of the given colour."""
        return near(picture.pixel(*TitleMenu.SPOT), background)

    @staticmethod
    def gone(picture, background=TITLE_BACKGROUND):
        return not TitleMenu.shown(picture, background)


class Editor:
    """The map editor's editing screen: the map's cells from the top-left corner, 20 by 15 on the screen."""
    CELL = 32
    # On the map, clear of its scrolling edges, of the menu's box and of the dialog's panels.
    PARK = (540, 240)

    @staticmethod
    def cell_box(column, row):
        cell = Editor.CELL
        return (column * cell, row * cell, column * cell + cell - 1, row * cell + cell - 1)


class EditorMenu:
    """The editor's Esc menu: buttons over the map, darkened in a box around them."""
    BUTTONS = {name: (192, y, 192 + 255, y + 31) for name, y in (
        ("properties", 60), ("save", 100), ("restore", 140), ("faction", 180), ("preparation", 220),
        ("help", 260), ("quit", 300), ("continue", 380))}
    SHADE = (164, 48, 475, 431)
    PARK = Editor.PARK  # outside the box

    @staticmethod
    def opened_over(editing):
        return lambda picture: not picture.same_as(editing, EditorMenu.BUTTONS["help"])


class PropertiesDialog:
    """The map properties dialog, opened from the editor menu."""
    TAB = (144, 80, 335, 111)
    OKAY = (384, 344, 384 + 111, 344 + 31)
    NAME = (272, 128, 493, 143)
    AUTHOR = (272, 148, 493, 163)
    DESCRIPTION = (272, 168, 493, 263)
    WIDTH_UP, WIDTH_DOWN = (144, 288, 159, 295), (144, 296, 159, 303)
    HEIGHT_UP, HEIGHT_DOWN = (320, 288, 335, 295), (320, 296, 335, 303)
    WIDTH_NUMBER = (162, 288, 317, 307)
    HEIGHT_NUMBER = (338, 288, 510, 307)
    ARROWS = (WIDTH_UP, WIDTH_DOWN, HEIGHT_UP, HEIGHT_DOWN)
    PARK = (560, 440)  # over the frozen backdrop, where nothing reacts

    @staticmethod
    def opened_over(menu):
        return lambda picture: not picture.same_as(menu, PropertiesDialog.TAB)


class HelpGuide:
    """The help browser: topic buttons down the left, the page beside them, the screen it was opened
    over darkened around them."""
    BUTTONS = {name: (32, y, 32 + 111, y + 31) for name, y in (
        ("home", 64), ("tile", 96), ("about", 128), ("exit", 424))}
    PAGE = (160, 64)         # the page's top-left corner
    TITLE_LABEL = (32, 32, 400, 47)
    PARK = (620, 200)        # over nothing, here and on the title menu

    @staticmethod
    def opened_over(before):
        return lambda picture: not picture.same_as(before, HelpGuide.BUTTONS["exit"])


FPS_BOX = (8, 457, 46, 472)  # the frame-rate overlay, on every screen


def settings_ini(windowed=True, debug=False, language="EN"):
    """The text of a settings file with the three keys."""
    return "WindowedMode %s\nDebugMode %s\nLanguage %s\n" % (
        "ON" if windowed else "OFF", "ON" if debug else "OFF", language)


class WaitTimeout(AssertionError):
    """A condition a test waited for did not come in time."""


def program_path():
    """The program under test: $QB_PROGRAM, else the newest build*/quillbrook of the repository."""
    path = _given_path("QB_PROGRAM")
    if path:
        return path
    built = [p for p in glob.glob(os.path.join(ROOT, "build*", "quillbrook")) if os.access(p, os.X_OK)]
    if not built:
        raise RuntimeError("no program to test: build it, or set QB_PROGRAM to its path")
    return max(built, key=os.path.getmtime)


def fault_library():
    """The fault-injection library: $QB_FAULT_LIBRARY, else the newest build*/tests/libqbfault.so."""
    path = _given_path("QB_FAULT_LIBRARY")
    if path:
        return path
    built = glob.glob(os.path.join(ROOT, "build*", "tests", "libqbfault.so"))
    if not built:
        raise RuntimeError("no fault-injection library: build the tests, or set QB_FAULT_LIBRARY")
    return max(built, key=os.path.getmtime)


def sanitizer_runtime():
    """What the program under test was built with: None, or (the shared ASan runtime it loads, or
    None when the runtime is linked in). Read from the program file and ldd."""
    with open(program_path(), "rb") as f:
        image = f.read()
    if b"__asan_init" not in image and b"AddressSanitizer" not in image:
        return None
    listing = subprocess.run(["ldd", program_path()], capture_output=True, text=True).stdout
    shared = re.search(r"=>\s*(\S*lib(?:clang_rt\.)?asan[^\s]*\.so[^\s]*)", listing)
    return (shared.group(1) if shared else None,)


def fault_env(**faults):
    """Environment that preloads the fault library with the given failures, e.g.
    fault_env(QB_FAIL_GFX="windowed:32"). A shared sanitizer runtime must come first in the
    preload list, so it is put there when the program loads one."""
    preload = [fault_library()]
    asan = sanitizer_runtime()
    env = dict(faults)
    if asan:
        if asan[0]:
            preload.insert(0, asan[0])
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env["LD_PRELOAD"] = " ".join(preload)
    return env


def wait_until(condition, timeout=TIMEOUT, what="the condition"):
    """Polls condition() until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise WaitTimeout("waited %.0f s for %s" % (timeout, what))
        time.sleep(POLL)


# Children die with the test process, even when it is killed without a chance to clean up.
_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


_running = set()  # everything started and not yet stopped, stopped at exit as a last resort


@atexit.register
def _stop_leftovers():
    for thing in list(_running):
        getattr(thing, "shutdown", thing.stop)()


def _stop_process(proc, group=False, grace=3.0):
    if proc.poll() is None:
        try:
            if group:
                os.killpg(proc.pid, signal.SIGTERM)
            else:
                proc.terminate()
        except ProcessLookupError:
            pass
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    if group:
        # The group may outlive its leader (a message box still open).
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
    if proc.poll() is None:
        proc.kill()
        proc.wait()


FOLDER = object()  # as the content of a file: an empty folder in its place


class DataTree:
    """A scratch working directory: system/ mirrored from the repository, data/settings.ini as given.

    Files are symbolic links into the repository, so a test can remove or replace single
    files without touching the real tree. settings=None leaves data/settings.ini out.
    """

    def __init__(self, settings=None, remove=(), files=None):
        self.path = tempfile.mkdtemp(prefix="qb-e2e-")
        source = os.path.join(ROOT, "system")
        for folder, _, names in os.walk(source):
            target = os.path.join(self.path, "system", os.path.relpath(folder, source))
            os.makedirs(target, exist_ok=True)
            for name in names:
                os.symlink(os.path.join(folder, name), os.path.join(target, name))
        os.makedirs(os.path.join(self.path, "data"))
        if settings is not None:
            self.write("data/settings.ini", settings)
        for relative in remove:
            self.remove(relative)
        for relative, content in (files or {}).items():
            self.write(relative, content)

    def file(self, relative):
        return os.path.join(self.path, relative)

    def remove(self, relative):
        """Removes a file or folder; one that is not there is a mistake in the test."""
        path = self.file(relative)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)

    def write(self, relative, content):
        """Writes bytes as they are, text in Latin-1, or FOLDER, in place of whatever was there."""
        path = self.file(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.lexists(path):
            os.remove(path)
        if content is FOLDER:
            os.makedirs(path)
            return
        with open(path, "wb") as out:
            out.write(content if isinstance(content, bytes) else content.encode("latin-1"))

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)


class XServer:
    """A private Xvfb on a display number the server picks itself (-displayfd), so runs never collide.

    -noreset: by default an X server resets itself whenever its last client leaves, and drops
    every connection that arrives meanwhile. The program started right after a probe such as
    xdpyinfo would then find no display and end with 101, more often the busier the machine.
    """

    def __init__(self, width=640, height=480, depth=24):
        self.width, self.height = width, height
        self._hand = None
        self._connection = None
        self.log = tempfile.TemporaryFile()
        reader, writer = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            start_new_session=True, preexec_fn=_die_with_parent)
        os.close(writer)
        _running.add(self)
        try:
            self.display = ":" + self._read_display_number(reader)
        finally:
            os.close(reader)
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("XAUTHORITY", None)
        self.env = env
        wait_until(lambda: self.run("xdpyinfo", check=False).returncode == 0, what="Xvfb to answer")

    def _read_display_number(self, reader):
        text = b""
        deadline = time.monotonic() + TIMEOUT
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                self.stop()
                raise RuntimeError("Xvfb did not start: %s" % self.server_log())
            if select.select([reader], [], [], left)[0]:
                chunk = os.read(reader, 32)
                if not chunk:
                    break
                text += chunk
        return text.decode().strip()

    def running(self):
        return self.proc.poll() is None

    def server_log(self):
        if self.log.closed:
            return ""
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def run(self, *args, check=True, timeout=TIMEOUT):
        """Runs an X client on this display; returns the CompletedProcess (text output)."""
        result = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, preexec_fn=_die_with_parent)
        result.stdout = result.stdout.decode("latin-1")
        result.stderr = result.stderr.decode("latin-1")
        if check and result.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr))
        return result

    def hand(self):
        """The one xdotool that gives this display all its input (started on first use)."""
        if self._hand is None:
            self._hand = Hand(self)
        return self._hand

    def spawn(self, *args):
        """Starts an X client in the background; stop it with stop_client()."""
        proc = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        return proc

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args]).stdout

    def root_picture(self):
        """The whole root window as a Picture in root coordinates."""
        return grab(self.display)

    def connection(self):
        """The harness's own X connection to this display (made on first use)."""
        if self._connection is None:
            self._connection = Xlib.display.Display(self.display)
        return self._connection

    def windows(self):
        """Every window below the root, parents before their children, each with its children.
        A window that goes while it is read is left out."""
        root = self.connection().screen().root
        found = []

        def walk(parent, level, into):
            try:
                children = parent.query_tree().children
            except Xlib.error.XError:
                return
            for child in children:
                window = Window.read(child, root, level)
                if window:
                    into.append(window)
                    found.append(window)
                    walk(child, level + 1, window.children)
        walk(root, 1, [])
        return found

    def stop(self):
        if self._hand:
            self._hand.close()
        if self._connection is not None:
            try:
                self._connection.close()
            except Exception:
                pass  # the server may have gone first
            self._connection = None
        _stop_process(self.proc, group=True)
        self.log.close()
        _running.discard(self)


class Hand:
    """One long-lived xdotool reading commands from a pipe.

    The X server lets go of the keys and buttons a client holds when that client disconnects,
    and the program is not told, so a press and its release must come from the same client:
    one xdotool run per command would leave the program with a button it thinks is still down.
    After each command chain the hand asks for the display's size; the answer tells that the
    chain has been carried out. (Not the pointer position: xdotool looks up the window under the
    pointer for that, and dies of the X error when that window is closing, as at the program's end.)
    """

    def __init__(self, xserver):
        self.proc = subprocess.Popen(["xdotool", "-"], env=xserver.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0,
                                     preexec_fn=_die_with_parent)
        self.pending = b""

    def do(self, *args, timeout=TIMEOUT):
        """Carries out one command chain; returns what it printed, as lines."""
        words = [str(a) for a in args]
        if any(not w or any(c.isspace() for c in w) for w in words):
            raise ValueError("hand commands take plain words: %r" % (words,))
        self.proc.stdin.write((" ".join(words) + "\ngetdisplaygeometry\n").encode("latin-1"))
        deadline = time.monotonic() + timeout
        printed = []
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                    raise WaitTimeout("xdotool did not carry out %s within %.0f s" % (" ".join(words), timeout))
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    raise RuntimeError("xdotool has gone (the X server with it?)")
                self.pending += chunk
            line, self.pending = self.pending.split(b"\n", 1)
            line = line.decode("latin-1")
            if re.match(r"\d+ \d+$", line):
                return printed
            printed.append(line)

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
        _stop_process(self.proc, grace=1.0)
        self.proc.stdout.close()


class Window:
    """One window as the X server has it: its position in the tree, name, class (instance and class
    names of WM_CLASS), size, the root position of its top-left pixel, whether it is viewable and
    whether it bypasses the window manager (override-redirect)."""

    def __init__(self, handle, level, name, window_class, class_name, width, height, x, y, viewable, override):
        self.handle, self.id, self.level, self.name = handle, handle.id if handle else None, level, name
        self.window_class, self.class_name = window_class, class_name
        self.width, self.height, self.x, self.y = width, height, x, y
        self.viewable, self.override = viewable, override
        self.children = []

    @classmethod
    def read(cls, handle, root, level):
        """The window as it is now, or None when it has gone."""
        try:
            geometry = handle.get_geometry()
            attributes = handle.get_attributes()
            corner = handle.translate_coords(root, 0, 0)
            name = handle.get_wm_name()
            wm_class = handle.get_wm_class()
        except Xlib.error.XError:
            return None
        if isinstance(name, bytes):
            name = name.decode("latin-1")
        return cls(handle, level, name, *(wm_class or (None, None)), geometry.width, geometry.height,
                   -corner.x, -corner.y, attributes.map_state == Xlib.X.IsViewable,
                   bool(attributes.override_redirect))


class WindowState:
    """How the program shows itself at one moment.

    mode is "windowed" (a mapped, managed top-level window of the program), "fullscreen"
    (Allegro's X11 full-screen driver: the program's named window stays unmapped and an
    override-redirect window covering the whole root carries the picture, centred when the
    root is larger than 640x480) or None when nothing of the program is visible.
    window is the program's named top-level window, picture the window the program draws in,
    origin the root position of the picture's top-left pixel.
    """

    def __init__(self, mode, window, picture):
        self.mode, self.window, self.picture = mode, window, picture
        self.origin = (picture.x, picture.y) if picture else None
        self.size = (picture.width, picture.height) if picture else None
        self.title = window.name if window else None

    def __repr__(self):
        return "WindowState(mode=%r, title=%r, size=%r, origin=%r)" % (self.mode, self.title, self.size,
                                                                      self.origin)


Message = collections.namedtuple("Message", "pid argv text")


class Program:
    """The program running in a scratch tree on an X server, and the user in front of it."""

    def __init__(self, xserver, tree, name="program", hold_keys=(), owns=False, command=None, cwd=None, env=None,
                 wrapper=()):
        """command (the program under test by default) runs in cwd (the tree by default), with
        env added to the X server's environment, under wrapper (such as valgrind) if one is given."""
        self.x, self.tree, self.name, self.owns = xserver, tree, name, owns
        self.origin = None
        self.holds, self.held_keys, self.held_buttons = [], [], set()
        if hold_keys:
            self.key_down(*hold_keys)
        self.log_path = tree.file("program.log")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([*wrapper, *(command or [program_path()])], cwd=cwd or tree.path,
                                     env=dict(xserver.env, **(env or {})), stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True,
                                     preexec_fn=_die_with_parent)
        self.started = time.monotonic()
        _running.add(self)

    # ---- the process

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the program to end and returns its status: 0 to 255, or minus the signal that killed it.

        Linux keeps 8 bits: exit(-1) reads 255, 301 reads 45, 302 reads 46.
        """
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout("the program still runs after %.0f s; last picture %s"
                              % (timeout, self.save_screenshot("still-running"))) from None

    def ended(self, when):
        """Why a wait cannot go on: the status, the program's own words, and the X server's."""
        server = "the X server %s is %s" % (self.x.display, "running" if self.x.running() else "gone")
        lines = [l for l in self.output().splitlines() if not l.startswith("ALSA lib ")]
        return "the program ended with status %d %s; %s; output:\n%s" % (
            self.proc.returncode, when, server, "\n".join(lines))

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        with open(self.log_path, "rb") as log:
            return log.read().decode("latin-1")

    def stop(self):
        """Ends the program, its message box and any held keys; keeps a last picture and the log."""
        if self.running():
            try:
                self.save_screenshot("at-stop")
            except Exception:
                pass
        _stop_process(self.proc, group=True)
        for hold in self.holds:
            _stop_process(hold)
        self.holds = []
        if self.x.running() and (self.held_keys or self.held_buttons):
            self.release_holds()
        if not self.log.closed:
            self.log.close()
            shutil.copy(self.log_path, os.path.join(self.artifact_folder(), "program.log"))
        _running.discard(self)

    def shutdown(self):
        """stop(), then also the X server and the data tree when this run owns them. Safe to repeat."""
        self.stop()
        if self.owns:
            self.x.stop()
            self.tree.cleanup()

    # ---- message boxes

    def message_box(self):
        """The open message box (Allegro runs xmessage as a child and waits for it), or None."""
        for pid in _descendants(self.proc.pid):
            argv = _cmdline(pid)
            if argv and os.path.basename(argv[0]) == "xmessage":
                text = argv[-1][:-1] if argv[-1].endswith("\n") else argv[-1]
                return Message(pid, argv, text)
        return None

    def wait_for_message(self, timeout=TIMEOUT):
        def seen():
            if not self.running():
                raise AssertionError(self.ended("and showed no message"))
            return self.message_box()
        return wait_until(seen, timeout, "a message box")

    def dismiss_message(self, message):
        """Closes the box as the user would; the program then goes on (usually to exit)."""
        try:
            os.kill(message.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass

    def read_message_and_exit(self, timeout=TIMEOUT):
        """Waits for a message box, dismisses it, and returns (its text, the exit status)."""
        message = self.wait_for_message(timeout)
        self.dismiss_message(message)
        return message.text, self.wait_exit(timeout)

    # ---- windows

    def window_state(self):
        """A WindowState for this moment."""
        windows = self.x.windows()
        top = [w for w in windows if w.level == 1]
        named = [w for w in top if w.window_class == "quillbrook"]
        for window in named:
            picture = _picture_window(window)
            if picture and window.viewable and not window.override:
                return WindowState("windowed", window, picture)
        for window in top:
            if window.viewable and window.override:
                picture = _picture_window(window)
                if picture:
                    return WindowState("fullscreen", named[0] if named else None, picture)
        return WindowState(None, named[0] if named else None, None)

    def wait_for_window(self, mode=None, timeout=TIMEOUT):
        """Waits until the program shows itself (in the given mode, if one is given); returns the WindowState."""
        def shown():
            if not self.running():
                raise AssertionError(self.ended("before it showed a window"))
            state = self.window_state()
            return state if state.mode and (mode is None or state.mode == mode) else None
        state = wait_until(shown, timeout, "a %s window" % (mode or "program"))
        self.origin = state.origin
        return state

    def window_title(self, state=None):
        """WM_NAME of the program's named window, read from the server."""
        state = state or self.window_state()
        if not state.window:
            return None
        name = state.window.handle.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else name

    def _origin(self):
        if self.origin is None:
            state = self.window_state()
            if state.origin:
                self.origin = state.origin
        return self.origin or (0, 0)

    # ---- pictures

    def screenshot(self):
        """The screen as a Picture in the program's coordinates."""
        return self.x.root_picture().moved(self._origin())

    def pixel(self, x, y):
        return self.screenshot().pixel(x, y)

    def wait_for_screen(self, condition, timeout=TIMEOUT, what="the screen to change"):
        """Polls screenshots until condition(picture) is true; returns that picture."""
        last = []

        def check():
            if not self.running():
                raise AssertionError(self.ended("while the test waited for %s" % what))
            picture = self.screenshot()
            last[:] = [picture]
            return picture if condition(picture) else None
        try:
            return wait_until(check, timeout, what)
        except WaitTimeout as error:
            if last:
                path = self.save(last[0], "timeout")
                raise WaitTimeout("%s; last picture %s" % (error, path)) from None
            raise

    def wait_for_picture(self, timeout=TIMEOUT):
        """Waits until the program has put something other than plain black on the screen."""
        return self.wait_for_screen(lambda p: not p.uniform(), timeout, "a first picture")

    def wait_until_still(self, box=None, timeout=TIMEOUT, interval=0.2):
        """Waits until two pictures taken interval apart agree (inside box, if given); returns the later one.
        Only frames drawn after the call count: a program too slow to have taken the last input yet
        also shows a still picture, an old one."""
        self._fresh_frames(timeout)
        previous = [self.screenshot()]

        def still(picture):
            time.sleep(interval)
            again = self.screenshot()
            same = again.same_as(picture, box)
            previous[0] = again
            return same
        self.wait_for_screen(still, timeout, "the screen to settle")
        return previous[0]

    def save(self, picture, label):
        """Saves a picture as PNG among the test's artifacts and returns the path."""
        path = os.path.join(self.artifact_folder(), "%s.png" % label)
        picture.save(path)
        return path

    def save_screenshot(self, label):
        return self.save(self.screenshot(), label)

    def artifact_folder(self):
        folder = os.path.join(ARTIFACTS, re.sub(r"[^A-Za-z0-9_.-]", "_", self.name))
        os.makedirs(folder, exist_ok=True)
        return folder

    # ---- input, in program coordinates

    def _root(self, x, y):
        ox, oy = self._origin()
        return x + ox, y + oy

    def xdotool(self, *args):
        """Runs an xdotool command chain through the hand, returns when it has been carried out,
        with the lines it printed."""
        return self.x.hand().do(*args)

    def move(self, x, y):
        self.xdotool("mousemove", *self._root(x, y))

    def click(self, x, y, button=1, hold=0.1, until=None, timeout=TIMEOUT):
        """Moves there, presses, and releases after hold seconds, or once until(picture) is true."""
        self.xdotool("mousemove", *self._root(x, y), "sleep", 0.05)
        if until is None:
            self.xdotool("mousedown", button, "sleep", hold, "mouseup", button)
            return None
        self.button_down(button)
        try:
            return self.wait_for_screen(until, timeout, "the press to show")
        finally:
            self.button_up(button)

    def click_at(self, x, y, button=1, timeout=TIMEOUT):
        """A patient click on a spot that may show nothing of the press (a map cell, say): the
        button stays down until the program has drawn frames after it went down, and the pointer
        stays until frames have seen the release. The pointer moves by a few pixels meanwhile."""
        self.move(x, y)
        self.wait_for_frames(timeout=timeout)  # the press must find the pointer there
        self.button_down(button)
        try:
            self.wait_for_frames(timeout=timeout)
        finally:
            self.button_up(button)
        self.wait_for_frames(timeout=timeout, or_message=True)

    def click_button(self, box, button=1, timeout=TIMEOUT):
        """A patient click on a widget: the pointer rests on it, the button is let go only once the
        widget shows itself pressed, and the pointer stays until frames have seen the release (or
        the program has ended, as after Quit). Returns the picture with the widget pressed."""
        before = self.screenshot()
        self.move(*centre(box))
        self.wait_for_screen(lambda p: not p.same_as(before, box), timeout, "the pointer over the widget")
        hovered = self.wait_until_still(box, timeout)
        pressed = self.click(*centre(box), button=button, until=lambda p: not p.same_as(hovered, box),
                             timeout=timeout)
        try:
            self.wait_for_frames(timeout=timeout, or_message=True)
        except AssertionError:
            if self.running():
                raise
        return pressed

    def drag(self, points, button=1, step=None):
        """Presses at the first point, moves through the others, releases at the last. Without a
        step (seconds at each point) it goes as slowly as the program needs: at each point it
        waits for frames drawn there, so a slow program sees every point; the pointer moves by a
        few pixels at each."""
        if step is None:
            self.move(*points[0])
            self.wait_for_frames()  # the press must find the pointer there
            self.button_down(button)
            try:
                for point in points:
                    self.move(*point)
                    self.wait_for_frames()
            finally:
                self.button_up(button)
            self.wait_for_frames()
            return
        args = ["mousemove", *self._root(*points[0]), "sleep", step, "mousedown", button, "sleep", step]
        for point in points[1:]:
            args += ["mousemove", *self._root(*point), "sleep", step]
        self.xdotool(*args, "mouseup", button)

    def button_down(self, button=1):
        """Presses a mouse button and keeps it down (across calls) until button_up."""
        self.xdotool("mousedown", button)
        self.held_buttons.add(button)

    def button_up(self, button=1):
        self.xdotool("mouseup", button)
        self.held_buttons.discard(button)

    def key_down(self, *keys):
        """Presses keys (X keysym names) and keeps them down (across calls) until key_up."""
        self.xdotool(*sum((["keydown", k] for k in keys), []))
        self.held_keys.extend(k for k in keys if k not in self.held_keys)

    def key_up(self, *keys):
        self.xdotool(*sum((["keyup", k] for k in keys), []))
        self.held_keys = [k for k in self.held_keys if k not in keys]

    def press(self, *keys, timeout=TIMEOUT):
        """Presses and releases each key in turn (X keysym names: Escape, F9, Return, a, ...), as
        slowly as the program needs: a key stays down until the program has drawn frames after it
        went down, and the next key waits for frames after the release. The program reads its keys
        once a frame, so a key that goes down and up between two frames is never seen."""
        for key in keys:
            self.key_down(key)
            try:
                self.wait_for_frames(timeout=timeout)
            finally:
                self.key_up(key)
            if len(keys) > 1:
                self.wait_for_frames(timeout=timeout)

    def wait_for_frames(self, count=2, timeout=TIMEOUT, or_message=False):
        """Returns once the program has scanned its input after this call: the pointer moves a few
        pixels and back, and each move must show on the screen. X delivers events in order, so the
        frame that shows the first move has the input given before it, and the next frame, which
        shows the move back, read the keys with it (a frame reads its keys before it draws the
        pointer). count=1 waits for the first only: enough for a screen that looks at a held key
        between frames. or_message: a message box the input opened ends the wait too, as the
        program draws no frames behind it."""
        x, y = self.pointer()
        if not (0 <= x < PICTURE_WIDTH and 0 <= y < PICTURE_HEIGHT):
            raise ValueError("the pointer (%d, %d) is off the picture: park it on the program first" % (x, y))
        # The pointer picture reaches 32 pixels around its tip.
        box = (max(0, x - 40), max(0, y - 40), min(PICTURE_WIDTH - 1, x + 44), min(PICTURE_HEIGHT - 1, y + 40))
        for target in ((x + 4 if x < PICTURE_WIDTH - 4 else x - 4, y), (x, y))[:count]:
            before = [self.screenshot()]
            self.move(*target)
            blocked = []
            polls = [0]

            def shown(picture):
                if or_message and self.message_box():
                    blocked.append(True)
                    return True
                return not picture.same_as(before[0], box)

            def frame(picture):
                if shown(picture):
                    return True
                # A motion the program never got (it went to another client, say), or one it took
                # in the same frame as the move before, shows nothing new: now and then the pointer
                # goes a pixel aside until a frame shows that, and back to the same spot.
                polls[0] += 1
                if polls[0] % 10 == 0:
                    self.move(target[0] + 1 if target[0] < PICTURE_WIDTH - 1 else target[0] - 1, target[1])
                    before[0] = self.wait_for_screen(shown, timeout, "a frame after a move aside")
                    self.move(*target)
                return False
            self.wait_for_screen(frame, timeout, "a frame after the input")
            if blocked:
                return

    def _fresh_frames(self, timeout):
        """wait_for_frames, where frames can be had: the pointer on the picture, no message box open,
        the program running."""
        try:
            x, y = self.pointer()
            if 0 <= x < PICTURE_WIDTH and 0 <= y < PICTURE_HEIGHT and not self.message_box():
                self.wait_for_frames(timeout=timeout, or_message=True)
        except AssertionError:
            if self.running():
                raise

    def pointer(self):
        """Where the pointer is, in program coordinates."""
        where = self.x.connection().screen().root.query_pointer()
        ox, oy = self._origin()
        return where.root_x - ox, where.root_y - oy

    def tap(self, *keys, hold=0.1, gap=0.1):
        """Presses and releases each key in turn for fixed times, whether the program sees it or not:
        for random input, where a key it misses is no failure. Tests use press()."""
        args = []
        for key in keys:
            args += ["keydown", key, "sleep", hold, "keyup", key, "sleep", gap]
        self.xdotool(*args)

    def hold_until(self, keys, condition, what, timeout=TIMEOUT):
        """Holds keys down until condition(picture) is true, then lets go; returns that picture."""
        keys = [keys] if isinstance(keys, str) else list(keys)
        self.key_down(*keys)
        try:
            return self.wait_for_screen(condition, timeout, what)
        finally:
            self.key_up(*keys)

    def hold(self, keys, seconds):
        """Holds keys down together for a while, then releases them; returns when they are up."""
        keys = [keys] if isinstance(keys, str) else list(keys)
        self.xdotool(*sum((["keydown", k] for k in keys), []), "sleep", seconds,
                     *sum((["keyup", k] for k in keys), []))

    def hold_in_background(self, keys, seconds):
        """Holds keys for a while without waiting; returns the process, which ends when they are up."""
        keys = [keys] if isinstance(keys, str) else list(keys)
        args = sum((["keydown", k] for k in keys), []) + ["sleep", str(seconds)] + sum((["keyup", k] for k in keys), [])
        proc = self.x.spawn("xdotool", *args)
        self.holds.append(proc)
        return proc

    def release_holds(self):
        """Lets go of every key and button still held, the ones held from the start among them."""
        for hold in self.holds:
            hold.wait(TIMEOUT)
        self.holds = []
        if self.held_keys:
            self.key_up(*self.held_keys)
        for button in list(self.held_buttons):
            self.button_up(button)

    def type_text(self, text, delay=0.1):
        """Types text one key at a time, slowly enough for one key per frame."""
        self.x.xdotool("type", "--delay", int(delay * 1000), "--", text)


def _picture_window(window):
    """The 640x480 window Allegro draws in: the window itself or one of its children."""
    if (window.width, window.height) == (PICTURE_WIDTH, PICTURE_HEIGHT) and not window.children:
        return window
    for child in window.children:
        if (child.width, child.height) == (PICTURE_WIDTH, PICTURE_HEIGHT):
            return child
    if (window.width, window.height) == (PICTURE_WIDTH, PICTURE_HEIGHT):
        return window
    return None


def _descendants(pid):
    parents = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat, "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        parents.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    found, queue = [], [pid]
    while queue:
        for child in parents.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def _cmdline(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return [a.decode("latin-1") for a in f.read().split(b"\0")[:-1]]
    except OSError:
        return None


def grab(display):
    """The whole root window of an X display as a Picture in root coordinates."""
    return Picture(ImageGrab.grab(xdisplay=display).convert("RGB"))


class Picture:
    """An RGB picture with a movable origin: pixel(x, y) reads the root pixel at origin + (x, y).
    Boxes are in the program's coordinates, both corners inclusive."""

    def __init__(self, image, origin=(0, 0)):
        self.image, self.origin = image, origin

    @classmethod
    def open(cls, path):
        """A picture file (PNG, BMP, ...) as a Picture."""
        with Image.open(path) as image:
            return cls(image.convert("RGB"))

    @property
    def root_width(self):
        return self.image.width

    @property
    def root_height(self):
        return self.image.height

    def moved(self, origin):
        return Picture(self.image, origin)

    def pixel(self, x, y):
        """(r, g, b) at (x, y) of the program's picture."""
        rx, ry = x + self.origin[0], y + self.origin[1]
        if not (0 <= rx < self.root_width and 0 <= ry < self.root_height):
            raise IndexError("(%d, %d) is off the screen" % (x, y))
        return self.image.getpixel((rx, ry))

    def box(self, box=None):
        """The box, or the whole program picture (all of a smaller picture, such as a crop)."""
        ox, oy = self.origin
        return box or (0, 0, min(PICTURE_WIDTH, self.root_width - ox) - 1,
                       min(PICTURE_HEIGHT, self.root_height - oy) - 1)

    def region(self, box=None):
        """The box (the whole program picture by default) as a Pillow image of its own."""
        left, top, right, bottom = self.box(box)
        ox, oy = self.origin
        if not (0 <= left + ox and right + ox < self.root_width and 0 <= top + oy and bottom + oy < self.root_height):
            raise IndexError("%r is off the screen" % (box,))
        return self.image.crop((left + ox, top + oy, right + ox + 1, bottom + oy + 1))

    def pixels(self, box=None):
        """((x, y), (r, g, b)) for every pixel of the box, row by row."""
        left, top, right, bottom = self.box(box)
        width = right - left + 1
        for i, rgb in enumerate(self.region(box).getdata()):
            yield (left + i % width, top + i // width), rgb

    def colours(self, box=None):
        """A Counter of the colours inside the box."""
        region = self.region(box)
        return collections.Counter({rgb: n for n, rgb in region.getcolors(region.width * region.height)})

    def mean(self, box=None):
        """The mean (r, g, b) inside the box."""
        return tuple(ImageStat.Stat(self.region(box)).mean)

    def uniform(self, box=None):
        """True when every pixel of the box has the same colour."""
        return all(low == high for low, high in self.region(box).getextrema())

    def off_by(self, other, tolerance=0, box=None):
        """A one-band mask of the box: 255 where a channel of the two pictures differs by more than tolerance."""
        channels = ImageChops.difference(self.region(box), other.region(box)).split()
        mask = functools.reduce(ImageChops.lighter, channels)
        return mask.point(lambda v: 255 if v > tolerance else 0)

    def differences(self, other, box=None, tolerance=0):
        """The points of the box where the two pictures differ (by more than tolerance in a channel)."""
        mask = self.off_by(other, tolerance, box)
        if mask.getbbox() is None:
            return []
        left, top, _, _ = self.box(box)
        return [(left + i % mask.width, top + i // mask.width) for i, v in enumerate(mask.getdata()) if v]

    def same_as(self, other, box=None):
        return ImageChops.difference(self.region(box), other.region(box)).getbbox() is None

    def crop(self, box=None):
        """The box as a new Picture of its own size."""
        return Picture(self.region(box))

    def save(self, path, box=None, **options):
        """Writes the box (the whole program picture by default, as far as it is on the screen) as
        PNG for a human to look at; options go to Pillow."""
        self.region(self._clipped(self.box(box))).save(path, "PNG", **options)
        return path

    def _clipped(self, box):
        left, top, right, bottom = box
        ox, oy = self.origin
        return (max(left, -ox), max(top, -oy),
                min(right, self.root_width - 1 - ox), min(bottom, self.root_height - 1 - oy))


def font_sheet(font):
    """A shipped font sheet as the program lays text out with it (tools/font_sheets.py): advances,
    text_width(text) and layout(x, y, text), the pixels of a line of text."""
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    try:
        import font_sheets
    finally:
        sys.path.pop(0)
    return font_sheets.Sheet(font, os.path.join(ROOT, "system", "images", "fonts"))


@functools.lru_cache(maxsize=None)
def solid_jpeg(width, height, rgb):
    """A baseline JPEG of one flat colour, for a background whose every pixel a test knows (to within
    a step or two of rounding: compare with near())."""
    out = io.BytesIO()
    Image.new("RGB", (width, height), tuple(rgb)).save(out, "JPEG", quality=100, subsampling=0)
    return out.getvalue()


def flat_backgrounds(title=TITLE_BACKGROUND, language=None):
    """Data files that give the title menu (and the language screen, given a colour) a flat background."""
    files = {"system/images/bg/title_01.jpg": solid_jpeg(PICTURE_WIDTH, PICTURE_HEIGHT, title)}
    if language:
        files["system/images/bg/generic_01.jpg"] = solid_jpeg(PICTURE_WIDTH, PICTURE_HEIGHT, language)
    return files


class ProgramTestCase(unittest.TestCase):
    """A TestCase whose start() gives a running Program; everything is stopped after the test."""

    def start(self, settings=settings_ini(), remove=(), files=None, screen=(640, 480), hold_keys=(), env=None,
              wrapper=()):
        """Makes the data tree, starts Xvfb with a root of the given size, and starts the program.
        Each call is a fresh run; program.shutdown() ends one early, the test's clean-up ends the rest.

        settings: text of data/settings.ini, or None for no file. remove: paths (relative to the
        working directory) to delete from the tree. files: {path: bytes or Latin-1 text} to add
        or replace. hold_keys: keysyms held down from before the start until release_holds().
        env: variables added to the program's environment (fault_env() for injected failures).
        wrapper: a command the program runs under, such as valgrind and its options.
        """
        tree = DataTree(settings, remove, files)
        try:
            xserver = XServer(*screen)
        except BaseException:
            tree.cleanup()
            raise
        self.runs = getattr(self, "runs", 0) + 1
        name = self.id() if self.runs == 1 else "%s.%d" % (self.id(), self.runs)
        program = Program(xserver, tree, name, hold_keys, owns=True, env=env, wrapper=wrapper)
        self.addCleanup(program.shutdown)
        return program

    def assert_message_and_exit(self, program, text, status=255, why=None):
        """The run shows a message box with this text and, once it is dismissed, ends with this status."""
        shown, code = program.read_message_and_exit()
        self.assertEqual(shown, text)
        self.assertEqual(code, status, why)


def main():
    """unittest.main, with SIGTERM turned into a normal exit so the clean-ups run."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    unittest.main()
