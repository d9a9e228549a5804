# The picture on today's desktops: full screen at the desktop's size and a whole-number scale,
# windows at the scale asked for, Alt+Enter, and the fallbacks when a mode is refused.
import ctypes
import ctypes.util
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import BLUE, DARK_RED, WHITE, check, is_title  # noqa: E402

# Each desktop and the scale full screen shows the picture at on it.
DESKTOPS = (("1024x768", 1), ("1920x1080", 2), ("3840x2160", 4))


def scaled_mismatch(screen, picture, scale):
    """Where `screen` differs from `picture` shown at `scale` in its middle on black, or None."""
    left, top = harness.placement(screen.width, screen.height, scale)
    row_bytes = screen.width * 3
    black_row = bytes(row_bytes)
    for y in range(screen.height):
        line = screen.data[y * row_bytes:(y + 1) * row_bytes]
        inside = top <= y < top + 480 * scale
        if not inside:
            if line != black_row:
                return "border row %d is not black" % y
            continue
        row = (y - top) // scale
        source = picture.data[row * 640 * 3:(row + 1) * 640 * 3]
        blown_up = b"".join(source[x * 3:x * 3 + 3] * scale for x in range(640))
        if line[:left * 3] != bytes(left * 3) or line[(left + 640 * scale) * 3:].strip(b"\0"):
            return "the border beside row %d is not black" % y
        if line[left * 3:(left + 640 * scale) * 3] != blown_up:
            for x in range(640 * scale):
                got = line[(left + x) * 3:(left + x) * 3 + 3]
                want = blown_up[x * 3:x * 3 + 3]
                if got != want:
                    return "pixel %d,%d is %s, the picture's %d,%d is %s" % (
                        left + x, y, tuple(got), x // scale, row, tuple(want))
    return None


def check_scaled(screen, picture, scale, what):
    mismatch = scaled_mismatch(screen, picture, scale)
    check(mismatch is None, "%s at %dx on %dx%d: %s" % (what, scale, screen.width, screen.height, mismatch))


def settled_screen(game, what):
    """The screen once two looks in a row agree: a fade's last steps can pass for the finished
    picture, and must not be compared with the look after them."""
    looks = [game.screen()]

    def agreed():
        looks.append(game.screen())
        return looks[-1].data == looks[-2].data
    harness.wait_until(agreed, 10, what + " holding still", interval=0.2)
    return looks[-1]


def check_settled(game, scale, what):
    """The settled screen shows its own picture at `scale`: whole blocks, centred, black around."""
    screen = settled_screen(game, what)
    check_scaled(screen, harness.unscaled(screen, scale), scale, what)


def alt_enter(game):
    game.hold(["Alt_L", "Return"], 0.15)


def written(game, name):
    path = game.file(name)
    harness.wait_until(lambda: os.path.isfile(path) and os.path.getsize(path) > 1000, 10, name)
    time.sleep(0.2)
    return harness.Image.load(path)


def side_by_side(run, cases, name):
    """Runs `run(*case)` for every case at once; failures are reported under `name(case)`."""
    errors = []

    def one(case):
        try:
            run(*case)
        except Exception as error:  # reported below with the case it happened in
            errors.append("%s: %s" % (name(case), error))
    threads = [threading.Thread(target=one, args=(case,)) for case in cases]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    check(not errors, "; ".join(errors))


def each_desktop(run):
    """Runs `run(size, scale)` for every desktop at once; failures are reported by desktop."""
    side_by_side(run, DESKTOPS, lambda desktop: desktop[0])


def test_full_screen_shows_the_f12_picture_scaled_up_in_the_middle(ctx):
    def run(size, scale):
        with ctx.display(size=size + "x24") as display, ctx.start(display) as game:
            game.wait_window()
            game.wait_screen(is_title, "the title", timeout=30)
            check_settled(game, scale, "the title")
            check(game.is_fullscreen(), "a window was shown")
            game.start_game(1)
            time.sleep(0.5)
            # Paused, the screen holds still while it is compared with the picture F12 writes.
            # The keys are held long: three 4K desktops at once can stretch a frame a long way.
            game.press("p", 0.5)
            time.sleep(0.5)
            game.press("F12", 0.5)
            shot = written(game, "shoot0.pcx")
            check((shot.width, shot.height) == (640, 480), "F12 wrote %dx%d" % (shot.width, shot.height))
            check_scaled(game.screen(), shot, scale, "the paused game")
            game.press("Escape", 0.5)
            game.wait_screen(is_title, "the title after the game", timeout=20)
            game.leave(0)
    each_desktop(run)


def test_15_and_16_bit_desktops_present_scaled(ctx):
    def run(depth):
        with ctx.display(size="1920x1080x%d" % depth) as display, ctx.start(display) as game:
            game.wait_window()
            game.wait_screen(is_title, "the title at %d bits" % depth, timeout=30)
            check_settled(game, 2, "the title at %d bits" % depth)
            game.leave(0, " at %d bits" % depth)
    side_by_side(run, [(15,), (16,)], lambda case: "%d bits" % case[0])


def test_the_error_band_is_scaled_too(ctx):
    data = {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES if f != "gui.dat"}

    def run(size, scale):
        with ctx.display(size=size + "x24") as display, ctx.start(display, data=data) as game:
            game.wait_window()
            band = game.wait_screen(lambda s: s.count(WHITE, 0, 228, 640, 236) > 100, "the error band",
                                    timeout=30)
            check(band.count(DARK_RED, 0, 193, 640, 288) > 20000, "no dark red band at %dx" % scale)
            check_settled(game, scale, "the error band")
            game.leave(1)
    each_desktop(run)


def test_window_scale_from_the_file_and_the_command_line(ctx):
    cases = [
        ("3840x2160", "[graphics]\nfullscreen = false\nscale = 2\n", [], 2),
        ("3840x2160", "[graphics]\nfullscreen = false\nscale = 2\n", ["-scale", "3"], 3),
        ("3840x2160", "[graphics]\nscale = 3\n", ["-windowed", "-scale", "nine"], 1),
        ("1920x1080", None, ["-windowed", "-scale", "auto"], 2),
    ]
    for size, config, args, scale in cases:
        what = "config %r, arguments %s" % (config, args)
        with ctx.display(size=size + "x24") as display, ctx.start(display, *args, config=config) as game:
            game.wait_window()
            game.wait_screen(is_title, "the title (%s)" % what, timeout=30)
            check(game.mapped() and game.geometry() == (640 * scale, 480 * scale),
                  "window %dx%d with %s" % (game.geometry() + (what,)))
            check_settled(game, scale, "the title in the window")
            game.leave(0, " with %s" % what)


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, as far as reading its pixels needs."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class ScreenProbe:
    """Reads a small part of a 24-bit display straight from the X server, fast enough to see
    every frame the game shows (a screenshot through ImageMagick takes many frames' time)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.handle = self.x11.XOpenDisplay(display.name.encode())
        check(self.handle, "cannot open display %s" % display.name)
        self.root = self.x11.XDefaultRootWindow(self.handle)

    def bluest(self, x, y, w, h):
        """The largest blue value of the pixels in the rectangle."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.handle, self.root, x, y, w, h, all_planes, z_pixmap)
        check(bool(image), "XGetImage failed")
        try:
            pixels = image.contents
            data = ctypes.string_at(pixels.data, pixels.bytes_per_line * h)
            # 32 bits a pixel, blue the lowest byte.
            return max(data[row * pixels.bytes_per_line + 4 * col] for row in range(h) for col in range(w))
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)

    def close(self):
        self.x11.XCloseDisplay(self.handle)


