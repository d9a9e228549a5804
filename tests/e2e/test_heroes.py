# The heroes end to end: the knight walks east under the keyboard, the torch-bearer and its light follow.
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402

# The knight has to get 180 pixels ahead before the torch-bearer sets off (2.5 s of walking);
# D is held until the camera has followed it this far, or at most this long.
FOLLOWED = 48
WALK_SECONDS = 8
# The floor compared, with room for shifts of -4..40 pixels.
EDGE_X0 = 150
EDGE_X1 = 525
ATTEMPTS = 8


def is_playing(shot):
    """The level is up: no title, and the middle of the view is lit around the torch-bearer."""
    return not harness.is_title(shot) and shot.brightness(280, 180, 360, 260) > 30


def is_panel_colour(colour):
    # The panels are drawn over the darkness in full colour; the dark floor around them is grey.
    return max(colour) > 100 and max(colour) - min(colour) > 60


def edges(shot):
    """Horizontal brightness steps over the floor above the heroes, every third row. The light
    dims the floor towards the edges of the view the same way in every screen; the joints
    between the flagstones move with the scene."""
    rows = []
    for y in range(24, 132, 3):
        line = [sum(shot.pixel(x, y)) for x in range(EDGE_X0, EDGE_X1 + 1)]
        rows.append([line[i + 1] - line[i] for i in range(len(line) - 1)])
    return rows


def scroll(before, after, largest=40):
    """How far the scene moved left between two screens, that is the camera east, and how well
    the screens match there (1 for the same picture)."""
    a, b = edges(before), edges(after)
    best = (0, 0.0)
    for s in range(-4, largest + 1):
        num = na = nb = 0
        for ra, rb in zip(a, b):
            for x in range(160 - EDGE_X0, 480 - EDGE_X0, 2):
                p, q = ra[x + s], rb[x]
                num += p * q
                na += p * p
                nb += q * q
        match = num / math.sqrt(na * nb) if na and nb else 0.0
        if match > best[1]:
            best = (s, match)
    return best


def shoot(game):
    """Presses F12 and returns the new screenshot file's picture."""
    def pictures():
        return {f for f in os.listdir(game.cwd) if f.startswith("shoot") and f.endswith(".pcx")}
    before = pictures()
    game.press("F12", 0.15)
    new = harness.wait_until(lambda: pictures() - before, 10, "a new screenshot file")
    check(len(new) == 1, "one press of F12 wrote %s" % sorted(new))
    path = game.file(new.pop())
    harness.wait_until(lambda: os.path.getsize(path) > 0, 10, path)
    time.sleep(0.3)
    return harness.Image.load(path)


def panel_colour(shot):
    """Coloured pixels of the knight's and the torch-bearer's panels: fewer once one is hurt."""
    return (sum(1 for _, _, c in shot.region(10, 420, 41, 447) if is_panel_colour(c)),
            sum(1 for _, _, c in shot.region(10, 450, 41, 477) if is_panel_colour(c)))


def walk_east(ctx, game, number):
    """One game: the checks of a walk east. Returns a reason when the level or its monsters
    stand in the way."""
    game.key("Return")
    grids = game.wait_stdout(lambda out: len(harness.room_grids(out)) >= number and
                             harness.room_grids(out), "room grid %d" % number)
    game.wait_screen(is_playing, "level %d" % number, timeout=20)
    # The start room is always grid cell (row 5, column 4); the walk goes into the room east of it.
    east = grids[number - 1][5][5]
    if east != " ":
        return "the room east of the start is %r" % east
    time.sleep(0.3)

    first = shoot(game)
    # Both panels, full, at (10, 420) and (10, 450), and nothing of them elsewhere.
    upper = first.bounds(is_panel_colour, 0, 400, 100, 448)
    lower = first.bounds(is_panel_colour, 0, 448, 100, 480)
    if upper is None or lower is None:
        path = os.path.join(ctx.artifacts, "heroes_panels_%d.ppm" % number)
        first.save(path)
        raise harness.Failure("panels missing (%s, %s); screen in %s" % (upper, lower, path))
    check(10 <= upper[0] and upper[2] <= 40 and 420 <= upper[1] and upper[3] <= 446,
          "knight's panel at %s" % (upper,))
    check(10 <= lower[0] and lower[2] <= 40 and 450 <= lower[1] and lower[3] <= 476,
          "torch-bearer's panel at %s" % (lower,))
    same = sum(1 for x, y, c in first.region(10, 420, 41, 447) if c == first.pixel(x, y + 30))
    check(same > 31 * 27 // 2, "the two full panels differ (%d pixels alike)" % same)

    # Follow the camera from screen to screen while D is held: it moves east only if the
    # torch-bearer, whom it follows, walks east, which it does only after the knight.
    game.key_down("d")
    travelled = 0
    steps = []
    try:
        # Small shifts measure poorly, so each screen is matched against the last one the
        # scene had clearly moved from.
        reference = game.screenshot()
        began = time.monotonic()
        while travelled < FOLLOWED and time.monotonic() - began < WALK_SECONDS:
            shot = game.screenshot()
            step, match = scroll(reference, shot)
            if step >= 12 and match > 0.5:
                travelled += step
                steps.append(step)
                reference = shot
    finally:
        game.key_up("d")
    second = shoot(game)
    if panel_colour(second) != panel_colour(first):
        return "a hero was hurt"

    if travelled < FOLLOWED:
        path = os.path.join(ctx.artifacts, "heroes_after_walk_%d.ppm" % number)
        reference.save(path)
        raise harness.Failure("the camera moved %d px east (steps %s); the torch-bearer did "
                              "not follow; last screen in %s" % (travelled, steps, path))
    # The light went along: still dark in the corners, lit in the middle of the view.
    centre = second.brightness(220, 140, 420, 340)
    corners = max(second.brightness(0, 0, 100, 100), second.brightness(540, 0, 640, 100),
                  second.brightness(540, 300, 640, 400))
    check(centre > 2 * corners + 20, "centre %.0f, corners %.0f" % (centre, corners))
    return None


def test_knight_walks_east_and_the_torch_man_follows(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        reasons = []
        # Rock east of the start room stops the knight before the torch-bearer sets off, and a
        # lair there attacks on the way; then a fresh level.
        for number in range(1, ATTEMPTS + 1):
            game.wait_screen(harness.is_title, "the title before game %d" % number, timeout=20)
            reason = walk_east(ctx, game, number)
            game.press("Escape")
            if reason is None:
                break
            reasons.append(reason)
        check(len(reasons) < ATTEMPTS, "every walk was disturbed: %s" % reasons)
        game.wait_screen(harness.is_title, "the title after the games", timeout=20)
        game.leave(0)


if __name__ == "__main__":
    harness.main([test_knight_walks_east_and_the_torch_man_follows])
