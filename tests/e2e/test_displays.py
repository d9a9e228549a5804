# The X displays the tests take: any free one, or only those ZARVEDEL_DISPLAYS allows.
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Failure, check, is_title  # noqa: E402

PLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "debian", "tests",
                    "play")


class Allowed:
    """ZARVEDEL_DISPLAYS set to `value` inside the `with` block, as it was outside it."""

    def __init__(self, value):
        self.value = value
        self.before = None

    def __enter__(self):
        self.before = os.environ.get("ZARVEDEL_DISPLAYS")
        os.environ["ZARVEDEL_DISPLAYS"] = self.value
        return self

    def __exit__(self, *exc):
        if self.before is None:
            os.environ.pop("ZARVEDEL_DISPLAYS", None)
        else:
            os.environ["ZARVEDEL_DISPLAYS"] = self.before
        return False


def free_run(length, start):
    """The first `length` free display numbers in a row at or above `start`; each test starts
    from a number of its own, so that tests running at once do not race for one."""
    end = start + 100
    for first in range(start, end):
        if not any(harness.display_taken(n) for n in range(first, first + length)):
            return first
    raise Failure("no %d free displays in a row between %d and %d" % (length, start, end))


def test_a_range_gives_its_free_displays_and_then_none(ctx):
    first = free_run(3, 600)
    # The middle one taken first: the whole range then passes over it.
    with Allowed("%d-%d" % (first + 1, first + 1)), ctx.display() as middle:
        check(middle.name == ":%d" % (first + 1), "took %s, not :%d" % (middle.name, first + 1))
        with Allowed("%d-%d" % (first, first + 2)):
            with ctx.display() as one, ctx.display() as two:
                check((one.name, two.name) == (":%d" % first, ":%d" % (first + 2)),
                      "took %s and %s from %d-%d" % (one.name, two.name, first, first + 2))
                try:
                    with ctx.display() as three:
                        raise Failure("a fourth display %s beyond the range" % three.name)
                except Failure as failure:
                    check("no free X display" in str(failure), str(failure))


def test_a_game_plays_on_a_display_of_the_range(ctx):
    first = free_run(1, 700)
    with Allowed("%d-%d" % (first, first)), ctx.display() as display:
        check(display.name == ":%d" % first, "took %s" % display.name)
        with ctx.start(display, "-windowed") as game:
            game.wait_window()
            game.wait_screen(is_title, "the title")
            game.leave(0)


def test_a_range_that_is_no_range_fails_saying_so(ctx):
    for value in ("300", "9-3", "a-b", "1-2-3"):
        try:
            harness.display_range(value)
        except Failure as failure:
            check("is not first-last" in str(failure), "%r: %s" % (value, failure))
        else:
            raise Failure("%r was taken as a range" % value)
    check(harness.display_range("") is None, "an empty value limits the displays")
    check(harness.display_range("7-9") == range(7, 10), "7-9 is not 7, 8 and 9")


def test_the_packages_play_test_takes_its_display_from_the_range(ctx):
    first = free_run(1, 800)
    # In place of the launcher, a script that notes the display it was given and ends the
    # play test there.
    folder = harness.tempfile.mkdtemp(prefix="zarvedel_play_")
    launcher = os.path.join(folder, "launcher")
    with open(launcher, "w") as out:
        out.write('#!/bin/sh\necho "display $DISPLAY" >&2\nkill -TERM $PPID\n')
    os.chmod(launcher, 0o755)
    env = dict(os.environ, ZARVEDEL_LAUNCHER=launcher, ZARVEDEL_DISPLAYS="%d-%d" % (first, first),
               AUTOPKGTEST_TMP=folder)
    for name in ("DISPLAY", "XAUTHORITY", "ZARVEDEL_IN_XVFB"):
        env.pop(name, None)
    try:
        subprocess.run(["sh", PLAY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        with open(os.path.join(folder, "stderr")) as f:
            said = f.read()
    finally:
        harness.shutil.rmtree(folder, ignore_errors=True)
    check("display :%d" % first in said, "play ran elsewhere: %r" % said)


if __name__ == "__main__":
    harness.main([test_a_range_gives_its_free_displays_and_then_none,
                  test_a_game_plays_on_a_display_of_the_range,
                  test_a_range_that_is_no_range_fails_saying_so,
                  test_the_packages_play_test_takes_its_display_from_the_range])