def test_fades_still_take_their_frames(ctx):
    # The title's name, blue, fades in over 26 blended frames (steps of 10) and an opaque one,
    # one frame each 70th of a second. Full screen on 1920 x 1080 it is drawn at twice its size.
    with ctx.display(size="1920x1080x24") as display, ctx.start(display) as game:
        game.wait_window()
        probe = ScreenProbe(display)
        try:
            levels = set()

            def opaque():
                blue = probe.bluest(320 + 2 * 280, 60 + 2 * 16, 2 * 80, 2 * 8)
                levels.add(blue)
                return blue == 255
            harness.wait_until(opaque, 30, "the title's name in full blue", interval=0.002)
        finally:
            probe.close()
        between = sorted(levels - {0, 255})
        # Each frame of the fade is shown for a frame's time; a few may fall between two looks.
        check(len(between) >= 15, "the fade showed %d steps between black and blue: %s" % (len(between), between))
        game.wait_screen(is_title, "the title", timeout=10)
        game.leave(0)


def test_alt_enter_switches_on_the_title_and_in_play_keeping_the_game(ctx):
    with ctx.display(size="1920x1080x24") as display, ctx.start(display) as game:
        game.wait_window()
        game.wait_screen(is_title, "the title full screen", timeout=30)
        check(game.is_fullscreen(), "a window at the start")
        # On the title: a window with the title at once, and no game started.
        alt_enter(game)
        harness.wait_until(game.mapped, 5, "the window")
        game.wait_screen(is_title, "the title in the window", timeout=3)
        check(game.geometry() == (640, 480), "window %dx%d" % game.geometry())
        alt_enter(game)
        harness.wait_until(lambda: game.is_fullscreen(), 5, "full screen again")
        game.wait_screen(is_title, "the title full screen again", timeout=3)
        check(harness.room_grids(game.stdout) == [], "Alt+Enter started a game")

        # In play: the same level, the same frame, in a window and back.
        grid = game.start_game(1)
        game.hold(["d"], 0.5)
        game.press("p")
        time.sleep(0.5)
        before = game.screenshot()
        alt_enter(game)
        harness.wait_until(game.mapped, 5, "the window during play")
        during = game.wait_screen(lambda s: s.data == before.data, "the paused frame in the window", timeout=3)
        check_scaled(game.screen(), during, 1, "the game in the window")
        alt_enter(game)
        harness.wait_until(lambda: game.is_fullscreen(), 5, "full screen during play")
        game.wait_screen(lambda s: s.data == before.data, "the paused frame full screen", timeout=3)
        # Going on, the knight walks the same level.
        game.press("p")
        game.hold(["a"], 0.6)
        moved = game.screenshot()
        check(moved.data != before.data, "the game did not go on after the switches")
        check(harness.room_grids(game.stdout) == [grid], "a new level was made")
        game.press("Escape")
        game.wait_screen(is_title, "the title after the game", timeout=20)
        game.leave(0)


