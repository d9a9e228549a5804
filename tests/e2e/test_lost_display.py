# The X server going away: the game ends at once with status 1 and one line, never a core.
import glob
import os
import random
import resource
import signal
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402

RUNS_PER_MOMENT = 30  # half of them end the server with SIGTERM, half with SIGKILL
WORKERS = 4  # each run needs a server of its own, since it ends it
LOST_LINE = "Lost the connection to the display.\n"
# Noise the sound library may print while it looks for a card; nothing else may stand there.
SOUND_NOISE = "ALSA lib "


def pcx_is_whole(path):
    """True when the PCX file holds every row its header promises (and the palette of an 8-bit
    picture)."""
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) < 128 or blob[0] != 10 or blob[2] != 1:
        return False
    x0, y0, x1, y1 = struct.unpack_from("<4H", blob, 4)
    planes = blob[65]
    per_line = struct.unpack_from("<H", blob, 66)[0]
    wanted = planes * per_line * (y1 - y0 + 1)
    got = 0
    pos = 128
    while got < wanted and pos < len(blob):
        byte = blob[pos]
        if byte >= 0xC0:
            if pos + 1 >= len(blob):
                return False
            got += byte & 0x3F
            pos += 2
        else:
            got += 1
            pos += 1
    if got < wanted:
        return False
    return planes != 1 or (len(blob) - pos >= 769 and blob[pos] == 12)


def stderr_lines(game):
    return [line for line in game.stderr.splitlines(True) if not line.startswith(SOUND_NOISE)]


def one_run(ctx, moment, how, delay, env):
    with ctx.display() as display, ctx.start(display, "-windowed", env=env) as game:
        game.wait_window()
        game.wait_screen(is_title, "the title", timeout=30)
        if moment == "title":
            time.sleep(delay * 0.5)
        elif moment == "fade":
            game.key("Return")  # the fade to black of 32 frames before the game
            time.sleep(delay * 0.4)
        else:
            game.start_game(1)
            game.key_down("d")  # walking, so that every frame changes the screen
            time.sleep(delay * 0.5)
            # A picture now and then, so that the server sometimes goes while one is written.
            game.key("F12", delay_ms=20)
            time.sleep(delay * 0.05)
        if not game.running():
            raise harness.Failure("the game ended by itself (status %s) before the server did"
                                  % game.process.returncode)
        display.process.send_signal(how)
        display.process.wait(5)
        status = game.wait_exit(5)
        said = stderr_lines(game)
        cores = [f for f in os.listdir(game.cwd) if f.startswith("core")]
        partial = [os.path.basename(p) for p in glob.glob(game.file("shoot*.pcx"))
                   if not pcx_is_whole(p)]
        leftovers = [f for f in os.listdir(game.cwd) if f.endswith(".part")]
    faults = []
    if status != 1:
        faults.append("status %s, expected 1" % status)
    if said != [LOST_LINE]:
        faults.append("standard error %r" % "".join(said)[-600:])
    if cores:
        faults.append("left %s" % cores)
    if partial or leftovers:
        faults.append("left pictures half written: %s" % (partial + leftovers))
    check(not faults, ", ".join(faults))


def lose_the_display(ctx, moment, runs=RUNS_PER_MOMENT, env=None):
    if not all(os.path.isfile(os.path.join(ctx.data, f)) for f in harness.DATA_FILES):
        raise harness.Skip("data files not built yet")
    # A core dump would land in the game's working folder; a small one is proof enough.
    soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
    limit = 1 << 20 if hard == resource.RLIM_INFINITY else min(hard, 1 << 20)
    resource.setrlimit(resource.RLIMIT_CORE, (limit, hard))
    seed = random.randrange(1 << 30)
    chance = random.Random(seed)
    plan = [(n, (signal.SIGTERM, signal.SIGKILL)[n % 2], chance.random()) for n in range(runs)]
    failures = []
    lock = threading.Lock()

    def worker(share):
        for number, how, delay in share:
            try:
                one_run(ctx, moment, how, delay, env)
            except Exception as error:  # every run is checked, and every fault reported
                with lock:
                    failures.append("run %d, %s after %.2f: %s" % (
                        number, signal.Signals(how).name, delay, error))

    workers = [threading.Thread(target=worker, args=(plan[w::WORKERS],)) for w in range(WORKERS)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    check(not failures, "%d of %d runs failed (random seed %d):\n  %s"
          % (len(failures), runs, seed, "\n  ".join(sorted(failures))))


def test_display_lost_during_play(ctx):
    lose_the_display(ctx, "game")


def test_display_lost_on_the_title(ctx):
    lose_the_display(ctx, "title")


def test_display_lost_during_a_fade(ctx):
    lose_the_display(ctx, "fade")


TESTS = [test_display_lost_during_play, test_display_lost_on_the_title,
         test_display_lost_during_a_fade]

if __name__ == "__main__":
    harness.main(TESTS)
