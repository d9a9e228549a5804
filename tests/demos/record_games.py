# Records the stored games of tests/demos/ by playing the real game under Xvfb with xdotool.
"""Usage: record_games.py --game build/zarvedel --data build --out tests/demos [name ...]

Each game is played by a script of held keys that reads the level's room grid from standard
output and walks from room to room; the level itself is the game's own, seeded by the clock, so
every run records other games. Writes <name>.zvd for each and prints its digest
(-timedemo -nodraw) for tests/demos/digests.txt. Needs what the end-to-end tests need."""

import argparse
import collections
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

# A room is 8 tiles of 64 pixels; a hero walks about 100 pixels a second.
ROOM_SECONDS = 5.3
MOVES = {(0, 1): "d", (0, -1): "a", (1, 0): "s", (-1, 0): "w"}
SECOND_MOVES = {"d": "Right", "a": "Left", "s": "Down", "w": "Up"}


def start_room(grid):
    for r, row in enumerate(grid):
        if "p" in row:
            return r, row.index("p")
    raise harness.Failure("no start room in %r" % grid)


def path_to(grid, start, goal):
    """Rooms from `start` to the nearest room whose letter is in `goal`, through open rooms."""
    came = {start: None}
    queue = collections.deque([start])
    while queue:
        here = queue.popleft()
        if grid[here[0]][here[1]] in goal and here != start:
            path = []
            while here != start:
                path.append(here)
                here = came[here]
            return path[::-1]
        for dr, dc in MOVES:
            there = (here[0] + dr, here[1] + dc)
            if 0 <= there[0] < 10 and 0 <= there[1] < 10 and there not in came \
                    and grid[there[0]][there[1]] != "X":
                came[there] = here
                queue.append(there)
    return []


def walk(game, path, here, seconds=ROOM_SECONDS, second_player=False):
    for room in path:
        key = MOVES[(room[0] - here[0], room[1] - here[1])]
        keys = [key] + ([SECOND_MOVES[key]] if second_player else [])
        game.hold(keys, seconds)
        here = room
    return here


def explore(game, grid, rng, seconds):
    """Walks to random open neighbours, striking now and then, away from the lairs."""
    here = start_room(grid)
    end = time.time() + seconds
    while time.time() < end:
        options = [(here[0] + dr, here[1] + dc) for dr, dc in MOVES]
        options = [r for r in options if grid[r[0]][r[1]] not in "Xzs"]
        if not options:
            break
        room = rng.choice(options)
        here = walk(game, [room], here, rng.uniform(1.5, ROOM_SECONDS))
        if rng.random() < 0.4:
            game.press("t")
        if rng.random() < 0.2:
            game.hold([rng.choice("wasd"), rng.choice("wasd")], rng.uniform(0.3, 1.0))


def fight(game, grid, rng, seconds):
    """Walks into the nearest lair and stands there striking, then on to the next."""
    here = start_room(grid)
    end = time.time() + seconds
    while time.time() < end:
        path = path_to(grid, here, "zs")
        if not path:
            break
        here = walk(game, path, here)
        for _ in range(int(min(40, max(0, end - time.time())))):
            game.press("t")
            time.sleep(0.8)
        row = list(grid[here[0]])
        row[here[1]] = " "
        grid = grid[:here[0]] + ["".join(row)] + grid[here[0] + 1:]


def two_players(game, grid, rng, seconds):
    """Player 2 walks the torch-bearer beside the knight and raises the torch now and then."""
    here = start_room(grid)
    end = time.time() + seconds
    while time.time() < end:
        options = [(here[0] + dr, here[1] + dc) for dr, dc in MOVES]
        options = [r for r in options if grid[r[0]][r[1]] != "X"]
        if not options:
            break
        here = walk(game, [rng.choice(options)], here, rng.uniform(1.5, 4.0), second_player=True)
        if rng.random() < 0.5:
            game.press("KP_Home")
        if rng.random() < 0.5:
            game.press("t")
        if rng.random() < 0.3:
            game.hold([rng.choice(["Up", "Down", "Left", "Right"])], rng.uniform(0.3, 1.2))


def pauses(game, grid, rng, seconds):
    """Exploring with pauses from P and Pause, and the focus taken by another window."""
    other = subprocess.Popen(["xmessage", "-geometry", "+700+500", "elsewhere"],
                             env=game.display.env(), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        other_id = harness.wait_until(
            lambda: game._xdotool("search", "--name", "^xmessage$", check_status=False).split(),
            10, "the second window")[0].decode()
        end = time.time() + seconds
        while time.time() < end:
            explore(game, grid, rng, 12)
            what = rng.choice(["p", "Pause", "focus"])
            if what == "focus":
                game.key_down("d")
                time.sleep(0.3)
                game._xdotool("windowfocus", "--sync", other_id)
                time.sleep(0.2)
                game._xdotool("keyup", "d")
                time.sleep(rng.uniform(0.5, 2.0))
                game.focus()
                time.sleep(0.5)
                game.press("p")
            else:
                game.press(what)
                time.sleep(rng.uniform(0.5, 2.0))
                game.press(what)
    finally:
        other.terminate()
        other.wait(5)


SCENARIOS = {
    "explore": (explore, [], 100),
    "fight": (fight, [], 170),
    "two_players": (two_players, ["-players", "2"], 100),
    "pauses": (pauses, [], 90),
}


def record(ctx, name, out):
    play, args, seconds = SCENARIOS[name]
    rng = random.Random(name)
    with ctx.display() as display, ctx.start(display, "-windowed", "-record", name + ".zvd",
                                             *args) as game:
        game.wait_window()
        grid = game.start_game(1)
        play(game, grid, rng, seconds)
        game.press("Escape")
        game.wait_screen(harness.is_title, "the title after the game", timeout=20)
        game.leave(0)
        shutil.copy(game.file(name + ".zvd"), os.path.join(out, name + ".zvd"))
    with ctx.display() as display, ctx.start(display, "-windowed", "-timedemo",
                                             os.path.abspath(os.path.join(out, name + ".zvd")),
                                             "-nodraw") as game:
        harness.check(game.wait_exit(60) == 0, "the timed playback of %s failed" % name)
        print(name, game.stdout.strip().splitlines()[-1].split()[-1], flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("names", nargs="*", default=sorted(SCENARIOS))
    options = parser.parse_args()
    import tempfile
    ctx = harness.Context(options.game, options.data, tempfile.mkdtemp(prefix="zarvedel_rec_"))
    for name in options.names:
        record(ctx, name, options.out)


if __name__ == "__main__":
    main()