def test_a_refused_desktop_mode_falls_back_to_640x480_then_a_window(ctx):
    cases = [
        ("1920x1080", False, "the picture unscaled in the middle of the display"),
        ("1920x1080,640x480f", True, "a 640x480 window"),
    ]
    for refused, windowed, what in cases:
        env = ctx.preloaded(ZARVEDEL_REFUSE_GFX_SIZE=refused)
        with ctx.display(size="1920x1080x24") as display, ctx.start(display, env=env) as game:
            game.wait_window()
            if windowed:
                game.wait_screen(is_title, what, timeout=30)
                check(game.mapped() and game.geometry() == (640, 480), "no %s with %s refused" % (what, refused))
            else:
                harness.wait_until(lambda: is_title(game.fullscreen_picture()), 30, what)
                check(game.is_fullscreen(), "a window with %s refused" % refused)
            game.leave(0, " with %s refused" % refused)
    # Nothing at all: the message of old.
    env = ctx.preloaded(ZARVEDEL_REFUSE_GFX_SIZE="1920x1080,640x480")
    with ctx.display(size="1920x1080x24") as display, ctx.start(display, env=env, data=False) as game:
        status = game.wait_exit()
        check(status == 1 and game.stdout == "Can't set graphic mode!\n",
              "status %s, stdout %r" % (status, game.stdout))


if __name__ == "__main__":
    harness.main([
        test_full_screen_shows_the_f12_picture_scaled_up_in_the_middle,
        test_15_and_16_bit_desktops_present_scaled,
        test_the_error_band_is_scaled_too,
        test_window_scale_from_the_file_and_the_command_line,
        test_fades_still_take_their_frames,
        test_alt_enter_switches_on_the_title_and_in_play_keeping_the_game,
        test_a_refused_desktop_mode_falls_back_to_640x480_then_a_window,
    ])
