# The controls end to end: pause, a lost focus, the close button, the window's class and icon,
# the title's line of keys, keys by name, a gamepad through Allegro's Linux driver, the volume.
"""The gamepad is a named pipe given to Allegro as `[joystick] joystick_device`; the test
preload (tests/support/preload) answers the joystick ioctls on it, so Allegro's own Linux
joystick driver takes it for a pad with 8 axes and 11 buttons, and the test writes the kernel's
joystick events into it. Sound is recorded through ALSA's file plugin as in test_sound.py."""

import contextlib
import ctypes
import ctypes.util
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import DARK_RED, GREY, WHITE, Failure, Skip, check, is_centred, is_title  # noqa: E402
import test_sound as sound  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PAUSED = "Paused"
HOW_TO_GO_ON = "P to go on, Esc to leave"
# The knight starts a tile left of the torch-bearer, whom the view keeps in the middle: his
# figure lies between x 224 and 290, the torch-bearer's from 292 on.
KNIGHT_LEFT = 224
TORCH_LEFT = 292
PLAY_AREA_BOTTOM = 400  # the panels below do not move
# ALSA's default device made a WAV file in the game's home (filled in by quiet_game).
RECORDING = sound.ASOUNDRC % "%(home)s/rec.wav"


def white_bounds(shot, top):
    return shot.bounds(lambda c: c == WHITE, 0, top, 640, top + 8)


def is_paused(shot):
    return is_centred(white_bounds(shot, 228), PAUSED) and \
        is_centred(white_bounds(shot, 244), HOW_TO_GO_ON)


def is_playing(shot):
    return not is_title(shot) and not is_paused(shot) and harness.anything_drawn(shot)


def changed(before, after, threshold=30):
    """(left, top, right, bottom) of the play area's pixels that differ, or None."""
    found = None
    for y in range(0, min(PLAY_AREA_BOTTOM, before.height)):
        row_a = before.data[y * before.width * 3:(y + 1) * before.width * 3]
        row_b = after.data[y * after.width * 3:(y + 1) * after.width * 3]
        if row_a == row_b:
            continue
        for x in range(before.width):
            a, b = row_a[x * 3:x * 3 + 3], row_b[x * 3:x * 3 + 3]
            if sum(abs(p - q) for p, q in zip(a, b)) > threshold:
                if found is None:
                    found = [x, y, x, y]
                else:
                    found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
    return found


def walked_west(before, after):
    """The knight alone moved, from his place to the left: the torch-bearer, who faces him,
    and the view stood still."""
    box = changed(before, after)
    return box is not None and box[0] < KNIGHT_LEFT - 30 and box[2] < TORCH_LEFT + 8


def walks_west(game, push, let_go, seconds=0.6):
    """Pushes west with `push()`, looks while still pushing (once let go, the torch-bearer sets
    off after the knight and the view moves), then `let_go()`; true when the knight alone
    moved west."""
    before = game.screenshot()
    push()
    try:
        time.sleep(seconds)
        after = game.screenshot()
    finally:
        let_go()
    if not walked_west(before, after):
        raise Failure("the knight did not walk west: changes in %s" % (changed(before, after),))
    # The torch-bearer closes up and stands again before the next look.
    time.sleep(2.0)
    return True


def key_walks_west(game, key):
    return walks_west(game, lambda: game.key_down(key), lambda: game.key_up(key))


def still(game, seconds=0.8):
    """Two screenshots `seconds` apart show the same picture."""
    first = game.screenshot()
    time.sleep(seconds)
    return changed(first, game.screenshot()) is None


@contextlib.contextmanager
def quiet_game(ctx, *args, attempts=12, home_files=None, **kwargs):
    """Gives (display, game, grid) for a game whose start room has no lair beside it, so that
    no monster comes into view while the test plays; other levels are left at once."""
    for _ in range(attempts):
        with ctx.display() as display:
            game = ctx.start(display, "-windowed", *args, **kwargs)
            for name, text in (home_files or {}).items():
                with open(os.path.join(game.home, name), "w") as out:
                    out.write(text % {"home": game.home})
            with game:
                game.wait_window()
                grid = game.start_game(1)
                if not sound.quiet_start(grid):
                    game.stop()
                    continue
                time.sleep(0.8)  # the torch-bearer turns to the knight and stands
                yield display, game, grid
                return
    raise Failure("no level out of %d had a start room without lairs beside it" % attempts)


