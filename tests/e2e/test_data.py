# The data files end to end: a damaged or unfit data file stops start-up on the error band.
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import DARK_RED, WHITE, check  # noqa: E402

FONT_W = 8


def datafile(objects):
    """An unpacked Allegro datafile: objects are (type, name, data) with a four-letter type."""
    body = b"ALL." + struct.pack(">i", len(objects))
    for kind, name, data in objects:
        body += b"prop" + b"NAME" + struct.pack(">i", len(name)) + name.encode()
        body += kind.encode() + struct.pack(">ii", len(data), len(data)) + data
    return b"slh." + body


def bitmap(w, h, rgb=(90, 80, 70)):
    return struct.pack(">hhh", 32, w, h) + bytes(rgb) * (w * h)


def shows_message(ctx, data, message):
    """The game started on these files shows `message` centred on the error band; Esc ends it."""
    with ctx.display() as display, ctx.start(display, "-windowed", data=data) as game:
        game.wait_window()
        shot = game.wait_screen(lambda s: s.count(DARK_RED, 0, 193, 640, 288) > 20000,
                                "the error band")
        box = shot.bounds(lambda c: c == WHITE, 1, 228, shot.width, 236)
        width = len(message) * FONT_W
        left = 320 - width // 2
        check(box is not None and left <= box[0] and box[2] < left + width
              and box[2] - box[0] >= width - 2 * FONT_W,
              "a %d-pixel message centred in row 228, drawn at %s" % (width, box))
        game.leave(1)


def generated(ctx):
    missing = [f for f in harness.DATA_FILES if not os.path.isfile(os.path.join(ctx.data, f))]
    if missing:
        raise harness.Skip("data files not built yet: " + ", ".join(missing))
    return {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES}


def test_a_cut_short_file_is_named(ctx):
    data = generated(ctx)
    with open(data["gui.dat"], "rb") as f:
        data["gui.dat"] = f.read()[:-7]
    shows_message(ctx, data, "Can't read file gui.dat.")


def test_a_small_tile_set_is_refused_before_the_title(ctx):
    data = generated(ctx)
    data["tileset.dat"] = datafile([("BMP ", "TILES", bitmap(256, 256))])
    shows_message(ctx, data, "The tile set in tileset.dat is smaller than 512 x 512.")


def test_a_picture_in_the_sound_file_is_refused(ctx):
    data = generated(ctx)
    data["sound.dat"] = datafile([("BMP ", "S%d" % i, bitmap(2, 2)) for i in range(12)])
    shows_message(ctx, data, "Object 0 of sound.dat isn't a sample.")


if __name__ == "__main__":
    harness.main([
        test_a_cut_short_file_is_named,
        test_a_small_tile_set_is_refused_before_the_title,
        test_a_picture_in_the_sound_file_is_refused,
    ])
