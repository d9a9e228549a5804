# The options screen end to end: a key set by pressing it, the volume, the display, a file that
# can't be written, a pad button, the controls screen.
"""Each test opens the options with O on the title (or the pad's pause button), works the
list with the keys a player would press, and reads the configuration file the game wrote.
The pad and the recording of the sound are those of test_controls.py and test_sound.py."""

import os
import re
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import BLUE, DARK_RED, GREY, WHITE, Failure, Skip, check, is_centred, is_title  # noqa: E402
import test_controls as controls  # noqa: E402
import test_sound as sound  # noqa: E402

# The entries from the top, as the screen lists them.
ENTRIES = ["Player 1 up", "Player 1 right", "Player 1 down", "Player 1 left", "Player 1 strike",
           "Player 2 up", "Player 2 right", "Player 2 down", "Player 2 left", "Player 2 torch",
           "Pad attack button", "Pad pause button", "Pad dead zone", "Pad 1 belongs to",
           "Display", "Scale", "Volume", "Players", "Defaults"]
LIST_TOP = 60
LINE_H = 14
MESSAGE_TOP = LIST_TOP + len(ENTRIES) * LINE_H + 12 + 16
WINDOWED = "[graphics]\nfullscreen = false\n"


def is_options(shot):
    """The options screen: its blue heading and the two grey lines of help at the bottom,
    where the title has none at 440."""
    return shot.count(BLUE, 0, 16, 640, 24) > 20 and shot.count(GREY, 0, 440, 640, 448) > 100 \
        and shot.count(GREY, 0, 452, 640, 460) > 100


def is_controls(shot):
    return shot.count(BLUE, 0, 16, 640, 24) > 20 and shot.count(WHITE, 0, 120, 640, 128) > 100 \
        and shot.count(GREY, 0, 440, 640, 448) > 50 and shot.count(GREY, 0, 452, 640, 460) == 0


def config_path(game):
    name = os.path.splitext(os.path.basename(game.ctx.game))[0]
    return os.path.join(game.config_home, name, name + ".cfg")


def config_text(game):
    try:
        with open(config_path(game)) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_config(game, pattern, what, timeout=5):
    return harness.wait_until(lambda: re.search(pattern, config_text(game), re.M), timeout,
                              "%s in the configuration file (it holds %r)"
                              % (what, config_text(game)))


def open_options(game):
    game.wait_screen(is_title, "the title", timeout=20)
    game.key("o")
    return game.wait_screen(is_options, "the options screen")


def select(game, label):
    """From the top of the list, down to the entry."""
    for _ in range(ENTRIES.index(label)):
        game.key("Down")
    time.sleep(0.3)


def highlighted(shot, label):
    """The entry's label is drawn in white, the highlight's colour."""
    top = LIST_TOP + ENTRIES.index(label) * LINE_H
    return shot.count(WHITE, 180, top, 380, top + 8) > 10


def knight_walks_north(game, key):
    """Holding `key` moves the knight alone, upwards: what changed reaches higher than the
    knight stood and the torch-bearer stays."""
    before = game.screenshot()
    game.key_down(key)
    try:
        time.sleep(0.6)
        after = game.screenshot()
    finally:
        game.key_up(key)
    box = controls.changed(before, after)
    time.sleep(2.0)
    check(box is not None, "%s moves nothing" % key)
    check(box[2] < controls.TORCH_LEFT + 8 and box[1] < 180,
          "%s does not walk the knight north: changes in %s" % (key, box))


def i_walks_north_in_a_quiet_level(game):
    """Starts a game: in a level without lairs beside the start room, I walks the knight north
    and the game goes back to the title and ends (True); another level ends the game (False)."""
    grid = game.start_game(1)
    if not sound.quiet_start(grid):
        game.stop()
        return False
    time.sleep(0.8)
    knight_walks_north(game, "i")
    game.key("Escape")
    game.wait_screen(is_title, "the title", timeout=20)
    game.leave(0)
    return True


