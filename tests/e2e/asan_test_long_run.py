# The whole program built with the sanitizers, played at random across several games.
"""Run by the sanitizer build only. Any sanitizer report, crash or hang fails it; so does an
exit status other than 0 after Esc on the title screen at the end.

About 30 s of play by default; ZARVEDEL_LONG_RUN_SECONDS=180 gives the long games of the full run.
Whatever the length, at least three games are played."""
import glob
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402

SECONDS = float(os.environ.get("ZARVEDEL_LONG_RUN_SECONDS", "30"))
# Each game lasts 20 to 45 s in the full run, shorter in proportion in a shorter one.
FULL_RUN = 180.0
SEED = int(os.environ.get("ZARVEDEL_LONG_RUN_SEED", "20261220"))

MOVES = [["w"], ["a"], ["s"], ["d"], ["w", "a"], ["w", "d"], ["s", "a"], ["s", "d"], ["w", "s"],
         ["a", "d"], ["w", "a", "s", "d"]]
# Not O or F1, which open the options and the controls instead.
TITLE_KEYS = ["Return", "space", "q", "Left", "F2", "x", "Tab", "7", "F12"]


def play(game, noise, seconds):
    """Random walking, striking and now and then a screenshot, for `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        roll = noise.random()
        if roll < 0.55:
            keys = noise.choice(MOVES) + (["t"] if noise.random() < 0.3 else [])
            game.hold(keys, noise.uniform(0.05, 0.8))
        elif roll < 0.85:
            game.press("t", noise.uniform(0.03, 0.25))
        elif roll < 0.88:
            game.press("F12", 0.1)
        else:
            time.sleep(noise.uniform(0.05, 0.5))
        check(game.running(), "the game ended during play (status %s)" % game.process.returncode)


def test_long_random_run_under_the_sanitizers(ctx):
    logs = tempfile.mkdtemp(prefix="zarvedel_sanitizer_logs_")
    # Reports go to files of their own, so that none is lost among the program's output.
    os.environ["ASAN_OPTIONS"] = "detect_leaks=0:halt_on_error=1:exitcode=86:log_path=%s/asan" % logs
    os.environ["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:exitcode=87:log_path=%s/ubsan" % logs
    noise = random.Random(SEED)
    print("  seed %d, about %.0f s of play" % (SEED, SECONDS))
    games = 0
    try:
        with ctx.display() as display, ctx.start(display, "-windowed") as game:
            game.wait_window(timeout=60)
            start = time.monotonic()
            while time.monotonic() - start < SECONDS or games < 3:
                game.wait_screen(is_title, "the title before game %d" % (games + 1), timeout=60)
                # Keys that start nothing special on the title: any of them starts a game.
                game.key(noise.choice(TITLE_KEYS))
                games += 1
                game.wait_stdout(lambda out: len(harness.room_grids(out)) >= games,
                                 "the room grid of game %d" % games, timeout=60)
                play(game, noise, noise.uniform(20, 45) * min(1.0, SECONDS / FULL_RUN))
                game.press("Escape")
            game.wait_screen(is_title, "the title at the end", timeout=60)
            game.key("Escape")
            status = game.wait_exit(timeout=60)
            reports = sorted(glob.glob(os.path.join(logs, "*")))
            for path in reports:
                with open(path, errors="replace") as f:
                    sys.stdout.write("  %s:\n%s\n" % (path, f.read()[-6000:]))
            check(not reports, "sanitizer reports: %s" % ", ".join(reports))
            check(status == 0, "exit status %s after %d games" % (status, games))
            grids = len(harness.room_grids(game.stdout))
            check(grids == games, "%d room grids for %d games" % (grids, games))
            print("  %d games, %d screenshots" % (games, len(glob.glob(game.file("shoot*.pcx")))))
    finally:
        if not os.listdir(logs):
            os.rmdir(logs)


if __name__ == "__main__":
    harness.main([test_long_random_run_under_the_sanitizers])
