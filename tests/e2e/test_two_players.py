# Two players end to end: player 2's arrows walk the torch-bearer and the view follows, the
# knight stops at the view's edge, keypad 7 joins a game of one, and two pads drive a hero each.
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import GREY, WHITE, Failure, check, is_centred, is_title  # noqa: E402
import test_controls as controls  # noqa: E402
import test_heroes as heroes  # noqa: E402
import test_sound as sound  # noqa: E402

JOINED = "Player 2 carries the torch"
SECOND_PLAYER_LINE = "Player 2: arrows walk, keypad 7 raise the torch"


def view_moves_east(game, push, let_go, seconds=0.25):
    """Pushes with `push()` for `seconds`, then `let_go()`; true when the scene moved left, that
    is the view east, by more than a few pixels."""
    before = game.screenshot()
    push()
    try:
        time.sleep(seconds)
    finally:
        let_go()
    time.sleep(0.2)
    step, match = heroes.scroll(before, game.screenshot())
    return step >= 10 and match > 0.5, "%d px, match %.2f" % (step, match)


def knight_blue(shot, top, bottom):
    """Pixels of the knight's blue tabard between rows `top` and `bottom` of the view: nothing
    else in the start room is that blue."""
    return sum(1 for _, _, (r, g, b) in shot.region(0, top, 640, bottom)
               if b > 90 and b > r + 40 and b > g + 40)


def test_player_twos_arrows_walk_the_torch_bearer_and_the_view_follows(ctx):
    # Both ways of starting with two players: the command line and the configuration.
    for args, config in ((("-players", "2"), None),
                         ((), "[graphics]\nfullscreen = false\n[game]\nplayers = 2\n")):
        with controls.quiet_game(ctx, *args, config=config) as (_, game, _):
            moved, step = view_moves_east(game, lambda: game.key_down("Right"),
                                          lambda: game.key_up("Right"))
            check(moved, "with %s the view did not follow player 2 east (%s)"
                  % (args or "players = 2", step))
            # With two players nobody follows the knight: the view stays while he walks.
            before = game.screenshot()
            game.press("a", 0.5)
            time.sleep(0.5)
            step, match = heroes.scroll(before, game.screenshot())
            check(abs(step) < 4, "the view moved %d px while only the knight walked" % step)
            game.press("Escape")
            shot = game.wait_screen(is_title, "the title", timeout=20)
            check(is_centred(controls.grey_line(shot, 312), SECOND_PLAYER_LINE),
                  "the title has no line for player 2")
            game.leave(0)


def test_the_knight_stops_at_the_views_edge(ctx):
    for _ in range(12):
        with controls.quiet_game(ctx, "-players", "2") as (_, game, grid):
            # A free room north of the start leaves the knight room to walk out of the view.
            if grid[4][4] != " ":
                game.stop()
                continue
            # Four seconds of W take him 400 px north, past the view's top edge 208 px up.
            game.hold(["w"], 4.0)
            # The torch-bearer then walks 150 px after him: a knight kept in the view is in
            # its light now, one that had walked on is still far off in the dark.
            game.hold(["Up"], 1.5)
            time.sleep(0.3)
            shot = game.screenshot()
            blue = knight_blue(shot, 0, 400)
            if blue < 40:
                path = os.path.join(ctx.artifacts, "two_players_knight_lost.ppm")
                shot.save(path)
                raise Failure("the knight left the view (%d blue pixels); screen in %s"
                              % (blue, path))
            game.press("Escape")
            game.wait_screen(is_title, "the title", timeout=20)
            game.leave(0)
            return
    raise Failure("no level had a free room north of the start")


def test_keypad_7_joins_and_the_line_shows(ctx):
    with controls.quiet_game(ctx) as (_, game, _):
        first = game.screenshot()
        check(first.bounds(lambda c: c == WHITE, 0, 8, 640, 16) is None,
              "a line under the top edge before anyone joined")
        game.press("KP_Home", 0.3)
        shot = game.wait_screen(
            lambda s: is_centred(s.bounds(lambda c: c == WHITE, 0, 8, 640, 16), JOINED),
            "the joining line")
        # For two seconds only.
        game.wait_screen(lambda s: s.bounds(lambda c: c == WHITE, 0, 8, 640, 16) is None,
                         "the joining line gone", timeout=4)
        # From then on his arrows walk the torch-bearer.
        moved, step = view_moves_east(game, lambda: game.key_down("Right"),
                                      lambda: game.key_up("Right"))
        check(moved, "the view did not follow player 2 after he joined (%s)" % step)
        check(shot is not None, "no screen")
        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


def skeletons_east(grid):
    """A skeletons' lair right east of the start room."""
    for row in grid:
        c = row.find("p")
        if c >= 0:
            return row[c + 1] == "s"
    return False


