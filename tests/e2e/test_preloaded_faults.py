# Failures made on purpose by the preloaded test library: a refused mode, held loading, a failed level.
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import BLACK, DARK_RED, FONT_H, LIGHT_RED, WHITE, check, is_centred, is_title  # noqa: E402

LOADING_LINE = "Downgrading your system, please wait..."


def is_error(shot):
    return shot.count(DARK_RED, 0, 193, 640, 288) > 20000


def windows_named(display):
    out = harness.run(["xdotool", "search", "--name", "^%s$" % harness.WINDOW_NAME],
                      env=display.env(), check_status=False)
    return out.split()


class Gate:
    """A file whose presence holds the preloaded library back; removed when the block ends."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="zarvedel_gate_")
        self.path = os.path.join(self.folder, "gate")
        return self

    def close(self):
        with open(self.path, "w"):
            pass

    def open(self):
        if os.path.exists(self.path):
            os.remove(self.path)

    def held(self):
        return os.path.exists(self.path + ".held")

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        return False


def test_a_refused_mode_prints_one_line_and_exits_1(ctx):
    env = ctx.preloaded(ZARVEDEL_REFUSE_GFX_MODE=1)
    for args in (["-windowed"], ["-fullscreen"], []):
        with ctx.display() as display, ctx.start(display, *args, env=env) as game:
            status = game.wait_exit()
            check(status == 1, "exit status %s with %s, expected 1" % (status, args))
            check(game.stdout == "Can't set graphic mode!\n",
                  "stdout %r with %s" % (game.stdout, args))
            check(not windows_named(display), "a window was left behind with %s" % args)


def test_the_loading_line_shows_while_the_data_loads(ctx):
    with Gate() as gate, ctx.display() as display:
        gate.close()
        env = ctx.preloaded(ZARVEDEL_HOLD_OPEN="sprites.dat", ZARVEDEL_HOLD_WHILE=gate.path)
        with ctx.start(display, "-windowed", env=env) as game:
            game.wait_window()
            harness.wait_until(gate.held, 20, "the game to start reading sprites.dat")
            shot = game.wait_screen(lambda s: s.count(LIGHT_RED) > 100, "the loading line")
            # Light red on black and nothing else: drawn whole, not faded in.
            others = [(x, y, c) for x, y, c in shot.region(0, 0, 640, 480)
                      if c not in (BLACK, LIGHT_RED)]
            check(not others, "colours besides the line and black, first %s" % (others[:3],))
            box = shot.bounds(lambda c: c == LIGHT_RED)
            check(box[1] == 240 and box[3] < 240 + FONT_H, "the line's rows are %s" % (box,))
            check(is_centred(box, LOADING_LINE), "the line is drawn at %s" % (box,))
            # One flip: while the loading waits, the screen stays as it is.
            time.sleep(1.0)
            check(game.screenshot().data == shot.data, "the screen changed while the data was held")
            check(game.running() and game.stdout == "", "stdout %r" % game.stdout)

            gate.open()
            game.wait_screen(is_title, "the title once the data is loaded", timeout=20)
            game.leave(0)


def test_a_level_that_cannot_be_built_shows_the_band_and_exits_1(ctx):
    with Gate() as gate, ctx.display() as display:
        # The tile set is cut into 64 x 64 bitmaps each time a level starts.
        env = ctx.preloaded(ZARVEDEL_REFUSE_BITMAP="64x64", ZARVEDEL_REFUSE_WHILE=gate.path)
        with ctx.start(display, "-windowed", env=env) as game:
            game.wait_window()
            game.start_game(1)
            game.hold(["d"], 0.3)
            game.press("Escape")
            game.wait_screen(is_title, "the title after the first game", timeout=20)

            gate.close()
            game.key("Return")
            shot = game.wait_screen(is_error, "the error band", timeout=20)
            message = "Can't create tile bitmap."
            box = shot.bounds(lambda c: c == WHITE, 1, 228, 640, 228 + FONT_H)
            check(is_centred(box, message), "the message row is drawn at %s" % (box,))
            box = shot.bounds(lambda c: c == WHITE, 1, 244, 640, 244 + FONT_H)
            check(is_centred(box, "Press <Esc> key to continue"), "the prompt is drawn at %s" % (box,))
            # The band lies over the game's fade to black.
            check(shot.count(BLACK, 0, 0, 640, 190) == 640 * 190, "above the band")
            check(len(harness.room_grids(game.stdout)) == 1, "stdout %r" % game.stdout)

            # Other keys do not close it; Esc ends the program, as a failure, without a title.
            game.key("Return", "a")
            time.sleep(0.5)
            check(game.running() and is_error(game.screenshot()), "a key other than Esc closed the band")
            game.leave(1, " after the failed level")


if __name__ == "__main__":
    harness.main([
        test_a_refused_mode_prints_one_line_and_exits_1,
        test_the_loading_line_shows_while_the_data_loads,
        test_a_level_that_cannot_be_built_shows_the_band_and_exits_1,
    ])
