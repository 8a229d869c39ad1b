"""test_install.py -- the installed copy (cmake --install) and its launcher.

The build is installed under a scratch DESTDIR with the prefix /usr. The installed copy is
started from an empty folder, as a terminal user types it and as the applications menu runs
its desktop entry, and must show the same title menu as the build does in its own data tree.
The launcher runs the program in the user's own tree under $XDG_DATA_HOME/quillbrook: its
first start makes the tree, later starts keep what the user changed, and a home it cannot
write to gets a message and nothing half-made. Those cases run the launcher with a stand-in
for the program that reports where it was started, so they need no display.
"""

import os
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

PREFIX = "/usr"
DESKTOP_ENTRY = "share/applications/io.github.quillbrook.quillbrook.desktop"
SHIPPED_SETTINGS = "share/quillbrook/data/settings.ini"
PARK = (600, 40)  # the pointer rests here, clear of every button, while pictures are taken
NOBODY = 65534

# Reports the folder it runs in and its arguments, one a line, in place of the program.
STAND_IN = """#!/bin/sh
pwd
for word in "$@"; do echo "$word"; done
"""

stage = None  # the scratch DESTDIR; the installed prefix is stage + PREFIX


def setUpModule():
    global stage
    stage = tempfile.mkdtemp(prefix="qb-install-")
    build = os.environ.get("QB_BUILD_DIR") or os.path.dirname(harness.program_path())
    result = subprocess.run(["cmake", "--install", build, "--prefix", PREFIX],
                            env=dict(os.environ, DESTDIR=stage), capture_output=True, text=True)
    if result.returncode != 0:
        shutil.rmtree(stage, ignore_errors=True)
        raise AssertionError("cmake --install failed:\n%s%s" % (result.stdout, result.stderr))


def tearDownModule():
    shutil.rmtree(stage, ignore_errors=True)


def installed(relative):
    return os.path.join(stage + PREFIX, relative)


def desktop_entry(path):
    """The [Desktop Entry] keys of a .desktop file."""
    keys, section = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif "=" in line and section == "[Desktop Entry]":
                key, value = line.split("=", 1)
                keys[key] = value
    return keys


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def snapshot(folder):
    """Every path below folder with what it is: file content, link target, or a folder."""
    found = {}
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            if os.path.islink(path):
                found[path] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                found[path] = ("folder",)
            else:
                found[path] = ("file", read(path))
    return found