def test_player_1s_up_key_set_to_i_walks_north_and_after_a_restart_too(ctx):
    with ctx.display() as display:
        for attempt in range(12):
            game = ctx.start(display, config=WINDOWED + "# kept as it is\n[sound]\ndigi_card = 0\n")
            with game:
                game.wait_window()
                open_options(game)
                game.key("Return")
                game.wait_screen(
                    lambda s: s.count(WHITE, 0, MESSAGE_TOP - 16, 640, MESSAGE_TOP - 8) > 100,
                    "the prompt for a key")
                game.press("i")
                wait_config(game, r"^up = I$", "up = I")
                game.key("Escape")
                shot = game.wait_screen(is_title, "the title after the options")
                check(is_centred(controls.grey_line(shot, 300),
                                 "I A S D walk   T strike   P pause   F12 picture   O options"),
                      "the title does not show the new key")
                if not i_walks_north_in_a_quiet_level(game):
                    continue
                text = config_text(game)
                check(text.startswith("[graphics]\nfullscreen = false\n# kept as it is\n"
                                      "[sound]\ndigi_card = 0\n"), "the file lost lines: %r" % text)
                saved = text
                break
        else:
            raise Failure("no quiet level in 12 tries")
        # The next start reads it as written.
        for attempt in range(12):
            game = ctx.start(display, config=saved)
            with game:
                game.wait_window()
                if not i_walks_north_in_a_quiet_level(game):
                    continue
                return
        raise Failure("no quiet level in 12 tries after the restart")


def test_the_volume_at_64_makes_a_quieter_strike(ctx):
    if not sound.file_plugin_available():
        raise Skip("ALSA's file plugin is missing: no recording to measure")
    full = controls.recorded_strikes(ctx, "digi_volume = 255")
    check(full is not None, "nothing recorded at full volume")
    loud = sound.bursts(*full)
    check(len(loud) == 2, "%d bursts at full volume" % len(loud))
    for attempt in range(12):
        with ctx.display() as display:
            game = ctx.start(display, config=WINDOWED)
            with open(os.path.join(game.home, ".asoundrc"), "w") as out:
                out.write(controls.RECORDING % {"home": game.home})
            with game:
                game.wait_window()
                open_options(game)
                select(game, "Volume")
                # 255, 240, ... 64: twelve steps down, a strike played at each.
                for _ in range(12):
                    game.key("Left")
                    time.sleep(0.25)
                wait_config(game, r"^digi_volume = 64$", "digi_volume = 64")
                game.key("Escape")
                grid = game.start_game(1)
                if not sound.quiet_start(grid):
                    game.stop()
                    continue
                time.sleep(0.8)
                sound.strike(game, 2)
                game.press("Escape")
                game.wait_screen(is_title, "the title", timeout=20)
                game.leave(0)
                recording = os.path.join(game.home, "rec.wav")
                check(os.path.isfile(recording), "nothing recorded")
                rate, left, right = sound.decode(recording)
                found = sound.bursts(left, right)
                # The options' twelve strikes, each quieter than the last, then the game's two.
                check(len(found) >= 14, "%d bursts: %s"
                      % (len(found), ", ".join(b.describe(rate) for b in found)))
                steps = [b.peak() for b in found[:-2]]
                check(steps[0] > steps[-1], "the options' strikes did not get quieter: %s" % steps)
                for a, b in zip(loud, found[-2:]):
                    check(b.peak() < 0.5 * a.peak(),
                          "a strike peaks at %d after the volume went to 64, %d at 255"
                          % (b.peak(), a.peak()))
                return
    raise Failure("no quiet level in 12 tries")


def test_the_screen_switches_to_a_window_at_scale_2(ctx):
    with ctx.display(size="1600x1200x24") as display:
        with ctx.start(display) as game:
            game.wait_window()
            open_options(game)
            check(not game.mapped() or game.geometry() == (1600, 1200),
                  "not full screen at the start")
            select(game, "Display")
            game.key("Left")
            wait_config(game, r"^fullscreen = false$", "fullscreen = false")
            game.key("Down")
            for _ in range(3):  # standard, auto, 1, 2
                game.key("Right")
                time.sleep(0.3)
            wait_config(game, r"^scale = 2$", "scale = 2")
            harness.wait_until(lambda: game.mapped() and game.geometry() == (1280, 960), 10,
                               "a window of 1280 x 960 (%s)" % (game.geometry(),))
            game.shown_scale = 2
            game.wait_screen(is_options, "the options at scale 2")
            game.key("Escape")
            game.wait_screen(is_title, "the title in the window")
            game.leave(0)


class NobodysGame(harness.Game):
    """A game run as the user nobody, for whom a folder of root's can't be written."""

    def start(self):
        for folder in (self.scratch, self.home, self.config_home):
            os.chmod(folder, 0o755)
        os.chmod(self.cwd, 0o777)
        for root, dirs, files in os.walk(self.config_home):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o555)
            for f in files:
                os.chmod(os.path.join(root, f), 0o644)
        command = [os.path.abspath(self.ctx.game)] + self.args
        if os.geteuid() == 0:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = harness.subprocess.Popen(
                command, cwd=self.cwd, env=self.env(), stdin=harness.subprocess.DEVNULL,
                stdout=out, stderr=err, start_new_session=True)
        return self


