"""smoke.py -- the Windows zip's program under Wine, step for step beside the Linux build.

Both programs start on a first run (no language chosen) on X servers of their own: the Linux
build in a scratch tree, quillbrook.exe unzipped from dist/ in a Wine virtual desktop of
1024x768 with a fresh WINEPREFIX under build-windows/. Each step is done to both; once both screens are still,
the 640x480 picture inside the Wine desktop must equal the Linux one. The steps: English on
the language screen, the editor, a few painted cells, the editor menu (Escape), the help
guide, back to the menu and the title, Quit. Wine's own exit status must then be 0.

    tests/windows/smoke.py [--zip dist/quillbrook-0.3.1-win64.zip] [--program build/quillbrook]
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import harness  # noqa: E402

WINE_DESKTOP = (1024, 768)
EDITOR, MENU = harness.Editor, harness.EditorMenu
PAINTED = [(3, 4), (4, 4), (5, 5)]
# Wine takes its time over a first start: a fresh prefix, then DirectDraw on a software renderer.
FIRST_PICTURE_TIMEOUT = 10 * harness.TIMEOUT


class Side:
    """One of the two programs, with the steps done to it and the picture it settled on."""

    def __init__(self, name, program):
        self.name, self.app = name, program
        self.pictures = []

    def settled(self, park):
        self.app.move(*park)
        return self.app.wait_until_still(interval=0.5)


def start_linux(program):
    tree = harness.DataTree(harness.settings_ini(windowed=True, language="XX"))
    xserver = harness.XServer(640, 480)
    os.environ["QB_PROGRAM"] = program
    return Side("linux", harness.Program(xserver, tree, "windows-smoke-linux", owns=True))


def start_wine(zip_path, work):
    """Unzips the zip into work/run and starts it under Wine in a fresh prefix."""
    run = os.path.join(work, "run")
    prefix = os.path.join(work, "wineprefix")
    shutil.rmtree(run, ignore_errors=True)
    shutil.rmtree(prefix, ignore_errors=True)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(run)
    (folder,) = glob.glob(os.path.join(run, "quillbrook-*"))
    xserver = harness.XServer(*WINE_DESKTOP)
    env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
           "WINEARCH": "win64"}
    # `wine explorer /desktop=quillbrook,1024x768 quillbrook.exe` would end with 0 whatever the
    # program's status; named in the prefix's registry, the same desktop lets `wine` pass it on.
    for command in (["wineboot", "--init"],
                    ["wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "quillbrook", "/f"],
                    ["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "quillbrook",
                     "/d", "%dx%d" % WINE_DESKTOP, "/f"]):
        done = subprocess.run(command, env=dict(xserver.env, **env), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=600)
        if done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(command), done.stderr.decode(errors="replace")))
    # The program starts with a wine server of its own, not one that is still closing the setup.
    subprocess.run(["wineserver", "-w"], env=dict(xserver.env, **env), stdin=subprocess.DEVNULL,
                   capture_output=True, timeout=600)
    tree = harness.DataTree(None)  # only for the log
    program = harness.Program(xserver, tree, "windows-smoke-wine", owns=True, cwd=folder, env=env,
                              command=["wine", "quillbrook.exe"])
    return Side("wine", program)


def desktop_window(xserver):
    found = xserver.run("xdotool", "search", "--name", "Wine desktop", check=False).stdout.split()
    return found[0] if found else None


def find_picture(side, reference):
    """Waits until the Wine desktop shows the reference picture somewhere and fixes the program's
    origin there. Until the pointer is moved over it, Allegro keeps the program's pointer in the
    middle of its picture, and the Linux one rests at the top right: rows 50 to 220 show neither."""
    app, row, rows = side.app, 100, (0, 50, 639, 220)

    def located():
        if not app.running():
            raise AssertionError(app.ended("before its picture showed"))
        root = app.x.root_picture()
        stride = root.root_width * 3
        line = reference.region((0, row, 639, row)).tobytes()
        data = root.image.tobytes()
        for y in range(root.root_height):
            x = data.find(line, y * stride, (y + 1) * stride)
            if x >= 0 and (x - y * stride) % 3 == 0:
                origin = ((x - y * stride) // 3, y - row)
                if root.moved(origin).same_as(reference.moved((0, 0)), rows):
                    return origin
        return None
    app.origin = harness.wait_until(located, timeout=FIRST_PICTURE_TIMEOUT,
                                    what="the Linux build's first screen inside the Wine desktop")
    return app.origin


def show_first_picture(side, language):
    """Focuses the Wine desktop and finds the program's first screen in it."""
    # Wine's virtual desktop is one X window; its keyboard needs the X focus.
    desktop = harness.wait_until(lambda: desktop_window(side.app.x), what="the Wine desktop window")
    side.app.x.run("xdotool", "windowfocus", desktop)
    find_picture(side, language)