def test_keypad_7_held_wards_a_skeletons_blow(ctx):
    """Beside a skeletons' lair player 2 raises the torch while they come; their blows are heard
    as his parries, and his heart keeps its colour while the torch is up."""
    # Skeletons idle and wander: in about one level in three none comes close enough to strike,
    # and the test tries another.
    for attempt in range(6):
        with ctx.display() as display:
            game = ctx.start(display, "-windowed", "-players", "2")
            recording = os.path.join(game.home, "zarvedel.wav")
            with open(os.path.join(game.home, ".asoundrc"), "w") as out:
                out.write(sound.ASOUNDRC % recording)
            with game:
                game.wait_window()
                for number in range(1, 80):
                    grid = game.start_game(number)
                    if skeletons_east(grid):
                        break
                    game.press("Escape")
                else:
                    raise Failure("no level out of 80 had skeletons east of the start room")
                # A few steps towards the lair bring him into the skeletons' sight (a blow may
                # reach him on the way); then he raises the torch and holds it while they come
                # and strike, both looks at his heart taken while he holds it.
                time.sleep(0.3)
                # The knight first steps back west, so that the skeletons from the east find the
                # torch-bearer nearer.
                game.hold(["a"], 1.0)
                game.hold(["Right"], 0.8)
                game.key_down("KP_Home")
                try:
                    time.sleep(0.2)
                    before = heroes.panel_colour(game.screenshot())[1]
                    time.sleep(10.0)
                    after = heroes.panel_colour(game.screenshot())[1]
                finally:
                    game.key_up("KP_Home")
                game.press("Escape")
                game.wait_screen(is_title, "the title", timeout=20)
                game.leave(0)
                starts = sound.sample_starts(recording, ctx.data)
            if not any(s[1] == "SKELETON_SWING" for s in starts):
                continue  # no skeleton came close enough to strike
            parries = [s for s in starts if s[1] == "HERO_PARRY"]
            # The recording's clock is the sound device's, not the test's, so the heart is what
            # tells whether a blow got through while the torch was up: both looks at it were
            # taken while the key was held.
            if not parries and after == before:
                continue  # the skeletons went for the knight: no blow reached the torch
            check(parries, "no parry heard while the torch was raised: %s" % starts)
            check(after == before, "the torch-bearer's heart lost colour while the torch was up "
                  "(%d to %d pixels): %s" % (before, after, starts))
            return
    raise Failure("six runs and no skeleton struck the torch-bearer")


def test_two_pads_drive_one_hero_each(ctx):
    folder = harness.tempfile.mkdtemp(prefix="zarvedel_pads_")
    first, second = controls.FakePad(folder), None
    try:
        os.rename(first.path, os.path.join(folder, "pad1"))
        first.path = os.path.join(folder, "pad1")
        second = controls.FakePad(folder)
        config = ("[graphics]\nfullscreen = false\n[joystick]\njoystick_device = %s\n"
                  "joystick_device_1 = %s\n[game]\nplayers = 2\n" % (first.path, second.path))
        env = ctx.preloaded(ZARVEDEL_FAKE_JOYSTICK=first.path, ZARVEDEL_FAKE_JOYSTICK_2=second.path)
        with controls.quiet_game(ctx, config=config, env=env) as (_, game, _):
            # Pad 2's stick walks the torch-bearer, and the view with him.
            moved, step = view_moves_east(
                game, lambda: second.send(controls.JS_EVENT_AXIS, 0, 32767),
                lambda: second.send(controls.JS_EVENT_AXIS, 0, 0))
            check(moved, "pad 2 did not walk the torch-bearer east (%s)" % step)
            time.sleep(0.5)
            # Pad 1's walks the knight alone.
            controls.walks_west(game, lambda: first.send(controls.JS_EVENT_AXIS, 0, -32767),
                                lambda: first.send(controls.JS_EVENT_AXIS, 0, 0))
            game.press("Escape")
            shot = game.wait_screen(is_title, "the title", timeout=20)
            for top, line in ((324, "Pad 1, player 1: stick or d-pad walk   button 0 strike   "
                                    "button 7 pause"),
                              (336, "Pad 2, player 2: stick or d-pad walk   button 0 raise "
                                    "torch   button 7 pause")):
                check(is_centred(shot.bounds(lambda c: c == GREY, 0, top, 640, top + 8), line),
                      "no line %r on the title" % line)
            game.leave(0)
    finally:
        first.close()
        if second:
            second.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    harness.main([
        test_player_twos_arrows_walk_the_torch_bearer_and_the_view_follows,
        test_the_knight_stops_at_the_views_edge,
        test_keypad_7_joins_and_the_line_shows,
        test_keypad_7_held_wards_a_skeletons_blow,
        test_two_pads_drive_one_hero_each,
    ])