def test_a_read_only_folder_shows_the_message_and_the_new_key_works_anyway(ctx):
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        raise Skip("root, and no setpriv to run the game as another user")
    with ctx.display() as display:
        for attempt in range(12):
            game = NobodysGame(ctx, display, config=WINDOWED)
            with game:
                game.wait_window()
                open_options(game)
                game.key("Return")
                time.sleep(0.3)
                game.press("i")
                shot = game.wait_screen(
                    lambda s: s.count(DARK_RED, 0, MESSAGE_TOP, 640, MESSAGE_TOP + 8) > 1000,
                    "the message on the error colour")
                check(is_centred(shot.bounds(lambda c: c == WHITE, 0, MESSAGE_TOP, 640,
                                             MESSAGE_TOP + 8),
                                 "Can't save the settings: Permission denied"),
                      "not the message of a read-only folder")
                time.sleep(3.5)
                check(game.screenshot().count(DARK_RED, 0, MESSAGE_TOP, 640, MESSAGE_TOP + 8) == 0,
                      "the message is still there after 3 s")
                check(config_text(game) == WINDOWED, "the file changed: %r" % config_text(game))
                game.key("Escape")
                if not i_walks_north_in_a_quiet_level(game):
                    continue
                return
    raise Failure("no quiet level in 12 tries")


def test_the_pad_sets_its_own_attack_button(ctx):
    folder = harness.tempfile.mkdtemp(prefix="zarvedel_pad_")
    pad = controls.FakePad(folder)
    try:
        env = ctx.preloaded(ZARVEDEL_FAKE_JOYSTICK=pad.path)
        with ctx.display() as display:
            for attempt in range(12):
                game = ctx.start(display, config=controls.pad_config(pad.path), env=env)
                with game:
                    game.wait_window()
                    game.wait_screen(is_title, "the title", timeout=20)
                    # The pad's pause button opens the options; it moves down the list.
                    pad.hold_button(7, 0.3)
                    game.wait_screen(is_options, "the options from the pad")
                    # The stick (axis 1) and the d-pad (axis 7) by turns.
                    for step in range(ENTRIES.index("Pad attack button")):
                        axis = 1 if step % 2 == 0 else 7
                        pad.send(controls.JS_EVENT_AXIS, axis, 32767)
                        time.sleep(0.1)
                        pad.send(controls.JS_EVENT_AXIS, axis, 0)
                        time.sleep(0.1)
                    game.wait_screen(lambda s: highlighted(s, "Pad attack button"),
                                     "the pad's attack entry highlighted")
                    pad.hold_button(0, 0.3)  # picks it
                    time.sleep(0.3)
                    pad.hold_button(3, 0.3)
                    wait_config(game, r"^attack = 3$", "[gamepad] attack = 3")
                    pad.hold_button(1, 0.3)  # back
                    shot = game.wait_screen(is_title, "the title after the options")
                    check(is_centred(controls.grey_line(shot, 324),
                                     "Pad 1, player 1: stick or d-pad walk   button 3 strike   button 7 pause"),
                          "the title does not name button 3")
                    grid = game.start_game(1)
                    if not sound.quiet_start(grid):
                        game.stop()
                        continue
                    time.sleep(0.8)
                    # Button 3 strikes now, and button 0 does not.
                    for button, strikes in ((0, False), (3, True)):
                        before = game.screenshot()
                        pad.send(controls.JS_EVENT_BUTTON, button, 1)
                        seen = []
                        deadline = time.monotonic() + 0.5
                        while time.monotonic() < deadline and not seen:
                            box = controls.changed(before, game.screenshot())
                            if box and box[2] < controls.TORCH_LEFT + 8:
                                seen.append(box)
                        pad.send(controls.JS_EVENT_BUTTON, button, 0)
                        check(bool(seen) == strikes, "button %d %s" % (
                            button, "shows no strike" if strikes else "still strikes"))
                        time.sleep(0.8)
                    game.press("Escape")
                    game.wait_screen(is_title, "the title", timeout=20)
                    game.leave(0)
                    return
        raise Failure("no quiet level in 12 tries")
    finally:
        pad.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_f1_shows_the_controls_on_the_title_and_in_a_pause(ctx):
    with ctx.display() as display:
        with ctx.start(display, config=WINDOWED + "[player1]\nup = I\n") as game:
            game.wait_window()
            game.wait_screen(is_title, "the title", timeout=20)
            game.key("F1")
            shot = game.wait_screen(is_controls, "the controls from the title")
            check(is_centred(shot.bounds(lambda c: c == WHITE, 0, 120, 640, 128),
                             "Player 1, the knight: I A S D walk, T strike"),
                  "the controls do not show player 1's keys as configured")
            game.key("space")
            game.wait_screen(is_title, "the title after the controls")
            game.start_game(1)
            game.press("p")
            game.wait_screen(controls.is_paused, "the pause")
            game.press("F1")
            game.wait_screen(is_controls, "the controls from the pause")
            game.key("space")
            game.wait_screen(controls.is_paused, "the pause after the controls")
            game.press("Escape")
            game.wait_screen(is_title, "the title", timeout=20)
            game.leave(0)


