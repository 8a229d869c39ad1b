"""test_pictures.py -- pictures far too large for their role, and damaged ones, on the real program.

Each oversized picture is a real 20000 by 20000 picture that the library would decode for many
seconds into more than a gigabyte; the program must refuse it from its header at once.
"""

import os
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

HUGE = 20000
PROMPT = 5.0 * float(os.environ.get("QB_E2E_TIMEOUT_SCALE", "1"))  # seconds from start to the message
TOO_LARGE = ("The picture %s is too large: it is 20000 by 20000 pixels, and pictures of at most 4096 by 4096 "
             "can be loaded.")
POINTER = "system/images/mouse/pointer_01.bmp"
REGRESS = os.path.join(harness.ROOT, "tests", "pictures", "regress")
MOUSE_SPOT = (200, 150)  # over the title background, away from every widget
AWAY = (420, 120)  # the mouse out of the way, also background
AROUND_MOUSE = (MOUSE_SPOT[0] - 40, MOUSE_SPOT[1] - 40, MOUSE_SPOT[0] + 40, MOUSE_SPOT[1] + 40)


def _png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def huge_png(width=HUGE, height=HUGE):
    """A black 1-bit grey PNG."""
    row = b"\0" * (1 + (width + 7) // 8)
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
            + _png_chunk(b"IDAT", data) + _png_chunk(b"IEND", b""))


def huge_bmp(width=HUGE, height=HUGE):
    """A run-length coded 8-bit BMP of one colour."""
    row = b"\xff\0" * (width // 255) + bytes((width % 255, 0)) + b"\0\0"
    data = row * height + b"\0\1"
    palette = b"\0\0\0\0" * 256
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


def huge_jpeg(width=HUGE, height=HUGE):
    """A mid-grey baseline JPEG: every block is a zero DC difference and an end of block, four 0 bits."""
    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    bits = 4 * blocks
    scan = b"\0" * (bits // 8) + (b"\x0f" if bits % 8 else b"")
    return (b"\xff\xd8" + segment(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0")
            + segment(0xDB, b"\0" + b"\x01" * 64)
            + segment(0xC0, struct.pack(">BHHBBBB", 8, height, width, 1, 1, 0x11, 0))
            + segment(0xC4, b"\x00" + bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]) + bytes(range(12)))
            + segment(0xC4, b"\x10" + bytes([0, 1] + [0] * 14) + b"\x00")
            + segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + scan + b"\xff\xd9")


class PictureTest(harness.ProgramTestCase):

    def assert_refused_promptly(self, app, path, since):
        message = app.wait_for_message()
        waited = time.monotonic() - since
        self.assertEqual(message.text, TOO_LARGE % path)
        self.assertLess(waited, PROMPT, "the message came %.1f s after the start" % waited)
        app.dismiss_message(message)
        self.assertEqual(app.wait_exit(), 255)

    def test_an_oversized_font_sheet_button_or_background_is_refused_at_start(self):
        cases = [
            ("system/images/fonts/lat16w.bmp", huge_bmp()),
            ("system/images/buttons/big_01_u.png", huge_png()),
            ("system/images/bg/title_01.jpg", huge_jpeg()),
        ]
        for path, picture in cases:
            with self.subTest(path):
                app = self.start(files={path: picture})
                self.assert_refused_promptly(app, path, app.started)
                app.shutdown()

    def test_an_oversized_tileset_is_refused_as_the_editor_opens(self):
        path = "system/images/tilesets/001.png"
        app = self.start(files={path: huge_png()})
        app.wait_for_window()
        app.wait_until_still()
        app.click_button(harness.TitleMenu.BUTTONS["editor"])
        self.assert_refused_promptly(app, path, time.monotonic())

    def test_a_background_jpeg_that_once_crashed_the_decoder_gives_its_message(self):
        path = "system/images/bg/title_01.jpg"
        with open(os.path.join(REGRESS, "jpeg_garbled_scan.jpg"), "rb") as f:
            broken = f.read()
        app = self.start(files={path: broken})
        message = app.wait_for_message()
        self.assertEqual(message.text, "Cannot find the %s file, or it may be corrupt." % path)
        app.dismiss_message(message)
        self.assertEqual(app.wait_exit(), 255)

    def pointer_picture(self, app):
        app.move(*MOUSE_SPOT)
        return app.wait_until_still()

    def test_an_oversized_cut_or_damaged_pointer_gives_the_arrow_and_the_program_runs_on(self):
        with open(os.path.join(harness.ROOT, POINTER), "rb") as f:
            shipped = f.read()
        reference = self.start()
        reference.wait_for_window()
        own_pointer = self.pointer_picture(reference)
        reference.shutdown()
        with open(os.path.join(REGRESS, "pointer_rle8_run_past_right_edge.bmp"), "rb") as f:
            runs_off_its_rows = f.read()
        damaged = "Cannot find the mouse pointer %s, or it may be corrupt." % POINTER
        cases = [("oversized", huge_bmp(), TOO_LARGE % POINTER),
                 ("cut in half", shipped[:len(shipped) // 2], damaged),
                 ("runs past its rows", runs_off_its_rows, damaged)]
        for case, picture, why in cases:
            with self.subTest(case):
                app = self.start(files={POINTER: picture})
                app.wait_for_window(timeout=PROMPT)
                arrow = self.pointer_picture(app)
                self.assertFalse(arrow.same_as(own_pointer, AROUND_MOUSE), "the pointer picture is not shown")
                self.assertIn((255, 255, 255), arrow.colours(AROUND_MOUSE), "the arrow is drawn")
                app.move(*AWAY)
                bare = app.wait_until_still()
                drawn = arrow.differences(bare, AROUND_MOUSE)
                tip = (min(x for x, _ in drawn), min(y for _, y in drawn))
                self.assertTrue(all(abs(t - m) <= 2 for t, m in zip(tip, MOUSE_SPOT)),
                                "the arrow's tip %s is where the mouse is, %s" % (tip, MOUSE_SPOT))
                self.assertIn(why + " The standard arrow is shown instead.", app.output())
                self.assertIsNone(app.message_box())
                app.press("Escape")
                self.assertEqual(app.wait_exit(), 0)
                app.shutdown()


if __name__ == "__main__":
    harness.main()
