# A whole session end to end: two games with play, a screenshot, and the title in between.
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import BLUE, WHITE, check  # noqa: E402

GRID_ROW = re.compile(r"^[X psz]{10}$")


def room_grids(text):
    """Every printed 10 x 10 room grid, in order, each a list of ten rows."""
    grids = []
    rows = []
    for line in text.split("\n"):
        if GRID_ROW.match(line):
            rows.append(line)
            if len(rows) == 10:
                grids.append(rows)
                rows = []
        else:
            rows = []
    return grids


def is_title(shot):
    return shot.count(BLUE, 0, 16, 640, 24) > 20 and shot.count(WHITE, 0, 240, 640, 256) > 100


def check_grid(grid):
    cells = "".join(grid)
    check(cells.count("p") == 1, "one start room: %r" % grid)
    check(cells.count("z") == 5 and cells.count("s") == 5, "five lairs of each kind: %r" % grid)
    check(grid[0] == "X" * 10 and grid[9] == "X" * 10, "solid border rows: %r" % grid)


def start_game(game, number):
    game.wait_screen(is_title, "the title before game %d" % number, timeout=20)
    game.key("Return")
    grids = game.wait_stdout(lambda out: len(room_grids(out)) >= number and room_grids(out),
                             "the room grid of game %d" % number)
    game.wait_screen(lambda s: not is_title(s), "the picture of game %d" % number)
    return grids[number - 1]


def test_two_games_with_play_and_a_screenshot(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        first = start_game(game, 1)
        check_grid(first)

        # A few seconds of play: walk the knight about and strike.
        game.hold(["d"], 1.0)
        game.key("t", "t")
        game.hold(["s", "a"], 0.8)
        game.hold(["w"], 0.6)
        game.key("t")
        check(game.running(), "the game ended during play (status %s)" % game.process.returncode)

        game.key("F12")
        shot_path = game.file("shoot0.pcx")
        harness.wait_until(lambda: os.path.isfile(shot_path) and os.path.getsize(shot_path) > 0,
                           10, "shoot0.pcx")
        time.sleep(0.5)
        check(not os.path.exists(game.file("shoot1.pcx")), "one press of F12 made more than one file")
        picture = harness.Image.load(shot_path)
        check((picture.width, picture.height) == (640, 480), "screenshot is %dx%d" % (picture.width, picture.height))
        # Dark all over but for the light around the torch-bearer in the middle of the view.
        centre = picture.brightness(220, 140, 420, 340)
        corners = [picture.brightness(0, 0, 100, 100), picture.brightness(540, 0, 640, 100),
                   picture.brightness(540, 380, 640, 480)]
        check(max(corners) < 3 * 40, "corners not dark: %s" % corners)
        check(centre > 2 * max(corners) + 20, "centre (%.0f) not brighter than the corners %s"
              % (centre, corners))

        game.key("Escape")
        second = start_game(game, 2)
        check_grid(second)
        check(second != first, "the second game has the same level as the first")
        game.key("Escape")
        game.wait_screen(is_title, "the title after the second game", timeout=20)
        game.key("Escape")
        status = game.wait_exit()
        check(status == 0, "exit status %s" % status)
        check(len(room_grids(game.stdout)) == 2, "stdout holds %d grids" % len(room_grids(game.stdout)))


if __name__ == "__main__":
    harness.main([test_two_games_with_play_and_a_screenshot])