def test_the_close_button_signals_and_a_lost_display_end_it_as_on_the_title(ctx):
    with ctx.display() as display, ctx.start(display, config=WINDOWED) as game:
        game.wait_window()
        open_options(game)
        controls.close_and_expect(game, 0, "on the options screen")
    for signo, status in ((signal.SIGTERM, 143), (signal.SIGINT, 130)):
        with ctx.display() as display, ctx.start(display, config=WINDOWED) as game:
            game.wait_window()
            open_options(game)
            game.process.send_signal(signo)
            got = game.wait_exit(15)
            check(got == status, "%s on the options screen: status %s, expected %s"
                  % (signal.Signals(signo).name, got, status))
    with ctx.display() as display, ctx.start(display, config=WINDOWED) as game:
        game.wait_window()
        open_options(game)
        display.process.send_signal(signal.SIGKILL)
        display.process.wait(5)
        got = game.wait_exit(5)
        check(got == 1, "a lost display on the options screen: status %s, expected 1" % got)


def test_alt_enter_is_kept_for_the_next_start(ctx):
    with ctx.display() as display:
        with ctx.start(display, config=WINDOWED + "[sound]\ndigi_card = 0\n") as game:
            game.wait_window()
            game.wait_screen(is_title, "the title", timeout=20)
            check(game.mapped(), "not a window at the start")
            game.key("alt+Return")
            wait_config(game, r"^fullscreen = true$", "fullscreen = true")
            check("digi_card = 0" in config_text(game), "Allegro's setting went")
            saved = config_text(game)
            game.leave(0)
        with ctx.start(display, config=saved) as game:
            game.wait_window()
            harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20,
                               "the full-screen title at the next start")
            check(game.is_fullscreen(), "the next start opened a window")
            game.leave(0)


def test_clashing_keys_fall_back_and_are_said_once_at_start(ctx):
    config = WINDOWED + "[player1]\nattack = P\nup = ESC\nleft = d\n"
    with ctx.display() as display, ctx.start(display, config=config) as game:
        game.wait_window()
        shot = game.wait_screen(is_title, "the title", timeout=20)
        check(is_centred(controls.grey_line(shot, 300),
                         "W A S D walk   T strike   P pause   F12 picture   O options"),
              "the title does not show the defaults in place of the clashing keys")
        # The options screen makes the devices again: nothing more is said.
        open_options(game)
        game.key("Escape")
        game.wait_screen(is_title, "the title after the options")
        game.leave(0)
        said = [line for line in game.stderr.splitlines() if line.startswith("[")]
        check(said == ["[player1] up = ESC is the leave key; using the default W",
                       "[player1] left = d is player 1's right key too; using the default A",
                       "[player1] attack = P is the pause key; using the default T"],
              "the error stream said %r" % said)


if __name__ == "__main__":
    harness.main([
        test_player_1s_up_key_set_to_i_walks_north_and_after_a_restart_too,
        test_the_volume_at_64_makes_a_quieter_strike,
        test_the_screen_switches_to_a_window_at_scale_2,
        test_a_read_only_folder_shows_the_message_and_the_new_key_works_anyway,
        test_the_pad_sets_its_own_attack_button,
        test_f1_shows_the_controls_on_the_title_and_in_a_pause,
        test_the_close_button_signals_and_a_lost_display_end_it_as_on_the_title,
        test_alt_enter_is_kept_for_the_next_start,
        test_clashing_keys_fall_back_and_are_said_once_at_start,
    ])
