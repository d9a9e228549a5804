#!/usr/bin/env python3
# The README's pictures: the title screen, a moment of play, and full screen on a wide desktop.
"""Runs the built game (it builds nothing) in a window under its own Xvfb and writes

  docs/title.png       the title screen, fully faded in
  docs/play.png        the knight and the torch-bearer met by the monsters of the next room

both 640 x 480, the game window's contents. Levels are random: the script starts games until one
has a monsters' room beside the start room, then walks the knight into it. Then it starts the
game full screen on a 1920 x 1080 desktop of its own and writes

  docs/fullscreen.png  the whole desktop a moment into a game, the picture at twice its size

  python3 tools/make_screenshots.py [--build build] [--out docs]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402

# Neighbours of a room on the printed grid, with the key that walks there.
STEPS = [(-1, 0, "w"), (1, 0, "s"), (0, -1, "a"), (0, 1, "d")]
MAX_GAMES = 20


def save_png(image, path):
    ppm = path + ".ppm"
    image.save(ppm)
    try:
        harness.run(["convert", ppm, path])
    finally:
        os.remove(ppm)


def way_to_lair(grid):
    """The key that walks from the start room into a monsters' room beside it, or None."""
    for row, line in enumerate(grid):
        column = line.find("p")
        if column >= 0:
            for dr, dc, key in STEPS:
                if grid[row + dr][column + dc] in "sz":
                    return key
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding zarvedel and the data files")
    parser.add_argument("--out", default=os.path.join(HERE, "..", "docs"))
    options = parser.parse_args()
    exe = os.path.join(options.build, "zarvedel")
    if not os.path.isfile(exe):
        sys.exit("%s is missing: build the game first (./run.sh or cmake --build)" % exe)
    os.makedirs(options.out, exist_ok=True)
    ctx = harness.Context(exe, options.build, tempfile.mkdtemp(prefix="zarvedel_shots_"))

    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        harness.check(game.geometry() == (640, 480), "window is %dx%d" % game.geometry())
        title = game.wait_screen(harness.is_title, "the title")
        save_png(title, os.path.join(options.out, "title.png"))

        for number in range(1, MAX_GAMES + 1):
            key = way_to_lair(game.start_game(number))
            if key:
                break
            game.press("Escape")
        else:
            sys.exit("no level with a monsters' room beside the start in %d games" % MAX_GAMES)

        # Towards the monsters' room until they wake, then a pause while they come into the
        # torch-light.
        game.hold([key], 3.6)
        time.sleep(1.5)
        play = game.screenshot()
        save_png(play, os.path.join(options.out, "play.png"))
        game.press("Escape")
        game.wait_screen(harness.is_title, "the title after the game", timeout=20)
        game.key("Escape")
        harness.check(game.wait_exit() == 0, "the game did not end cleanly")

    with ctx.display(size="1920x1080x24") as display, ctx.start(display) as game:
        game.wait_window()
        game.start_game(1)
        game.hold(["d"], 1.0)
        time.sleep(1.0)
        save_png(game.screen(), os.path.join(options.out, "fullscreen.png"))
        game.press("Escape")
        game.wait_screen(harness.is_title, "the title after the full-screen game", timeout=20)
        game.key("Escape")
        harness.check(game.wait_exit() == 0, "the full-screen game did not end cleanly")
    if not os.listdir(ctx.artifacts):
        os.rmdir(ctx.artifacts)
    for name in ("title.png", "play.png", "fullscreen.png"):
        path = os.path.join(options.out, name)
        size = subprocess.run(["identify", "-format", "%wx%h", path], stdout=subprocess.PIPE,
                              check=True).stdout.decode()
        print("%s %s" % (path, size))


if __name__ == "__main__":
    main()