# --- pause ---------------------------------------------------------------------------------

def test_pause_stops_the_game_dims_it_and_p_goes_on(ctx):
    with quiet_game(ctx) as (_, game, _):
        playing = game.screenshot()
        game.press("p")
        paused = game.wait_screen(is_paused, "the pause screen")
        # The last frame, dimmed: about half as bright away from the two lines.
        lit = playing.brightness(200, 120, 440, 220)
        dim = paused.brightness(200, 120, 440, 220)
        check(0.35 * lit < dim < 0.65 * lit, "brightness %.1f paused, %.1f playing" % (dim, lit))
        # Nothing moves: the knight is held to walk, and stays where he was.
        game.hold(["a"], 0.6)
        check(still(game), "the picture changed while paused")
        check(is_paused(game.screenshot()), "the pause ended by itself")
        # F12 takes a picture of what is shown.
        game.press("F12")
        harness.wait_until(lambda: os.path.isfile(game.file("shoot0.pcx")), 5, "shoot0.pcx")
        time.sleep(0.3)
        check(is_paused(harness.Image.load(game.file("shoot0.pcx"))), "the picture is not the pause")
        game.press("p")
        back = game.wait_screen(is_playing, "the game after the pause")
        check(changed(playing, back) is None, "the game did not go on where it stood")
        key_walks_west(game, "a")
        # The Pause key does the same, and Esc leaves a paused game for the title.
        game.press("Pause")
        game.wait_screen(is_paused, "the pause screen from the Pause key")
        game.press("Escape")
        game.wait_screen(is_title, "the title after Esc in the pause", timeout=20)
        game.leave(0)


