"""test_install.py -- the installed copy (cmake --install) starts through its launcher from any folder.

The build is installed under a scratch DESTDIR with the Debian package's prefix, /usr. The
installed copy is started from an empty folder, as a terminal user types it and as the
applications menu runs its desktop entry, and must show the same title menu as the build
does in its own data tree.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

PREFIX = "/usr"
PARK = (600, 40)  # the pointer rests here, clear of every button, while pictures are taken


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


class InstallTest(harness.ProgramTestCase):

    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.mkdtemp(prefix="qb-install-")
        build = os.environ.get("QB_BUILD_DIR") or os.path.dirname(harness.program_path())
        result = subprocess.run(["cmake", "--install", build, "--prefix", PREFIX],
                                env=dict(os.environ, DESTDIR=cls.stage), capture_output=True, text=True)
        if result.returncode != 0:
            shutil.rmtree(cls.stage, ignore_errors=True)
            raise AssertionError("cmake --install failed:\n%s%s" % (result.stdout, result.stderr))
        cls.root = cls.stage + PREFIX

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.stage, ignore_errors=True)

    def installed(self, relative):
        return os.path.join(self.root, relative)

    def title_menu(self, app, label):
        app.move(*PARK)
        picture = app.wait_until_still()
        app.save(picture, label)
        return picture

    def start_installed(self, command, cwd):
        """Starts an installed command line from cwd, with the installed bin/ first on PATH."""
        tree = harness.DataTree()  # holds the run's log only; the program must not look there
        try:
            xserver = harness.XServer()
        except BaseException:
            tree.cleanup()
            raise
        app = harness.Program(xserver, tree, self.id(), owns=True, command=command, cwd=cwd,
                              env={"PATH": self.installed("bin") + os.pathsep + os.environ["PATH"]})
        self.addCleanup(app.shutdown)
        return app

    def test_desktop_entry_names_the_launcher_and_an_installed_icon(self):
        entry = desktop_entry(self.installed("share/applications/quillbrook.desktop"))
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(shlex.split(entry["Exec"])[0], "quillbrook")
        self.assertTrue(os.access(self.installed("bin/quillbrook"), os.X_OK))
        for size in (16, 32, 48, 64, 128, 256):
            with self.subTest(size=size):
                icon = self.installed("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, entry["Icon"]))
                with open(icon, "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")),
                                 (size, size))

    def test_installed_copy_shows_the_title_menu_from_another_folder(self):
        reference_run = self.start(settings=harness.settings_ini(language="EN"))
        reference_run.wait_for_window()
        reference = self.title_menu(reference_run, "reference-title")
        reference_run.shutdown()

        entry = desktop_entry(self.installed("share/applications/quillbrook.desktop"))
        elsewhere = tempfile.mkdtemp(prefix="qb-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        cases = {"typed in a terminal": ["quillbrook"], "from the applications menu": shlex.split(entry["Exec"])}
        for case, command in cases.items():
            with self.subTest(case):
                app = self.start_installed(command, elsewhere)
                app.wait_for_window()
                # The installed settings ask for a language first.
                language = app.wait_until_still()
                app.click_button(harness.LANGUAGE_BUTTONS["EN"])
                app.wait_for_screen(lambda p: not p.same_as(language), what="the title menu")
                title = self.title_menu(app, "installed-title")
                self.assertEqual(title.differences(reference)[:10], [], "the installed copy shows the same title menu")
                self.assertEqual(os.listdir(elsewhere), [], "nothing is written to the working folder")
                app.click_button(harness.TITLE_BUTTONS["quit"])
                self.assertEqual(app.wait_exit(), 0)
                self.assertNotIn("ALSA lib", app.output())
                app.shutdown()


if __name__ == "__main__":
    harness.main()
