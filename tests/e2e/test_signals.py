# Ctrl+C and logout: SIGINT and SIGTERM at any moment end the game cleanly, with 130 and 143;
# SIGQUIT and SIGHUP too, and any of them ignored at start stays ignored.
import contextlib
import os
import random
import resource
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402

RUNS_PER_SIGNAL = 30
WORKERS = 4  # each with its own Xvfb, so that key presses reach the right window
MOMENTS = ("loading", "title", "fade", "game", "error")
# What Allegro's own handler prints, or the C library on an abort.
BAD_WORDS = ("Shutting down Allegro", "Aborted", "core dumped", "AddressSanitizer", "runtime error")


def is_error(shot):
    return shot.count(harness.WHITE, 0, 228, 640, 236) > 100


def one_run(ctx, display, signo, moment, delay):
    data = True
    if moment == "error":
        data = {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES if f != "gui.dat"}
    with ctx.start(display, "-windowed", data=data) as game:
        if moment == "loading":
            # Somewhere between the launch and the title; the first few milliseconds, before
            # main() runs, belong to the system's default handling.
            time.sleep(0.05 + delay * 0.8)
        elif moment == "error":
            game.wait_window()
            game.wait_screen(is_error, "the error band")
            time.sleep(delay * 0.5)
        else:
            game.wait_window()
            game.wait_screen(is_title, "the title", timeout=20)
            if moment == "title":
                time.sleep(delay * 0.5)
            elif moment == "fade":
                game.key("Return")  # the fade to black of 32 frames before the game
                time.sleep(delay * 0.45)
            else:
                game.start_game(1)
                game.key_down("d")  # walking, so that every frame changes the screen
                time.sleep(delay)
        if not game.running():
            raise harness.Failure("the game ended by itself (status %s) before the signal"
                                  % game.process.returncode)
        game.process.send_signal(signo)
        status = game.wait_exit(10)
        if moment == "game":
            game.key_up("d")
        cores = [f for f in os.listdir(game.cwd) if f.startswith("core")]
        said = [w for w in BAD_WORDS if w in game.stderr]
    faults = []
    if status != 128 + signo:
        faults.append("status %s, expected %d" % (status, 128 + signo))
    if cores:
        faults.append("left %s" % cores)
    if said:
        faults.append("printed %s" % said)
    check(not faults, ", ".join(faults))


def test_signals_at_random_moments_end_the_game_cleanly(ctx):
    if not all(os.path.isfile(os.path.join(ctx.data, f)) for f in harness.DATA_FILES):
        raise harness.Skip("data files not built yet")
    # A core dump would land in the game's working folder; a small one is proof enough.
    soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
    limit = 1 << 20 if hard == resource.RLIM_INFINITY else min(hard, 1 << 20)
    resource.setrlimit(resource.RLIMIT_CORE, (limit, hard))
    seed = random.randrange(1 << 30)
    chance = random.Random(seed)
    runs = [(n, signo, chance.choice(MOMENTS), chance.random())
            for n, signo in enumerate([signal.SIGINT, signal.SIGTERM] * RUNS_PER_SIGNAL)]
    failures = []
    lock = threading.Lock()

    def worker(share):
        try:
            with ctx.display() as display:
                for number, signo, moment, delay in share:
                    try:
                        one_run(ctx, display, signo, moment, delay)
                    except Exception as error:  # every run is checked, and every fault reported
                        with lock:
                            failures.append("run %d, %s during %s after %.2f: %s" % (
                                number, signal.Signals(signo).name, moment, delay, error))
        except Exception as error:
            with lock:
                failures.append("a display: %s" % error)

    workers = [threading.Thread(target=worker, args=(runs[w::WORKERS],)) for w in range(WORKERS)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    check(not failures, "%d of %d runs failed (random seed %d):\n  %s"
          % (len(failures), len(runs), seed, "\n  ".join(sorted(failures))))


# Each quit signal, ignored at start (a background job of a non-interactive shell ignores
# SIGINT and SIGQUIT, nohup SIGHUP) or not.
START_CASES = [(signo, ignored)
               for signo in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGTERM)
               for ignored in (False, True)]


def signal_in_play(game, signo, ignored):
    game.wait_window()
    game.start_game(1)
    game.key_down("d")
    time.sleep(0.3)
    check(game.running(), "the game ended by itself (status %s)" % game.process.returncode)
    game.process.send_signal(signo)
    if ignored:
        # Nothing happens: the game plays on, and Esc and Esc end it as usual.
        time.sleep(0.5)
        game.key_up("d")
        check(game.running(), "ended (status %s) by a signal it was started with ignored"
              % game.process.returncode)
        game.press("Escape")
        game.wait_screen(is_title, "the title after the game", timeout=20)
        game.leave(0, " after a signal ignored")
    else:
        status = game.wait_exit(10)
        game.key_up("d")
        check(status == 128 + signo, "status %s, expected %d" % (status, 128 + signo))
    cores = [f for f in os.listdir(game.cwd) if f.startswith("core")]
    said = [w for w in BAD_WORDS if w in game.stderr]
    check(not cores and not said, "left %s, printed %s" % (cores, said))


def test_signals_ignored_at_start_stay_ignored(ctx):
    if not all(os.path.isfile(os.path.join(ctx.data, f)) for f in harness.DATA_FILES):
        raise harness.Skip("data files not built yet")
    failures = []
    lock = threading.Lock()
    with contextlib.ExitStack() as stack:
        runs = []
        for signo, ignored in START_CASES:
            display = stack.enter_context(ctx.display())
            game = ctx.start(display, "-windowed")
            stack.callback(game.__exit__, None, None, None)
            # A program inherits what its parent ignores; only the main thread may change that.
            previous = signal.signal(signo, signal.SIG_IGN) if ignored else None
            try:
                game.start()
            finally:
                if ignored:
                    signal.signal(signo, previous)
            runs.append((game, signo, ignored))

        def worker(game, signo, ignored):
            try:
                signal_in_play(game, signo, ignored)
            except Exception as error:  # every case is checked, and every fault reported
                with lock:
                    failures.append("%s%s: %s" % (signal.Signals(signo).name,
                                                  " ignored at start" if ignored else "", error))

        workers = [threading.Thread(target=worker, args=run) for run in runs]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    check(not failures, "\n  ".join([""] + sorted(failures)))


if __name__ == "__main__":
    harness.main([test_signals_at_random_moments_end_the_game_cleanly,
                  test_signals_ignored_at_start_stay_ignored])
