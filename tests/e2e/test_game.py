# A whole session end to end: two games with play, a screenshot, and the title in between.
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title, room_grids  # noqa: E402


def check_grid(grid):
    cells = "".join(grid)
    check(cells.count("p") == 1, "one start room: %r" % grid)
    check(cells.count("z") == 5 and cells.count("s") == 5, "five lairs of each kind: %r" % grid)
    check(grid[0] == "X" * 10 and grid[9] == "X" * 10, "solid border rows: %r" % grid)


def test_two_games_with_play_and_a_screenshot(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        first = game.start_game(1)
        check_grid(first)

        # A few seconds of play: walk the knight about and strike.
        game.hold(["d"], 1.0)
        game.press("t")
        game.press("t")
        game.hold(["s", "a"], 0.8)
        game.hold(["w"], 0.6)
        game.press("t")
        check(game.running(), "the game ended during play (status %s)" % game.process.returncode)

        # Held for several logic steps, still one file.
        game.press("F12", 0.3)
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

        game.press("Escape")
        second = game.start_game(2)
        check_grid(second)
        check(second != first, "the second game has the same level as the first")
        game.press("Escape")
        game.wait_screen(is_title, "the title after the second game", timeout=20)
        game.leave(0)
        check(len(room_grids(game.stdout)) == 2, "stdout holds %d grids" % len(room_grids(game.stdout)))


if __name__ == "__main__":
    harness.main([test_two_games_with_play_and_a_screenshot])
