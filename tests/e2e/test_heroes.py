# The heroes end to end: the knight walks east under the keyboard, the torch-bearer and its light follow.
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402

# Long enough for the knight to get 180 pixels ahead, which is when the torch-bearer sets off.
WALK_SECONDS = 3.5
ATTEMPTS = 8


def is_playing(shot):
    """The level is up: no title, and the middle of the view is lit around the torch-bearer."""
    return not harness.is_title(shot) and shot.brightness(280, 180, 360, 260) > 30


def is_panel_colour(colour):
    # The panels are drawn over the darkness in full colour; the dark floor around them is grey.
    return max(colour) > 100 and max(colour) - min(colour) > 60


def scroll(before, after, largest=40):
    """How far the scene moved left between two screens, that is the camera east: the shift that
    best matches the lit floor above the heroes."""
    best = None
    for s in range(-4, largest + 1):
        total = n = 0
        for y in range(24, 132, 3):
            for x in range(160, 480, 3):
                p, q = before.pixel(x + s, y), after.pixel(x, y)
                total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
                n += 1
        if best is None or total / n < best[1]:
            best = (s, total / n)
    return best[0]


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
        previous = game.screenshot()
        began = time.monotonic()
        while time.monotonic() - began < WALK_SECONDS:
            shot = game.screenshot()
            step = scroll(previous, shot)
            travelled += step
            steps.append(step)
            previous = shot
    finally:
        game.key_up("d")
    second = shoot(game)
    if panel_colour(second) != panel_colour(first):
        return "a hero was hurt"

    if travelled < 40:
        path = os.path.join(ctx.artifacts, "heroes_after_walk_%d.ppm" % number)
        previous.save(path)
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
        game.key("Escape")
        check(game.wait_exit() == 0, "exit status")


if __name__ == "__main__":
    harness.main([test_knight_walks_east_and_the_torch_man_follows])