@contextlib.contextmanager
def other_window(display, game, geometry):
    """A second window (xmessage) on the display while the block runs; yields its id."""
    other = subprocess.Popen(["xmessage", "-geometry", geometry, "elsewhere"],
                             env=display.env(), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        yield harness.wait_until(
            lambda: game._xdotool("search", "--name", "^xmessage$", check_status=False).split(),
            10, "the second window")[0].decode()
    finally:
        other.terminate()
        other.wait(5)


def test_losing_the_focus_pauses_and_lets_go_of_a_held_key(ctx):
    if not shutil.which("xmessage"):
        raise Skip("xmessage (x11-utils) is needed for a second window to take the focus")
    with quiet_game(ctx) as (display, game, _):
        with other_window(display, game, "+700+500") as other_id:
            before = game.screenshot()
            game.key_down("a")
            time.sleep(0.5)
            # The focus goes with the key still down; its release reaches the other window.
            game._xdotool("windowfocus", "--sync", other_id)
            time.sleep(0.3)
            game._xdotool("keyup", "a")
            paused = game.wait_screen(is_paused, "the pause after the focus went")
            time.sleep(1.0)
            # Back to the game: still paused until P.
            game.focus()
            time.sleep(0.8)
            check(is_paused(game.screenshot()), "the focus coming back ended the pause")
            check(changed(paused, game.screenshot()) is None, "the game moved while paused")
            game.press("p")
            game.wait_screen(is_playing, "the game after P")
            # The knight walked west while the key was held, and stands now: the torch-bearer
            # closes up to him and then nothing moves.
            time.sleep(1.5)
            check(still(game, 1.0), "something still moves: the knight walks on by himself")
            check(changed(before, game.screenshot()) is not None, "the knight never walked")
            game.press("Escape")
            game.wait_screen(is_title, "the title", timeout=20)
            game.leave(0)


def test_losing_the_focus_in_full_screen_pauses_too(ctx):
    if not shutil.which("xmessage"):
        raise Skip("xmessage (x11-utils) is needed for a second window to take the focus")
    with ctx.display() as display, ctx.start(display, "-fullscreen") as game:
        game.wait_window()
        harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the full-screen title")
        game.press("Return")
        harness.wait_until(lambda: is_playing(game.fullscreen_picture()), 20, "a full-screen game")
        with other_window(display, game, "+10+10") as other_id:
            # With no window manager the keyboard goes where the pointer is: over the game's
            # picture, in the middle of the screen. Then another window takes the focus.
            shot = game.display.screenshot()
            game._xdotool("mousemove", str(shot.width // 2), str(shot.height // 2))
            time.sleep(0.5)
            check(is_playing(game.fullscreen_picture()), "the pointer's move paused the game")
            game._xdotool("windowfocus", "--sync", other_id)
            harness.wait_until(lambda: is_paused(game.fullscreen_picture()), 10,
                               "the full-screen pause after the focus went")
            game.focus()
            time.sleep(0.8)
            check(is_paused(game.fullscreen_picture()), "the focus coming back ended the pause")
            game.press("p")
            harness.wait_until(lambda: is_playing(game.fullscreen_picture()), 10, "the game after P")
        game.press("Escape")
        harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the title")
        game.leave(0)


# --- the close button ----------------------------------------------------------------------

def close_and_expect(game, status, where):
    game.close_button()
    got = game.wait_exit(15)
    check(got == status, "the close button %s: exit status %s, expected %s" % (where, got, status))


def test_the_close_button_ends_the_program_from_every_screen(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        game.wait_screen(is_title, "the title")
        close_and_expect(game, 0, "on the title")
    with ctx.display() as display, ctx.start(display, "-fullscreen") as game:
        game.wait_window()
        harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the full-screen title")
        close_and_expect(game, 0, "on the full-screen title")
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        game.start_game(1)
        close_and_expect(game, 0, "in a game")
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        game.start_game(1)
        game.press("p")
        game.wait_screen(is_paused, "the pause screen")
        close_and_expect(game, 0, "in the pause")
    data = {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES if f != "gui.dat"}
    if len(data) < 3 or not all(os.path.isfile(p) for p in data.values()):
        raise Skip("data files not built yet")
    with ctx.display() as display, ctx.start(display, "-windowed", data=data) as game:
        game.wait_window()
        game.wait_screen(lambda s: s.count(DARK_RED, 0, 200, 640, 280) > 10000, "the error band")
        close_and_expect(game, 1, "on the error band")


# --- the window's class and icon -------------------------------------------------------------

def pixmap_size(display_name, pixmap):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    try:
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        ok = x11.XGetGeometry(display, pixmap, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                              ctypes.byref(depth))
        return (w.value, h.value) if ok else None
    finally:
        x11.XCloseDisplay(display)


def desktop_class():
    """StartupWMClass of the menu entry, wherever the source keeps it."""
    entries = glob.glob(os.path.join(SOURCE, "packaging", "*.desktop*")) + \
        glob.glob(os.path.join(SOURCE, "debian", "*.desktop*"))
    check(entries, "no desktop entry in packaging/ or debian/")
    with open(entries[0]) as f:
        found = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M)
    return found.group(1) if found else None


def test_the_window_has_the_games_class_and_icon(ctx):
    if not shutil.which("xprop"):
        raise Skip("xprop (x11-utils) is not installed")
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        window = game.wait_window()
        game.wait_screen(is_title, "the title")
        out = harness.run(["xprop", "-display", display.name, "-id", window, "WM_CLASS",
                           "WM_HINTS"]).decode()
        check('WM_CLASS(STRING) = "zarvedel", "Zarvedel"' in out, "xprop says: %s" % out)
        check(desktop_class() == "Zarvedel",
              "the desktop entry's StartupWMClass is %r, not the window's class" % desktop_class())
        icon = re.search(r"bitmap id # to use for icon: (0x[0-9a-f]+)", out)
        check(icon, "the window carries no icon: %s" % out)
        mask = re.search(r"bitmap id # of mask for icon: (0x[0-9a-f]+)", out)
        check(mask and int(mask.group(1), 16) != 0, "the icon has no mask: %s" % out)
        # The game's own picture, 48 pixels square, not Allegro's.
        size = pixmap_size(display.name, int(icon.group(1), 16))
        check(size == (48, 48), "the icon is %s" % (size,))
        game.leave(0)


# --- the title and keys by name ------------------------------------------------------------

def grey_line(shot, top):
    return shot.bounds(lambda c: c == GREY, 0, top, 640, top + 8)


def test_the_title_lists_the_keys_as_named_in_the_configuration(ctx):
    line = "UP LEFT DOWN RIGHT walk   SPACE strike   P pause   F12 picture   O options"
    config = "[graphics]\nfullscreen = false\n[player1]\nup = up\nleft = Left\ndown = 85\n" \
             "right = RIGHT\nattack = space\n"
    with quiet_game(ctx, config=config, attempts=12) as (_, game, _):
        game.press("Escape")
        shot = game.wait_screen(is_title, "the title", timeout=20)
        check(is_centred(grey_line(shot, 300), line), "no centred line %r at y 300: %s"
              % (line, grey_line(shot, 300)))
        check(grey_line(shot, 324) is None, "a pad line without a pad")
        # The lines of today stay where they are.
        check(is_centred(white_bounds(shot, 240), "Press [Esc] to exit"), "the exit line moved")
        check(is_centred(grey_line(shot, 24), "Game concept prototype"), "the subtitle moved")
        game.start_game(2)
        time.sleep(0.8)
        key_walks_west(game, "Left")  # the key named LEFT in the file
        game.press("Escape")
        game.wait_screen(is_title, "the title again", timeout=20)
        game.leave(0)


# --- the gamepad ---------------------------------------------------------------------------

JS_EVENT_BUTTON = 0x01
JS_EVENT_AXIS = 0x02
JS_EVENT_INIT = 0x80
FAKE_AXES = 8
FAKE_BUTTONS = 11


class FakePad:
    """The named pipe the game reads as its joystick device; events are written as the kernel
    writes them (struct js_event)."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "pad")
        os.mkfifo(self.path)
        # Read and write: the game's open never waits for a writer, and the pipe never ends.
        self.fd = os.open(self.path, os.O_RDWR | os.O_NONBLOCK)
        self.start = time.monotonic()
        for axis in range(FAKE_AXES):
            self.send(JS_EVENT_AXIS | JS_EVENT_INIT, axis, 0)
        for button in range(FAKE_BUTTONS):
            self.send(JS_EVENT_BUTTON | JS_EVENT_INIT, button, 0)

    def send(self, kind, number, value):
        ms = int((time.monotonic() - self.start) * 1000) & 0xFFFFFFFF
        os.write(self.fd, struct.pack("<IhBB", ms, value, kind, number))

    def hold_button(self, button, seconds=0.2):
        self.send(JS_EVENT_BUTTON, button, 1)
        time.sleep(seconds)
        self.send(JS_EVENT_BUTTON, button, 0)

    def close(self):
        os.close(self.fd)


def pad_config(pad_path, extra=""):
    return "[graphics]\nfullscreen = false\n[joystick]\njoystick_device = %s\n%s" % (pad_path, extra)


def test_a_pad_walks_strikes_and_pauses_through_allegros_driver(ctx):
    if not sound.file_plugin_available():
        raise Skip("ALSA's file plugin is missing: no recording to hear the strike in")
    folder = harness.tempfile.mkdtemp(prefix="zarvedel_pad_")
    pad = FakePad(folder)
    try:
        env = ctx.preloaded(ZARVEDEL_FAKE_JOYSTICK=pad.path)
        with quiet_game(ctx, config=pad_config(pad.path), env=env,
                        home_files={".asoundrc": RECORDING}) as (_, game, _):
            recording = os.path.join(game.home, "rec.wav")
            # The stick held left walks the knight west; so does the d-pad, the last pair of axes.
            for axis in (0, 6):
                walks_west(game, lambda: pad.send(JS_EVENT_AXIS, axis, -32767),
                           lambda: pad.send(JS_EVENT_AXIS, axis, 0))
            # Button 0 strikes: the knight's strike is seen while the button is down.
            before = game.screenshot()
            pad.send(JS_EVENT_BUTTON, 0, 1)
            seen = []
            deadline = time.monotonic() + 0.5
            while time.monotonic() < deadline and not seen:
                box = changed(before, game.screenshot())
                if box and box[2] < TORCH_LEFT + 8:
                    seen.append(box)
            pad.send(JS_EVENT_BUTTON, 0, 0)
            check(seen, "button 0 shows no strike")
            time.sleep(0.8)
            # Button 7 pauses and goes on.
            # Held long enough that a busy machine's slow tick still reads it down, and let go
            # for longer than the game's release time before the second press.
            pad.hold_button(7, 0.4)
            game.wait_screen(is_paused, "the pause from the pad's Start button")
            time.sleep(0.3)
            pad.hold_button(7, 0.4)
            game.wait_screen(is_playing, "the game after the second Start")
            # The title names the pad's buttons.
            game.press("Escape")
            shot = game.wait_screen(is_title, "the title", timeout=20)
            pad_line = "Pad 1, player 1: stick or d-pad walk   button 0 strike   button 7 pause"
            check(is_centred(grey_line(shot, 324), pad_line), "no pad line on the title")
            game.leave(0)
            # ... and heard: one swing in the recording.
            check(os.path.isfile(recording), "no recording at %s" % recording)
            rate, left, right = sound.decode(recording)
            found = sound.bursts(left, right)
            check(len(found) == 1, "%d bursts for one strike: %s"
                  % (len(found), ", ".join(b.describe(rate) for b in found)))
    finally:
        pad.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_without_a_pad_the_keyboard_plays_and_nothing_is_said(ctx):
    # A device that is no joystick at all: Allegro finds no pad.
    with quiet_game(ctx, config=pad_config("/dev/null")) as (_, game, _):
        key_walks_west(game, "a")
        game.press("Escape")
        shot = game.wait_screen(is_title, "the title", timeout=20)
        check(grey_line(shot, 324) is None, "a pad line without a pad")
        game.leave(0)
        lines = [line for line in game.stdout.splitlines()
                 if line.strip() and not harness.GRID_ROW.match(line)]
        check(lines == [], "the game said %r" % lines)


# --- the volume ----------------------------------------------------------------------------

def recorded_strikes(ctx, sound_settings, strikes=2):
    """The bursts of a game with these [sound] settings in which the knight strikes, or None
    when nothing was recorded."""
    config = "[graphics]\nfullscreen = false\n[sound]\n%s\n" % sound_settings
    with quiet_game(ctx, config=config, home_files={".asoundrc": RECORDING}) as (_, game, _):
        recording = os.path.join(game.home, "rec.wav")
        sound.strike(game, strikes)
        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)
        if not os.path.isfile(recording) or os.path.getsize(recording) <= 44:
            return None
        _, left, right = sound.decode(recording)
        return left, right


def test_digi_volume_makes_it_quieter_and_digi_card_0_silent(ctx):
    if not sound.file_plugin_available():
        raise Skip("ALSA's file plugin is missing: no recording to measure")
    full = recorded_strikes(ctx, "digi_volume = 255")
    check(full is not None, "nothing recorded at full volume")
    loud = sound.bursts(*full)
    check(len(loud) == 2, "%d bursts at full volume" % len(loud))
    quarter = recorded_strikes(ctx, "digi_volume = 64")
    check(quarter is not None, "nothing recorded at a quarter of the volume")
    quiet = sound.bursts(*quarter)
    check(len(quiet) == 2, "%d bursts at a quarter of the volume" % len(quiet))
    for a, b in zip(loud, quiet):
        check(b.peak() < 0.5 * a.peak(), "a strike peaks at %d at volume 64, %d at 255"
              % (b.peak(), a.peak()))
    silent = recorded_strikes(ctx, "digi_card = 0")
    if silent is not None:
        left, right = silent
        peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
        check(peak < sound.SILENT, "digi_card = 0 still sounds (peak %d)" % peak)


if __name__ == "__main__":
    harness.main([
        test_pause_stops_the_game_dims_it_and_p_goes_on,
        test_losing_the_focus_pauses_and_lets_go_of_a_held_key,
        test_losing_the_focus_in_full_screen_pauses_too,
        test_the_close_button_ends_the_program_from_every_screen,
        test_the_window_has_the_games_class_and_icon,
        test_the_title_lists_the_keys_as_named_in_the_configuration,
        test_a_pad_walks_strikes_and_pauses_through_allegros_driver,
        test_without_a_pad_the_keyboard_plays_and_nothing_is_said,
        test_digi_volume_makes_it_quieter_and_digi_card_0_silent,
    ])
