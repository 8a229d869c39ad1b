"""play_installed_package.py -- a user's first two starts of the installed Debian package.

packaging/check_installed_package.sh runs this as a user who is not root, on a fresh machine
where the package has just been installed. It starts `quillbrook` (found on PATH, as a terminal
user types it) from a folder of the user's own, on a private Xvfb:

1. The first start shows the language screen; a click on English gives the title menu; Quit
   ends the program with status 0. The user's tree has been made: their own copy of the
   shipped settings, and system/ linked to the installed data.
2. The user writes `Language EN` into their settings; the next start goes straight to the
   title menu; Quit ends it with status 0, and the settings are as the user left them.

Screens are recognised by the README's pictures of them (docs/language.png, docs/title.png,
taken with the pointer where this script puts it): nearly every pixel must agree.

    python3 play_installed_package.py DOCS_FOLDER [ROOT]

ROOT (default /) is where the package's files are, for a trial on an unpacked package.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

DESKTOP_ENTRY = "usr/share/applications/io.github.quillbrook.quillbrook.desktop"
SHARED = "usr/share/games/quillbrook"
LANGUAGE_POINTER = (250, 200)  # where the pointer rests in docs/language.png
TITLE_POINTER = harness.centre(harness.TitleMenu.BUTTONS["editor"])  # and in docs/title.png
AGREEMENT = 0.95  # the share of pixels within TOLERANCE of the README's picture
TOLERANCE = 16


def say(text):
    print("play_installed_package: " + text, flush=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_screen(app, pointer, reference_path, what):
    app.move(*pointer)
    picture = app.wait_until_still()
    reference = harness.Picture.open(reference_path)
    far = picture.off_by(reference, TOLERANCE).histogram()[255]
    share = 1.0 - far / float(harness.PICTURE_WIDTH * harness.PICTURE_HEIGHT)
    saved = app.save(picture, what.replace(" ", "_"))
    if share < AGREEMENT:
        raise AssertionError("%s: only %.1f%% of the screen agrees with %s (the screen: %s)"
                             % (what, 100 * share, reference_path, saved))
    say("%s: %.1f%% of the screen agrees with %s" % (what, 100 * share, os.path.basename(reference_path)))
    return picture


def desktop_entry(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                keys.setdefault(key, value)
    return keys


def start(name, folder):
    log = harness.DataTree()  # holds the run's log only
    try:
        xserver = harness.XServer()
    except BaseException:
        log.cleanup()
        raise
    return harness.Program(xserver, log, name, owns=True, command=["quillbrook"], cwd=folder)


def quit_from_title(app):
    app.click_button(harness.TitleMenu.BUTTONS["quit"])
    status = app.wait_exit()
    if status != 0:
        raise AssertionError("the program ended with status %d:\n%s" % (status, app.output()))


def main(docs, root="/"):
    if os.geteuid() == 0:
        raise SystemExit("play_installed_package: run this as a user who is not root")
    launcher = shutil.which("quillbrook")
    say("quillbrook on PATH is %s" % launcher)
    shared = os.path.join(root, SHARED)
    home = os.environ["HOME"]
    tree = os.path.join(os.environ.get("XDG_DATA_HOME") or os.path.join(home, ".local", "share"), "quillbrook")
    settings = os.path.join(tree, "data", "settings.ini")
    if os.path.lexists(tree):
        raise AssertionError("%s is there before the first start" % tree)
    folder = os.path.join(home, "somewhere else")
    os.makedirs(folder, exist_ok=True)
    window_class = desktop_entry(os.path.join(root, DESKTOP_ENTRY))["StartupWMClass"]

    app = start("first-start", folder)
    try:
        state = app.wait_for_window()
        if state.window.class_name != window_class:
            raise AssertionError("the window's class is %r, the desktop entry's StartupWMClass %r"
                                 % (state.window.class_name, window_class))
        language = check_screen(app, LANGUAGE_POINTER, os.path.join(docs, "language.png"), "the language screen")
        app.click_button(harness.LanguageScreen.BUTTONS["EN"])
        app.wait_for_screen(lambda p: not p.same_as(language), what="the title menu")
        check_screen(app, TITLE_POINTER, os.path.join(docs, "title.png"), "the title menu after English")
        quit_from_title(app)
    finally:
        app.shutdown()
    if read(settings) != read(os.path.join(shared, "data", "settings.ini")):
        raise AssertionError("%s is not a copy of the shipped settings" % settings)
    if os.readlink(os.path.join(tree, "system")) != os.path.join(shared, "system"):
        raise AssertionError("%s/system does not point at %s/system" % (tree, shared))
    if os.listdir(folder):
        raise AssertionError("the program wrote into the folder it was started from: %s" % os.listdir(folder))
    say("the first start made %s with the shipped settings" % tree)

    lines = read(settings).decode("latin-1").splitlines()
    edited = "".join(("Language EN" if line.split()[:1] == ["Language"] else line) + "\n" for line in lines)
    with open(settings, "w", encoding="latin-1") as f:
        f.write(edited)
    say("wrote Language EN into %s" % settings)

    app = start("second-start", folder)
    try:
        app.wait_for_window()
        check_screen(app, TITLE_POINTER, os.path.join(docs, "title.png"), "the title menu at once")
        quit_from_title(app)
    finally:
        app.shutdown()
    if read(settings).decode("latin-1") != edited:
        raise AssertionError("%s changed on the second start" % settings)
    say("the second start went straight to the title menu and kept the settings")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