def start_again(side, zip_path, work, timeout):
    """Now and then a first start in a fresh prefix never gets its display mode: the program's
    window stays at the size Allegro makes it with, off the desktop, and nothing is drawn. The
    same exe in a new prefix then starts as always, so the smoke test says what it saw and tries
    once more; a second such start fails the test."""
    print("  the Wine program showed nothing (%s); its windows:" % timeout, flush=True)
    for window in side.app.x.windows():
        if window.name or window.window_class:
            print("    %s %r %s %dx%d%+d%+d" % ("  " * window.level, window.name, window.window_class,
                                              window.width, window.height, window.x, window.y), flush=True)
    print("  starting it once more in a new prefix", flush=True)
    side.app.shutdown()
    return start_wine(zip_path, work)


def compare(step, linux, wine, box=None):
    differences = wine.differences(linux, box)
    if differences:
        linux_path = linux_side.app.save(linux, step + "-linux")
        wine_path = wine_side.app.save(wine, step + "-wine")
        raise AssertionError("%s: %d pixels differ, first %s; pictures %s and %s"
                             % (step, len(differences), differences[:5], linux_path, wine_path))
    print("  %-12s same picture on both (%.0f s)" % (step, time.monotonic() - started), flush=True)


def both(step, action, park, changed):
    """Does action to both programs, waits until each screen has changed and settled, compares."""
    pictures = []
    for side in (linux_side, wine_side):
        before = side.pictures[-1] if side.pictures else None
        action(side.app)
        side.app.move(*park)
        if before is not None:
            side.app.wait_for_screen(lambda p: changed(p, before), what="%s on %s" % (step, side.name))
        picture = side.settled(park)
        side.pictures.append(picture)
        pictures.append(picture)
    compare(step, *pictures)


def differs(box):
    return lambda picture, before: not picture.same_as(before, box)


def main():
    global linux_side, wine_side, started
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zip", default=None)
    parser.add_argument("--program", default=os.path.join(harness.ROOT, "build", "quillbrook"))
    parser.add_argument("--work", default=os.path.join(harness.ROOT, "build-windows", "smoke"))
    args = parser.parse_args()
    zip_path = args.zip or max(glob.glob(os.path.join(harness.ROOT, "dist", "quillbrook-*-win64.zip")),
                               key=os.path.getmtime)
    started = time.monotonic()
    os.makedirs(args.work, exist_ok=True)
    linux_side = start_linux(os.path.abspath(args.program))
    wine_side = start_wine(zip_path, args.work)
    try:
        language = linux_side.settled((600, 20))
        try:
            show_first_picture(wine_side, language)
        except harness.WaitTimeout as timeout:
            wine_side = start_again(wine_side, zip_path, args.work, timeout)
            show_first_picture(wine_side, language)
        wine_side.pictures.append(wine_side.settled((600, 20)))
        linux_side.pictures.append(language)
        compare("language", language, wine_side.pictures[-1])

        en = harness.LanguageScreen.BUTTONS["EN"]
        both("title", lambda app: app.click_button(en), harness.TitleMenu.PARK, differs(en))
        editor = harness.TitleMenu.BUTTONS["editor"]
        both("editor", lambda app: app.click_button(editor), EDITOR.PARK, differs(editor))

        def paint(app):
            # Patient clicks: the button stays down until the cell shows the paint, however slow the frames.
            for cell in PAINTED:
                app.click_button(EDITOR.cell_box(*cell))
        painted = EDITOR.cell_box(3, 4)[:2] + EDITOR.cell_box(5, 5)[2:]
        both("painted", paint, EDITOR.PARK, differs(painted))
        both("menu", lambda app: app.press("Escape"), MENU.PARK, differs(MENU.SHADE))
        both("help", lambda app: app.click_button(MENU.BUTTONS["help"]), harness.HelpGuide.PARK,
             differs(MENU.SHADE))
        both("menu-again", lambda app: app.press("Escape"), MENU.PARK, differs(MENU.SHADE))
        both("title-again", lambda app: app.click_button(MENU.BUTTONS["quit"]), harness.TitleMenu.PARK,
             differs(MENU.SHADE))

        quit_box = harness.TitleMenu.BUTTONS["quit"]
        statuses = []
        for side in (linux_side, wine_side):
            side.app.click_button(quit_box)
            statuses.append(side.app.wait_exit(timeout=120))
        print("  exit statuses: Linux %d, Wine %d (%.0f s)" % (statuses[0], statuses[1], time.monotonic() - started))
        if statuses != [0, 0]:
            raise AssertionError("both programs must end with status 0: %s" % statuses)
    finally:
        for side in (linux_side, wine_side):
            side.app.shutdown()
    print("Windows smoke test passed in %.0f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
