"""test_run_script.py -- scripts/run.sh on a fresh copy of the repository, on a machine with no display.

The script is run as a newcomer runs it: it must speak at once, show the build's progress,
build the program alone, start it on a virtual display and print commands that work when
pasted into a shell exactly as printed.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SCALE = float(os.environ.get("QB_E2E_TIMEOUT_SCALE", "1"))
FIRST_OUTPUT = 5.0 * SCALE  # everything is installed, so the script has nothing to wait for
BUILD = 540.0 * SCALE       # a build of the program from nothing on a busy two-core machine
PROGRESS = re.compile(r"^\[ *\d+%\] ")
COMMAND = re.compile(r"(DISPLAY=:\d+ .*)$")
# The printed commands, by the words that introduce them.
PICTURE = "take a picture of it"
ENGLISH = "choose English"
EDITOR = "open the map editor"
ESCAPE = "press Esc (held a moment, as the language screen needs)"
LEAVE_EDITOR = "leave the editor (from its Esc menu)"
QUIT = "quit from the title"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


class RunScript:
    """scripts/run.sh of a repository copy, started without DISPLAY; its output is read line by line."""

    def __init__(self, repository):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(["scripts/run.sh"], cwd=repository, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.lines = []  # (seconds since the start, text)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.append((time.monotonic() - self.started, raw.decode("latin-1").rstrip("\n")))

    def text(self):
        return [line for _, line in self.lines]

    def wait_for_line(self, pattern, timeout):
        def seen():
            for line in self.text():
                if re.search(pattern, line):
                    return line
            if self.proc.poll() is not None and not self.reader.is_alive():
                raise AssertionError("run.sh ended with %d before printing %r:\n%s"
                                     % (self.proc.returncode, pattern, "\n".join(self.text())))
            return None
        return harness.wait_until(seen, timeout, "run.sh to print %r" % pattern)

    def commands(self):
        """The printed commands, by the words that introduce them (or the line above, when alone)."""
        found, caption = {}, ""
        for line in self.text():
            match = COMMAND.search(line)
            before = line[:match.start()].strip() if match else line.strip()
            if match:
                found[(before or caption).rstrip(":")] = match.group(1)
            caption = before
        return found

    def display(self):
        return re.search(r"virtual display (:\d+)", self.wait_for_line(r"virtual display :\d+", 1)).group(1)

    def screen(self):
        return harness.grab(self.display())

    def wait_for_still_screen(self, unlike=None):
        """The screen once two pictures in a row agree (and differ from unlike, when given)."""
        last = [None]

        def settled():
            picture = self.screen()
            ready = last[0] is not None and picture.same_as(last[0]) and not (unlike and picture.same_as(unlike))
            last[0] = picture
            return picture if ready else None
        return harness.wait_until(settled, harness.TIMEOUT, "the screen to settle")

    def wait_exit(self):
        status = self.proc.wait(harness.TIMEOUT)
        self.reader.join(harness.TIMEOUT)
        return status

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)  # run.sh stops the program and its Xvfb
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self.proc.stdout.close()


class RunScriptTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qb-run-")
        cls.repository = os.path.join(cls.scratch, "quillbrook")
        shutil.copytree(harness.ROOT, cls.repository, symlinks=True,
                        ignore=shutil.ignore_patterns("build*", ".git", "__pycache__", "*.pyc"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def start(self):
        script = RunScript(self.repository)
        self.addCleanup(script.stop)
        self.addCleanup(lambda: self.keep_output(script))
        script.wait_for_line(".", FIRST_OUTPUT)
        self.assertLess(script.lines[0][0], FIRST_OUTPUT, "the first words come at once")
        script.wait_for_line(r"runs on the virtual display :\d+", BUILD)
        return script

    def keep_output(self, script):
        folder = os.path.join(harness.ARTIFACTS, self.id())
        os.makedirs(folder, exist_ok=True)
        self.runs = getattr(self, "runs", 0) + 1
        with open(os.path.join(folder, "run.sh.%d.log" % self.runs), "w", encoding="latin-1") as out:
            out.write("\n".join("%6.1f %s" % entry for entry in script.lines) + "\n")

    def run_printed(self, command):
        """Runs a printed command in a shell, as a user pastes it, from a scratch folder."""
        result = subprocess.run(["bash", "-c", command], cwd=self.scratch, capture_output=True, text=True,
                                timeout=harness.TIMEOUT)
        self.assertEqual(result.returncode, 0, "%s: %s" % (command, result.stderr))

    def assert_ends_with_status_0(self, script):
        self.assertEqual(script.wait_exit(), 0)
        self.assertEqual(script.text()[-1], "Quillbrook ended with exit status 0.")
        self.assertEqual([l for l in script.text() if l.startswith("ALSA lib")], [],
                         "the sound library stays quiet on a machine without a sound card")

    def test_builds_the_program_alone_talking_and_every_printed_command_works(self):
        # The first start builds from nothing.
        script = self.start()
        output = script.text()
        progress = [l for l in output if PROGRESS.match(l)]
        self.assertTrue(any("Building CXX object" in l for l in progress),
                        "CMake's progress is shown:\n%s" % "\n".join(output))
        self.assertIn("[100%] Built target quillbrook", progress)
        self.assertEqual([l for l in output if re.search(r"unit_tests|frame_bench|gtest", l)], [],
                         "tests and benchmark are left to scripts/test.sh")
        self.assertTrue(os.access(os.path.join(self.repository, "build", "quillbrook"), os.X_OK))
        self.assertFalse(os.path.exists(os.path.join(self.repository, "build", "tests", "unit_tests")))

        commands = script.commands()
        self.assertEqual(sorted(commands), sorted([PICTURE, ENGLISH, EDITOR, ESCAPE, LEAVE_EDITOR, QUIT]))
        screen = script.wait_for_still_screen()
        self.run_printed(commands[PICTURE])
        self.assertEqual(png_size(os.path.join(self.scratch, "quillbrook.png")), (640, 480))
        # Each command changes the screen: language screen, title, editor, editor menu, title.
        for step in (ENGLISH, EDITOR, ESCAPE, LEAVE_EDITOR):
            self.run_printed(commands[step])
            screen = script.wait_for_still_screen(unlike=screen)
        self.run_printed(commands[QUIT])
        self.assert_ends_with_status_0(script)

        # A later start compiles nothing, and the printed Esc leaves the language screen.
        script = self.start()
        self.assertEqual([l for l in script.text() if "Building" in l and PROGRESS.match(l)], [])
        commands = script.commands()
        language = script.wait_for_still_screen()
        self.run_printed(commands[ESCAPE])
        script.wait_for_still_screen(unlike=language)
        self.run_printed(commands[QUIT])
        self.assert_ends_with_status_0(script)


if __name__ == "__main__":
    harness.main()
