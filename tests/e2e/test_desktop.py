# The game under a real window manager (openbox): full screen, Alt+Tab, the close button, the
# focus, the class and icons, and a window scale held within the desktop.
"""Each test starts openbox on its own Xvfb, with a scratch HOME, so openbox runs with Debian's
own configuration (/etc/xdg/openbox/rc.xml): Alt+Tab goes to the next window, Alt+F4 closes
one."""

import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Failure, Skip, check, is_title  # noqa: E402
from test_controls import is_paused, is_playing, other_window  # noqa: E402


@contextlib.contextmanager
def window_manager(display):
    """openbox on `display` until the block ends, once it has taken the screen."""
    if not shutil.which("openbox"):
        raise Skip("openbox is not installed (tools/deps.sh installs it)")
    home = tempfile.mkdtemp(prefix="zarvedel_wm_")
    env = display.env()
    env["HOME"] = home
    env.pop("XDG_CONFIG_HOME", None)
    process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        harness.wait_until(
            lambda: b"window id" in harness.run(["xprop", "-display", display.name, "-root",
                                                 "_NET_SUPPORTING_WM_CHECK"],
                                                check_status=False),
            15, "openbox to manage the screen")
        yield process
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)
        shutil.rmtree(home, ignore_errors=True)


def xprop(display, window, *names):
    # -len: xprop shows only the start of a long property (the first icon) without it.
    return harness.run(["xprop", "-display", display.name, "-len", "1000000", "-id", window] +
                       list(names)).decode()


