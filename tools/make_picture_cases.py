#!/usr/bin/python3
# make_picture_cases.py -- writes the pictures the loader's tests and fuzzer keep in tests/pictures/:
# Pillow's CMYK JPEG, and in regress/ the kinds of file that once crashed the decoders
#
# Run from anywhere with /usr/bin/python3 (needs Pillow); the files are the same on every run.
# Files in regress/ whose names begin with fuzz_ are inputs the picture fuzzer found, kept as it
# wrote them; this tool leaves them alone.
# Each regression file is named after what is wrong with it: run-length coded BMPs whose runs,
# literals or moves leave the picture (past the right edge, the top row or the end of a row),
# and JPEGs with sampling factors, channel counts, sizes or data that make no sense.

import io
import os
import struct
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "pictures")


def bmp(width, height, bits, compression, data, colours=16):
    """A Windows 3 BMP with a palette of grey levels and the given pixel data."""
    palette = b"".join(bytes((i * 15 % 256, i * 15 % 256, i * 15 % 256, 0)) for i in range(colours))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(data), 2835, 2835, colours, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


RLE8, RLE4 = 1, 2
EOL, EOP = b"\0\0", b"\0\1"


def delta(dx, dy):
    return bytes((0, 2, dx, dy))


# Each is 8 by 4 pixels (64 by 64 for the pointer), bottom row first.
RLE_CASES = {
    "rle8_run_past_right_edge.bmp": bmp(8, 4, 8, RLE8, bytes((200, 3)) + EOL + EOP),
    "rle8_literal_past_end_of_row.bmp": bmp(8, 4, 8, RLE8, bytes((4, 1, 0, 20)) + bytes(range(20)) + EOL + EOP),
    "rle8_delta_past_right_edge.bmp": bmp(8, 4, 8, RLE8, bytes((2, 5)) + delta(250, 0) + bytes((1, 5)) + EOP),
    "rle8_delta_past_top_row.bmp": bmp(8, 4, 8, RLE8, bytes((2, 5)) + delta(1, 200) + bytes((3, 7)) + EOP),
    "rle4_run_past_right_edge.bmp": bmp(8, 4, 4, RLE4, bytes((255, 0x12)) + EOL + EOP),
    "rle4_literal_past_end_of_row.bmp": bmp(8, 4, 4, RLE4, bytes((6, 0x11, 0, 9)) + bytes(6) + EOL + EOP),
    "rle4_delta_past_top_row.bmp": bmp(8, 4, 4, RLE4, delta(0, 4) + bytes((2, 0x34)) + EOP),
    # More line ends than rows: the picture is whole at the top row, and the rest is never read.
    "rle8_rows_past_top_row.bmp": bmp(8, 4, 8, RLE8, bytes((8, 2)) + EOL * 9 + bytes((8, 9)) + EOP),
    # The pointer's size, every row a run that runs off the right edge.
    "pointer_rle8_run_past_right_edge.bmp": bmp(64, 64, 8, RLE8, (bytes((255, 4)) + EOL) * 64 + EOP),
}


def base_jpeg(**options):
    """A small colour picture as Pillow saves it."""
    picture = Image.new("RGB", (48, 32))
    picture.putdata([(x * 5, y * 7, (x + y) * 3) for y in range(32) for x in range(48)])
    out = io.BytesIO()
    picture.save(out, "JPEG", quality=90, **options)
    return out.getvalue()


def with_frame(jpeg, change):
    """The JPEG with its frame header (SOF0) rewritten by change(body) -> body."""
    at = jpeg.index(b"\xff\xc0")
    length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
    body = change(bytearray(jpeg[at + 4:at + 2 + length]))
    return jpeg[:at + 2] + struct.pack(">H", len(body) + 2) + bytes(body) + jpeg[at + 2 + length:]


def sampling(luma, chroma):
    def change(body):
        body[7] = luma
        body[10] = body[13] = chroma
        return body
    return change


def size(width, height):
    def change(body):
        body[1:5] = struct.pack(">HH", height, width)
        return body
    return change


def two_channels(body):
    body[5] = 2
    return body[:12]


JPEG = base_jpeg(subsampling=2)
JPEG_CASES = {
    "jpeg_cut_in_its_scan.jpg": JPEG[:len(JPEG) * 2 // 3],
    "jpeg_sampling_factor_zero.jpg": with_frame(JPEG, sampling(0x00, 0x11)),
    "jpeg_chroma_sampled_finer_than_luma.jpg": with_frame(JPEG, sampling(0x11, 0x22)),
    "jpeg_sampling_4x4.jpg": with_frame(JPEG, sampling(0x44, 0x11)),
    "jpeg_two_channels.jpg": with_frame(JPEG, two_channels),
    "jpeg_large_with_little_data.jpg": with_frame(JPEG, size(4000, 4000)),
    "jpeg_garbled_scan.jpg": JPEG[:len(JPEG) // 2] + bytes((i * 37) % 255 for i in range(len(JPEG) // 2 - 2))
    + b"\xff\xd9",
}


def cmyk_jpeg():
    """Pillow's CMYK JPEG, which carries Adobe's marker and stores the inks inverted."""
    picture = Image.new("CMYK", (16, 8), (20, 120, 200, 40))
    out = io.BytesIO()
    picture.save(out, "JPEG", quality=100)
    return out.getvalue()


def main():
    os.makedirs(os.path.join(OUT, "regress"), exist_ok=True)
    for name, data in sorted({**RLE_CASES, **JPEG_CASES}.items()):
        with open(os.path.join(OUT, "regress", name), "wb") as f:
            f.write(data)
    with open(os.path.join(OUT, "cmyk_adobe.jpg"), "wb") as f:
        f.write(cmyk_jpeg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
