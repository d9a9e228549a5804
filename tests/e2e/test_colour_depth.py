# The game on 15-, 16- and 24-bit desktops looks as it does on a 32-bit one: lit floor, dark corners.
import math
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402

# Xvfb's depth 24 keeps 32 bits a pixel: the depth the game composes in, so the reference.
REFERENCE = 24
DEPTHS = (15, 16)

# The light's centre at the start of a level: the middle of the torch-bearer's footprint top edge.
LIGHT_X, LIGHT_Y = 320, 208
RING_EDGES = (0, 60, 120, 160, 185, 200)
HEROES = (215, 125, 350, 280)  # both heroes standing at the start, left out of the rings
PANELS = (0, 400, 60, 480)
CORNERS = ((0, 0, 60, 60), (580, 0, 640, 60), (580, 420, 640, 480))
KNIGHT = (230, 170, 280, 265)


def inside(x, y, box):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def rings(shot):
    """Mean brightness (r + g + b) of the floor in rings around the light, from the centre out."""
    sums = [0] * (len(RING_EDGES) - 1)
    counts = [0] * (len(RING_EDGES) - 1)
    for x, y, colour in shot.region(0, 0, shot.width, shot.height):
        if inside(x, y, HEROES) or inside(x, y, PANELS):
            continue
        d = math.hypot(x - LIGHT_X, y - LIGHT_Y)
        for i in range(len(sums)):
            if RING_EDGES[i] <= d < RING_EDGES[i + 1]:
                sums[i] += sum(colour)
                counts[i] += 1
    return [s / n for s, n in zip(sums, counts)]


def first_frame_at(ctx, depth):
    """The title and the first still frame of a game on a desktop of `depth` bits."""
    with ctx.display(size="1024x768x%d" % depth) as display, \
            ctx.start(display, "-windowed") as game:
        game.wait_window()
        # The title's colours are exact only once its fade has run to the end.
        game.wait_screen(is_title, "the title at %d bits" % depth, timeout=20)
        game.start_game(1)
        time.sleep(1.0)  # the heroes stand still at the start of a level
        shot = game.screenshot()
        game.press("Escape")
        game.wait_screen(is_title, "the title after the game at %d bits" % depth, timeout=20)
        game.leave(0, " at %d bits" % depth)
        return shot


def describe(shot):
    return {"rings": [round(r) for r in rings(shot)],
            "corners": [round(shot.brightness(*c)) for c in CORNERS],
            "knight": round(shot.brightness(*KNIGHT))}


def test_every_desktop_depth_shows_the_same_light(ctx):
    shots, errors = {}, []

    def play(depth):
        try:
            shots[depth] = first_frame_at(ctx, depth)
        except Exception as error:  # reported below, for the depth it happened at
            errors.append("%d bits: %s" % (depth, error))
    runs = [threading.Thread(target=play, args=(d,)) for d in (REFERENCE,) + DEPTHS]
    for run in runs:
        run.start()
    for run in runs:
        run.join()
    check(not errors, "; ".join(errors))

    reference = describe(shots[REFERENCE])
    for depth in (REFERENCE,) + DEPTHS:
        seen = describe(shots[depth])
        what = "at %d bits %s, at 32 bits %s" % (depth, seen, reference)
        lit = seen["rings"]
        # The floor shows, brightest at the centre and dimming outwards; the corners are dark.
        check(lit[0] > 100 and lit[1] > 60, "the floor around the light is not lit " + what)
        check(all(a > b for a, b in zip(lit, lit[1:])), "the light does not fall off outwards " + what)
        check(max(seen["corners"]) < 30, "the corners are not dark " + what)
        # Each ring as bright as at 32 bits, but for the colour bits the desktop drops.
        for ring, (a, b) in enumerate(zip(lit, reference["rings"])):
            check(abs(a - b) <= max(16, 0.2 * b), "ring %d differs " % ring + what)
        # The knight stands in the same light, darkened the same way.
        check(abs(seen["knight"] - reference["knight"]) <= 0.1 * reference["knight"],
              "the knight is lit differently " + what)


def near(colour, wanted, slack=8):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


def test_the_error_band_is_red_at_16_bits(ctx):
    # Drawn straight on the screen, so in the screen's own depth rather than the game's 32 bits.
    data = {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES if f != "gui.dat"}
    with ctx.display(size="1024x768x16") as display, \
            ctx.start(display, "-windowed", data=data) as game:
        game.wait_window()
        shot = game.wait_screen(lambda s: s.count(harness.WHITE, 0, 228, 640, 236) > 100,
                                "the error message")
        red = sum(1 for _, _, c in shot.region(0, 193, 640, 288) if near(c, harness.DARK_RED))
        check(red > 20000, "the band is not dark red: %d pixels, colour %s"
              % (red, shot.pixel(320, 200)))
        game.leave(1)


if __name__ == "__main__":
    harness.main([test_every_desktop_depth_shows_the_same_light,
                  test_the_error_band_is_red_at_16_bits])