def grabbed(display):
    """(keyboard, pointer): True for each that another client holds, found by trying to grab
    it from a connection of this test's."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_ulong]
    x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                                 ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                                 ctypes.c_ulong]
    x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.name.encode())
    check(connection, "cannot open %s" % display.name)
    try:
        root = x11.XDefaultRootWindow(connection)
        keyboard = x11.XGrabKeyboard(connection, root, 0, 1, 1, 0)  # GrabModeAsync, CurrentTime
        if keyboard == 0:
            x11.XUngrabKeyboard(connection, 0)
        pointer = x11.XGrabPointer(connection, root, 0, 0, 1, 1, 0, 0, 0)
        if pointer == 0:
            x11.XUngrabPointer(connection, 0)
        x11.XSync(connection, 0)
        return keyboard == 1, pointer == 1  # AlreadyGrabbed
    finally:
        x11.XCloseDisplay(connection)


def active_window(game):
    return game._xdotool("getactivewindow", check_status=False).decode().strip()


def test_full_screen_covers_the_desktop_marked_fullscreen_and_grabs_nothing(ctx):
    with ctx.display(size="1920x1080x24") as display, window_manager(display), \
            ctx.start(display, "-fullscreen") as game:
        window = game.wait_window()
        harness.wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in
                           xprop(display, window, "_NET_WM_STATE"), 10, "the full-screen state")
        harness.wait_until(game.is_fullscreen, 10, "the window over the whole desktop")
        check(game.mapped(), "the game's own window is not the one shown")
        shot = game.wait_screen(is_title, "the title at scale 2")
        check(shot.width == 640, "the picture is not read at its size")
        check(grabbed(display) == (False, False), "grabbed (keyboard, pointer): %s"
              % (grabbed(display),))
        # And it plays: a key reaches it through the window manager's focus.
        game.start_game(1)
        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


def test_exclusive_full_screen_stays_available(ctx):
    config = "[graphics]\nfullscreen_mode = exclusive\n"
    with ctx.display(size="1024x768x24") as display, \
            ctx.start(display, "-fullscreen", config=config) as game:
        game.wait_window()
        harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the title")
        check(not game.mapped(), "the named window is shown: not Allegro's exclusive mode")
        check(grabbed(display)[0], "the keyboard is not grabbed in the exclusive mode")
        game.leave(0)


def test_alt_tab_reaches_the_window_manager_and_the_lost_focus_pauses(ctx):
    if not shutil.which("xmessage"):
        raise Skip("xmessage (x11-utils) is needed for a second window")
    with ctx.display(size="1280x1024x24") as display, window_manager(display), \
            ctx.start(display, "-fullscreen") as game:
        window = game.wait_window()
        harness.wait_until(game.is_fullscreen, 10, "full screen")
        with other_window(display, game, "+10+10") as other_id:
            game._xdotool("windowactivate", "--sync", window)
            game.wait_screen(is_title, "the title")
            game.start_game(1)
            harness.wait_until(lambda: active_window(game) == window, 10, "the game active")
            check(is_playing(game.screenshot()), "not playing")
            game._xdotool("key", "--delay", "100", "alt+Tab")
            harness.wait_until(lambda: active_window(game) == other_id, 10,
                               "Alt+Tab to give the other window the focus (active: %s)"
                               % active_window(game))
            game.wait_screen(is_paused, "the pause after Alt+Tab took the focus")
            game._xdotool("windowactivate", "--sync", window)
            time.sleep(0.8)
            check(is_paused(game.screenshot()), "the focus coming back ended the pause")
            game.press("p")
            game.wait_screen(is_playing, "the game after P")
        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


def test_the_window_managers_close_button_ends_the_program(ctx):
    for args in (["-windowed"], ["-fullscreen"]):
        with ctx.display() as display, window_manager(display), \
                ctx.start(display, *args) as game:
            window = game.wait_window()
            game.wait_screen(is_title, "the title")
            game._xdotool("windowactivate", "--sync", window)
            # Alt+F4 is openbox's own close, which sends what its close button sends.
            game._xdotool("key", "alt+F4")
            status = game.wait_exit(15)
            check(status == 0, "%s: exit status %s after the close" % (args[0], status))


def test_the_window_has_its_class_and_both_icons_in_every_mode(ctx):
    for args in (["-windowed"], ["-fullscreen"]):
        with ctx.display() as display, window_manager(display), \
                ctx.start(display, *args) as game:
            window = game.wait_window()
            game.wait_screen(is_title, "the title")
            out = xprop(display, window, "WM_CLASS", "WM_HINTS")
            check('WM_CLASS(STRING) = "zarvedel", "Zarvedel"' in out, "%s: %s" % (args[0], out))
            check("bitmap id # to use for icon" in out, "%s: no WM_HINTS icon: %s" % (args[0], out))
            icons = re.findall(r"Icon \((\d+) x (\d+)\)", xprop(display, window, "_NET_WM_ICON"))
            check(icons == [("48", "48"), ("256", "256")], "%s: _NET_WM_ICON holds %s"
                  % (args[0], icons))
            game.leave(0)


def test_a_window_scale_too_large_for_the_desktop_takes_the_largest_that_fits(ctx):
    with ctx.display(size="1920x1080x24") as display, window_manager(display), \
            ctx.start(display, "-windowed", "-scale", "3") as game:
        game.wait_window()
        game.shown_scale = 2
        game.wait_screen(is_title, "the title at scale 2")
        check(game.geometry() == (1280, 960), "the window is %s" % (game.geometry(),))
        # Back from full screen, the window is the same, and nothing more is said.
        game.key("alt+Return")
        harness.wait_until(game.is_fullscreen, 10, "full screen")
        game.key("alt+Return")
        harness.wait_until(lambda: game.geometry() == (1280, 960) and not game.is_fullscreen(),
                           10, "the window again")
        game.leave(0)
        lines = [l for l in game.stderr.splitlines() if l.startswith("scale ")]
        check(lines == ["scale 3 does not fit a 1920x1080 desktop; using 2"],
              "the error stream says %r" % lines)


def drag_size(game, window, dx, dy):
    """Resizes the window as a player does: openbox's Alt + right-button drag, from a point
    inside it near its lower right corner, by dx, dy."""
    x, y, width, height = frame_of(game, window)
    start_x, start_y = x + width - 20, y + height - 20
    game._xdotool("mousemove", str(start_x), str(start_y))
    time.sleep(0.2)
    game._xdotool("keydown", "alt", "mousedown", "3")
    try:
        for step in range(1, 11):
            game._xdotool("mousemove", str(start_x + dx * step // 10),
                          str(start_y + dy * step // 10))
            time.sleep(0.05)
    finally:
        game._xdotool("mouseup", "3", "keyup", "alt")


def frame_of(game, window):
    out = harness.run(["xwininfo", "-display", game.display.name, "-id", window]).decode()
    values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$", out, re.M))
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def shows_at_fitting_scale(game, predicate):
    """The window's picture, read at the largest scale its size holds, satisfies `predicate`,
    and the borders around it are black."""
    shot = game.screen()
    scale = harness.fitting_scale(shot.width, shot.height)
    left, top = harness.placement(shot.width, shot.height, scale)
    border = [c for _, _, c in shot.region(0, 0, shot.width, top)] + \
        [c for _, _, c in shot.region(0, 0, left, shot.height)]
    return predicate(harness.unscaled(shot, scale)) and all(c == (0, 0, 0) for c in border)


def test_the_window_resizes_by_its_edge_and_the_picture_follows(ctx):
    with ctx.display(size="1920x1080x24") as display, window_manager(display), \
            ctx.start(display, "-windowed") as game:
        window = game.wait_window()
        game.wait_screen(is_title, "the title")
        game._xdotool("windowactivate", "--sync", window)
        game._xdotool("windowmove", "--sync", window, "0", "0")  # room to grow on the screen
        # Larger: 640 x 480 to about 1340 x 1000, scale 2 centred on black.
        drag_size(game, window, 700, 520)
        harness.wait_until(lambda: game.geometry()[0] >= 1280 and game.geometry()[1] >= 960, 10,
                           "the window larger (it is %s)" % (game.geometry(),))
        harness.wait_until(lambda: shows_at_fitting_scale(game, is_title), 10,
                           "the title at scale 2 in the resized window")
        # In play: the window manager holds the keyboard while the edge is dragged, a focus
        # loss that pauses the game as any other; the picture follows, and P goes on.
        game.start_game(1)
        game.shown_scale = None
        drag_size(game, window, -300, -200)
        harness.wait_until(lambda: game.geometry()[0] < 1280, 10, "the window smaller")
        harness.wait_until(lambda: shows_at_fitting_scale(game, is_paused), 10,
                           "the paused game at scale 1 in the smaller window")
        game.press("p")
        harness.wait_until(lambda: shows_at_fitting_scale(game, is_playing), 10,
                           "the game after P: the keys still reach it")
        # The window manager's own resize (the maximise button, a tiling desktop) takes no
        # focus, and the new mode's taking it for a moment is no pause.
        game._xdotool("windowsize", "--sync", window, "1300", "1000")
        harness.wait_until(lambda: game.geometry() == (1300, 1000), 10, "the window 1300 x 1000")
        harness.wait_until(lambda: harness.fitting_scale(*game.geometry()) == 2 and
                           shows_at_fitting_scale(game, is_playing), 10, "the game at scale 2")
        time.sleep(1.0)
        check(shows_at_fitting_scale(game, is_playing), "the new mode paused the game")
        game.press("p")
        harness.wait_until(lambda: shows_at_fitting_scale(game, is_paused), 10, "the pause")
        # Never below the picture's size.
        drag_size(game, window, -1000, -800)
        time.sleep(1.0)
        check(game.geometry() == (640, 480), "the window is %s" % (game.geometry(),))
        check(shows_at_fitting_scale(game, is_paused), "the picture at 640 x 480 is not the game's")
        game.press("Escape")
        harness.wait_until(lambda: shows_at_fitting_scale(game, is_title), 20, "the title")
        game.leave(0)


if __name__ == "__main__":
    harness.main([
        test_full_screen_covers_the_desktop_marked_fullscreen_and_grabs_nothing,
        test_exclusive_full_screen_stays_available,
        test_alt_tab_reaches_the_window_manager_and_the_lost_focus_pauses,
        test_the_window_managers_close_button_ends_the_program,
        test_the_window_has_its_class_and_both_icons_in_every_mode,
        test_a_window_scale_too_large_for_the_desktop_takes_the_largest_that_fits,
        test_the_window_resizes_by_its_edge_and_the_picture_follows,
    ])