class InstallTest(harness.ProgramTestCase):

    def title_menu(self, app, label):
        app.move(*PARK)
        picture = app.wait_until_still()
        app.save(picture, label)
        return picture

    def start_installed(self, command, cwd, data_home):
        """Starts an installed command line from cwd, with the installed bin/ first on PATH."""
        tree = harness.DataTree()  # holds the run's log only; the program must not look there
        try:
            xserver = harness.XServer()
        except BaseException:
            tree.cleanup()
            raise
        app = harness.Program(xserver, tree, self.id(), owns=True, command=command, cwd=cwd,
                              env={"PATH": installed("bin") + os.pathsep + os.environ["PATH"],
                                   "XDG_DATA_HOME": data_home})
        self.addCleanup(app.shutdown)
        return app

    def test_desktop_entry_names_the_launcher_and_an_installed_icon(self):
        entry = desktop_entry(installed(DESKTOP_ENTRY))
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(shlex.split(entry["Exec"])[0], "quillbrook")
        self.assertTrue(os.access(installed("bin/quillbrook"), os.X_OK))
        for size in (16, 32, 48, 64, 128, 256):
            with self.subTest(size=size):
                icon = installed("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, entry["Icon"]))
                head = read(icon)[:24]
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")),
                                 (size, size))

    def test_installed_copy_shows_the_title_menu_from_another_folder(self):
        reference_run = self.start(settings=harness.settings_ini(language="EN"))
        reference_run.wait_for_window()
        reference = self.title_menu(reference_run, "reference-title")
        reference_run.shutdown()

        entry = desktop_entry(installed(DESKTOP_ENTRY))
        elsewhere = tempfile.mkdtemp(prefix="qb-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        cases = {"typed in a terminal": ["quillbrook"], "from the applications menu": shlex.split(entry["Exec"])}
        for case, command in cases.items():
            with self.subTest(case):
                data_home = tempfile.mkdtemp(prefix="qb-data-home-")
                self.addCleanup(shutil.rmtree, data_home, True)
                app = self.start_installed(command, elsewhere, data_home)
                state = app.wait_for_window()
                self.assertEqual(state.window.class_name, entry["StartupWMClass"],
                                 "the menu entry knows the program's window by its class")
                # The shipped settings ask for a language first.
                language = app.wait_until_still()
                app.click_button(harness.LanguageScreen.BUTTONS["EN"])
                app.wait_for_screen(lambda p: not p.same_as(language), what="the title menu")
                title = self.title_menu(app, "installed-title")
                self.assertEqual(title.differences(reference)[:10], [], "the installed copy shows the same title menu")
                self.assertEqual(os.listdir(elsewhere), [], "nothing is written to the working folder")
                app.click_button(harness.TitleMenu.BUTTONS["quit"])
                self.assertEqual(app.wait_exit(), 0)
                self.assertNotIn("ALSA lib", app.output())
                app.shutdown()

    def test_a_language_set_in_the_users_settings_skips_the_language_screen(self):
        reference_run = self.start(settings=harness.settings_ini(language="DU"))
        reference_run.wait_for_window()
        reference = self.title_menu(reference_run, "reference-title")
        reference_run.shutdown()

        elsewhere = tempfile.mkdtemp(prefix="qb-elsewhere-")
        data_home = tempfile.mkdtemp(prefix="qb-data-home-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        self.addCleanup(shutil.rmtree, data_home, True)
        settings = os.path.join(data_home, "quillbrook", "data", "settings.ini")
        app = self.start_installed(["quillbrook"], elsewhere, data_home)
        app.wait_for_window()  # the language screen: the first start has made the user's settings
        app.shutdown()
        edited = read(settings).replace(b"Language XX", b"Language DU")
        self.assertIn(b"Language DU", edited)
        write(settings, edited)

        app = self.start_installed(["quillbrook"], elsewhere, data_home)
        app.wait_for_window()
        title = self.title_menu(app, "installed-title")
        self.assertEqual(title.differences(reference)[:10], [], "straight to the Dutch title menu")
        app.click_button(harness.TitleMenu.BUTTONS["quit"])
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(read(settings), edited)


class LauncherTest(unittest.TestCase):
    """The installed launcher with a stand-in for the program, in a scratch home."""

    @classmethod
    def setUpClass(cls):
        # A copy of the installed tree, readable by anyone, so a case can run as another user.
        cls.scratch = tempfile.mkdtemp(prefix="qb-launcher-")
        os.chmod(cls.scratch, 0o755)
        cls.prefix = os.path.join(cls.scratch, "usr")
        shutil.copytree(stage + PREFIX, cls.prefix, symlinks=True)
        write(os.path.join(cls.prefix, "libexec/quillbrook/quillbrook"), STAND_IN.encode())
        os.chmod(os.path.join(cls.prefix, "libexec/quillbrook/quillbrook"), 0o755)
        cls.shared = os.path.join(cls.prefix, "share/quillbrook")
        cls.shipped = read(installed(SHIPPED_SETTINGS))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def make_home(self):
        home = tempfile.mkdtemp(prefix="home-", dir=self.scratch)
        self.addCleanup(self.remove_home, home)
        return home

    @staticmethod
    def remove_home(home):
        for parent, folders, _ in os.walk(home):
            for name in folders:
                path = os.path.join(parent, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        os.chmod(home, 0o755)
        shutil.rmtree(home, ignore_errors=True)

    def launch(self, home, data_home=None, user=None, args=()):
        """Runs the launcher from an empty folder; returns the finished process."""
        env = {"PATH": os.environ["PATH"], "HOME": home}
        if data_home is not None:
            env["XDG_DATA_HOME"] = data_home
        command = [os.path.join(self.prefix, "bin/quillbrook"), *args]
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups", *command]
        elsewhere = tempfile.mkdtemp(prefix="elsewhere-", dir=self.scratch)
        os.chmod(elsewhere, 0o755)
        self.addCleanup(shutil.rmtree, elsewhere, True)
        return subprocess.run(command, cwd=elsewhere, env=env, capture_output=True, text=True, timeout=60)

    def assert_ran_in(self, result, tree, args=()):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [tree, *args], "the program runs in the user's tree")

    def assert_complete(self, tree, settings):
        self.assertEqual(os.readlink(os.path.join(tree, "system")), os.path.join(self.shared, "system"))
        self.assertEqual(read(os.path.join(tree, "data/settings.ini")), settings)

    def test_first_start_makes_the_users_tree(self):
        cases = {  # XDG_DATA_HOME (None: unset; "{home}" stands for the home folder) -> where the tree goes
            "XDG_DATA_HOME unset": (None, "{home}/.local/share/quillbrook"),
            "XDG_DATA_HOME set": ("{home}/elsewhere/data", "{home}/elsewhere/data/quillbrook"),
            "XDG_DATA_HOME with a trailing slash": ("{home}/data/", "{home}/data/quillbrook"),
            "XDG_DATA_HOME relative, so ignored": ("data", "{home}/.local/share/quillbrook"),
            "XDG_DATA_HOME empty, so ignored": ("", "{home}/.local/share/quillbrook"),
        }
        for case, (data_home, where) in cases.items():
            with self.subTest(case):
                home = self.make_home()
                tree = where.format(home=home)
                result = self.launch(home, data_home and data_home.format(home=home),
                                     args=["--one", "two words"])
                self.assert_ran_in(result, tree, ["--one", "two words"])
                self.assertEqual(result.stderr, "")
                self.assert_complete(tree, self.shipped)
                mode = os.stat(os.path.join(tree, "data/settings.ini")).st_mode
                self.assertTrue(mode & stat.S_IWUSR, "the user may change the settings")
                self.assertEqual(sorted(os.listdir(os.path.dirname(tree))), ["quillbrook"], "nothing else is left")
                self.assertEqual(sorted(os.listdir(tree)), ["data", "system"])

    def test_later_starts_keep_what_the_user_has(self):
        edited = b"WindowedMode OFF\nLanguage SW\n"
        cases = {  # what the tree holds before the start -> the settings and the system/ link after it
            "edited settings": ({"data/settings.ini": edited}, edited, "shared"),
            "settings removed": ({"data/settings.ini": None}, self.shipped, "shared"),
            "data folder removed": ({"data": None}, self.shipped, "shared"),
            "system/ linked to data no longer there": ({"system": "/nowhere/system"}, self.shipped, "shared"),
            "system/ a folder of the user's own": ({"system": "folder"}, self.shipped, "folder"),
        }
        for case, (changes, settings, system) in cases.items():
            with self.subTest(case):
                home = self.make_home()
                tree = os.path.join(home, ".local/share/quillbrook")
                self.assert_ran_in(self.launch(home), tree)
                for relative, change in changes.items():
                    path = os.path.join(tree, relative)
                    if os.path.isdir(path) and not os.path.islink(path):
                        shutil.rmtree(path)
                    else:
                        os.remove(path)
                    if change == "folder":
                        os.mkdir(path)
                    elif isinstance(change, bytes):
                        write(path, change)
                    elif change is not None:
                        os.symlink(change, path)
                self.assert_ran_in(self.launch(home), tree)
                self.assertEqual(read(os.path.join(tree, "data/settings.ini")), settings)
                link = os.path.join(tree, "system")
                if system == "folder":
                    self.assertTrue(os.path.isdir(link) and not os.path.islink(link))
                else:
                    self.assertEqual(os.readlink(link), os.path.join(self.shared, "system"))

    def test_a_tree_that_cannot_be_made_gets_a_message_and_nothing_half_made(self):
        # Each spoils a fresh home and returns what puts the installation right again, if anything.
        def read_only_home(home):
            os.chmod(home, 0o555)

        def file_in_place_of_local(home):
            write(os.path.join(home, ".local"), b"not a folder")

        def file_in_place_of_tree(home):
            write(os.path.join(home, ".local/share/quillbrook"), b"not a folder")

        def link_to_nowhere_in_place_of_tree(home):
            os.makedirs(os.path.join(home, ".local/share"))
            os.symlink("/nowhere/quillbrook", os.path.join(home, ".local/share/quillbrook"))

        def shipped_settings_missing(home):
            # Fails after the new tree has been begun, so what was begun must go again.
            shipped = os.path.join(self.shared, "data/settings.ini")
            os.rename(shipped, shipped + ".away")
            return lambda: os.rename(shipped + ".away", shipped)

        # A read-only folder holds back root too, so that case runs as nobody when the tests run as root.
        as_nobody = NOBODY if os.geteuid() == 0 else None
        cases = {
            "home folder read-only": (read_only_home, as_nobody),
            "a file where ~/.local should be": (file_in_place_of_local, None),
            "a file where the tree should be": (file_in_place_of_tree, None),
            "a link to nowhere where the tree should be": (link_to_nowhere_in_place_of_tree, None),
            "the shipped settings missing": (shipped_settings_missing, None),
        }
        for case, (spoil, user) in cases.items():
            with self.subTest(case):
                home = self.make_home()
                if user is not None:
                    os.chown(home, user, user)
                undo = spoil(home)
                before = snapshot(home)
                try:
                    result = self.launch(home, user=user)
                finally:
                    if undo:
                        undo()
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "", "the program is not started")
                self.assertIn("quillbrook: ", result.stderr)
                self.assertIn(os.path.join(home, ".local/share/quillbrook"), result.stderr,
                              "the message names the folder")
                self.assertEqual(snapshot(home), before, "nothing is made or changed")


if __name__ == "__main__":
    harness.main()
