#!/usr/bin/env python3
# The running game, measured by hand: start-up time, CPU use, frames and logic steps a second.
"""Runs the stats build of the game (build/zarvedel_stats, built with the game) in a window
under its own Xvfb, starts a game, keeps the knight walking and changing direction, and reports:

  start-up   launch until the title's first faded-in frame       target <= 1.5 s
  cpu        the game process's user + system time over the walk target <= 12 % of one core
  frames/s   frames drawn during the game                         target >= 60
  steps/s    logic steps during the game                          target 100 (held)
  wake-ups/s how often the game's main thread went to sleep and woke again (voluntary
             context switches) during the walk

The stats build is the game itself plus counters that write to the file named by
ZARVEDEL_STATS_FILE; the normal game prints and does nothing more. Usage:

  python3 bench/measure_running.py [--build build] [--seconds 10] [--runs 5] [--cpus 0]
                                   [--desktop 1920x1080x24] [--target 12] [-- game arguments]

Arguments after "--" go to the game (the default is -windowed); for example
`-- -scale 2` for a window at scale 2, or `--desktop 1920x1080x24 -- -fullscreen` for full
screen on a 1920 x 1080 desktop.

--cpus pins the game (every thread of it, with taskset) to those processors once its window
is up, as on a small machine; the X server is left free.

Run it on an otherwise quiet machine: other busy processes slow the game and the X server.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402

TARGET_STARTUP_S = 1.5
TARGET_CPU_PERCENT = 12.0
TARGET_FPS = 60.0
TARGET_STEPS = 100.0

# Directions held in turn, each for a while: the knight walks the room and its neighbours.
WALK = [["d"], ["s"], ["a", "s"], ["w"], ["d", "w"], ["a"], ["s", "d"], ["w", "a"]]


def cpu_seconds(pid):
    """User plus system time of the whole process (every thread), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wakeups(pid):
    """Voluntary context switches of the game's main thread: each is a sleep it woke from."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def read_stats(path):
    title = None
    games = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split()
                if words[:2] == ["title", "monotonic_ns"]:
                    title = int(words[2])
                elif words[:1] == ["game"]:
                    values = dict(zip(words[1::2], (int(v) for v in words[2::2])))
                    games.append(values)
    return title, games


def walk(game, seconds):
    """Holds the walking keys, turning every 1.25 s, and strikes now and then."""
    deadline = time.monotonic() + seconds
    turn = 0
    while time.monotonic() < deadline:
        keys = WALK[turn % len(WALK)]
        game.hold(keys, min(1.25, max(0.0, deadline - time.monotonic())))
        turn += 1


def pin(pid, cpus):
    """Binds every thread of the process to the processors in `cpus` (taskset's list form)."""
    subprocess.run(["taskset", "--all-tasks", "--cpu-list", "--pid", cpus, str(pid)],
                   check=True, stdout=subprocess.DEVNULL)


def one_run(ctx, options):
    folder = tempfile.mkdtemp(prefix="zarvedel_stats_")
    try:
        return measured_run(ctx, os.path.join(folder, "stats.txt"), options)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def measured_run(ctx, stats_path, options):
    os.environ["ZARVEDEL_STATS_FILE"] = stats_path
    with ctx.display(size=options.desktop) as display:
        game = ctx.start(display, *options.game_args)
        game.shown_scale = options.shown_scale
        launched = time.monotonic_ns()
        with game:
            game.wait_window()
            pid = game.process.pid
            if options.cpus:
                pin(pid, options.cpus)
            game.start_game(1)
            xvfb = display.process.pid
            cpu0, x0, w0, t0 = cpu_seconds(pid), cpu_seconds(xvfb), wakeups(pid), time.monotonic()
            walk(game, options.seconds)
            cpu1, x1, w1, t1 = cpu_seconds(pid), cpu_seconds(xvfb), wakeups(pid), time.monotonic()
            harness.check(game.running(), "the game ended during the walk")
            game.press("Escape")
            game.wait_screen(harness.is_title, "the title after the game", timeout=20)
            game.key("Escape")
            status = game.wait_exit()
            harness.check(status == 0, "exit status %s" % status)
    title, games = read_stats(stats_path)
    harness.check(title is not None, "the stats build noted no title")
    harness.check(len(games) == 1, "the stats build noted %d games" % len(games))
    seconds = games[0]["ms"] / 1000.0
    return {
        "startup": (title - launched) / 1e9,
        "cpu": 100.0 * (cpu1 - cpu0) / (t1 - t0),
        "xvfb": 100.0 * (x1 - x0) / (t1 - t0),
        "wakeups": (w1 - w0) / (t1 - t0),
        "fps": games[0]["frames"] / seconds,
        "steps": games[0]["steps"] / seconds,
        "game_s": seconds,
    }


def verdict(ok):
    return "ok" if ok else "MISSED"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding zarvedel_stats and the data files")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of the walk")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpus", default="",
                        help="pin the game to these processors, for example 0 or 0,1 (taskset)")
    parser.add_argument("--desktop", default="1024x768x24",
                        help="size and depth of the Xvfb desktop, WIDTHxHEIGHTxDEPTH")
    parser.add_argument("--target", type=float, default=TARGET_CPU_PERCENT,
                        help="the most CPU use allowed, in per cent of one core")
    parser.add_argument("--shown-scale", type=int, default=None,
                        help="the scale the game shows its picture at, when not the largest that "
                             "fits the screen (1 for a game that does not scale)")
    parser.add_argument("game_args", nargs="*", help="arguments for the game, after --")
    options = parser.parse_args()
    options.game_args = options.game_args or ["-windowed"]
    exe = os.path.join(options.build, "zarvedel_stats")
    if not os.path.isfile(exe):
        sys.exit("%s is missing: build it with cmake --build %s" % (exe, options.build))
    if options.cpus and not shutil.which("taskset"):
        sys.exit("--cpus needs taskset (util-linux)")
    # Pictures of a failed wait land here; an empty folder is removed at the end.
    ctx = harness.Context(exe, options.build, tempfile.mkdtemp(prefix="zarvedel_measure_"))

    runs = []
    for number in range(1, options.runs + 1):
        run = one_run(ctx, options)
        runs.append(run)
        print("run %d: start-up %.2f s, cpu %.1f %% (Xvfb %.1f %%), %.1f frames/s, %.1f steps/s, "
              "%.0f wake-ups/s over %.1f s of play"
              % (number, run["startup"], run["cpu"], run["xvfb"], run["fps"], run["steps"],
                 run["wakeups"], run["game_s"]), flush=True)

    def median(name):
        return statistics.median(r[name] for r in runs)

    startup, cpu, fps, steps = median("startup"), median("cpu"), median("fps"), median("steps")
    print("median of %d runs, %s on a %s desktop%s:"
          % (len(runs), " ".join(options.game_args), options.desktop,
             ", the game pinned to processors " + options.cpus if options.cpus else ""))
    print("  start-up  %6.2f s      target <= %.1f s   %s" % (startup, TARGET_STARTUP_S,
                                                             verdict(startup <= TARGET_STARTUP_S)))
    print("  cpu       %6.1f %%      target <= %.0f %%    %s" % (cpu, options.target,
                                                              verdict(cpu <= options.target)))
    print("  frames/s  %6.1f        target >= %.0f      %s" % (fps, TARGET_FPS, verdict(fps >= TARGET_FPS)))
    print("  steps/s   %6.1f        target %.0f        %s" % (steps, TARGET_STEPS,
                                                            verdict(abs(steps - TARGET_STEPS) <= 2)))
    print("  wake-ups  %6.0f /s     of the game's main thread" % median("wakeups"))
    print("  (Xvfb, the X server drawing the window: %.1f %%)" % median("xvfb"))
    if not os.listdir(ctx.artifacts):
        os.rmdir(ctx.artifacts)


if __name__ == "__main__":
    main()
