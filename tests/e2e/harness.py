# End-to-end harness: drives the real game under its own Xvfb with xdotool and reads its screen.
"""Shared by every tests/e2e/test_*.py script.

A script defines test functions taking a Context and ends with

    if __name__ == "__main__":
        harness.main([test_one, test_two])

CTest runs each test function as a test of its own, as
`python3 script --game <exe> --data <build dir> --test <function>`; tests/CMakeLists.txt finds
the functions by their top-level `def test_...(ctx)` lines, so a new one needs no other line.
Without --test a script runs all its tests in a row. Typical test:

    def test_title(ctx):
        with ctx.display() as display, ctx.start(display, "-windowed") as game:
            game.wait_window()
            shot = game.wait_screen(lambda s: s.pixel(320, 20) == BLUE, "the title")
            game.leave(0)

Everything started here is stopped again when the `with` blocks end, also on failure, and every
wait is bounded.

A test that cannot run here raises Skip: the script then ends with SKIP_STATUS, which CTest
shows as a skip, not a pass. With ZARVEDEL_NO_SKIPS=1 (./test.sh on the machines CI uses, where
everything a test waits for is installed) a skip fails instead.

A test that needs a library call to fail or wait preloads the test library of
tests/support/preload into the game, for example

    with ctx.start(display, env=ctx.preloaded(ZARVEDEL_REFUSE_GFX_MODE=1)) as game:
 Needs Python 3 (standard library only), Xvfb, xdotool and ImageMagick's import.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

DATA_FILES = ("sprites.dat", "tileset.dat", "gui.dat", "sound.dat")
WINDOW_NAME = "Zarvedel"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLUE = (0, 0, 255)
DARK_RED = (128, 0, 0)
LIGHT_RED = (255, 128, 128)

# The game's text is Allegro's 8 x 8 font.
FONT_W = 8
FONT_H = 8


GRID_ROW = re.compile(r"^[X psz]{10}$")


def room_grids(text):
    """Every 10 x 10 room grid the game printed, in order, each a list of ten rows."""
    grids = []
    rows = []
    for line in text.split("\n"):
        if GRID_ROW.match(line):
            rows.append(line)
            if len(rows) == 10:
                grids.append(rows)
                rows = []
        else:
            rows = []
    return grids


def is_centred(box, text, centre=320):
    """The drawn pixels lie inside the cell row of `text` centred on `centre` and fill most of it."""
    if box is None:
        return False
    width = len(text) * FONT_W
    left = centre - width // 2
    return left <= box[0] and box[2] < left + width and box[2] - box[0] >= width - 2 * FONT_W


def is_title(shot):
    """The title screen, fully faded in (its colours are exact only after the fade)."""
    return shot.count(BLUE, 0, 16, 640, 24) > 20 and shot.count(WHITE, 0, 240, 640, 256) > 100


def anything_drawn(shot):
    """Some pixel is not black."""
    return any(shot.data)


class Failure(Exception):
    """A check of a test failed."""


class _DisplayTaken(Exception):
    """Xvfb ended at once on the display number it was given: another server holds it."""


class Skip(Exception):
    """A test cannot run here (for example the data files are not built yet)."""


# The exit status of a script whose tests skipped and none failed: CTest's SKIP_RETURN_CODE.
SKIP_STATUS = 77


def skips_forbidden():
    """True when a skip must count as a failure (ZARVEDEL_NO_SKIPS set to anything but 0)."""
    return os.environ.get("ZARVEDEL_NO_SKIPS", "") not in ("", "0")


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what, interval=0.1):
    """Polls `predicate` until it returns something true; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def run(command, env=None, timeout=20, check_status=True):
    """Runs a helper command (xdotool, import) and returns its standard output as bytes."""
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not finish within %d s" % (command[0], timeout))
    if check_status and done.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                               done.stderr.decode(errors="replace").strip()))
    return done.stdout


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    """Sends the window the WM_DELETE_WINDOW message a window manager sends for its close
    button (xdotool has no command for it)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "cannot open the display %s" % display_name)
    try:
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        check(x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)) != 0,
              "XSendEvent failed")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class Image:
    """An RGB picture: a screenshot, or a PCX/PNG file read through ImageMagick."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    @staticmethod
    def from_ppm(blob):
        # P6 header: magic, width, height, maximum, each separated by white space (comments too).
        fields = []
        pos = 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            start = pos
            while not blob[pos:pos + 1].isspace():
                pos += 1
            fields.append(blob[start:pos])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure("unexpected picture format %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        if len(data) != width * height * 3:
            raise Failure("truncated picture")
        return Image(width, height, data)

    @staticmethod
    def load(path):
        return Image.from_ppm(run(["convert", path, "-depth", "8", "ppm:-"]))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, x0, y0, x1, y1):
        """Every (x, y, colour) with x0 <= x < x1 and y0 <= y < y1, clipped to the picture."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                yield x, y, self.pixel(x, y)

    def count(self, colour, x0=0, y0=0, x1=None, y1=None):
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        return sum(1 for _, _, c in self.region(x0, y0, x1, y1) if c == colour)

    def bounds(self, match, x0=0, y0=0, x1=None, y1=None):
        """(left, top, right, bottom) of the pixels whose colour satisfies `match`, inclusive,
        or None when there are none."""
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        found = [(x, y) for x, y, c in self.region(x0, y0, x1, y1) if match(c)]
        if not found:
            return None
        xs = [x for x, _ in found]
        ys = [y for _, y in found]
        return min(xs), min(ys), max(xs), max(ys)

    def brightness(self, x0, y0, x1, y1):
        """Mean of r + g + b over a region."""
        total = n = 0
        for _, _, (r, g, b) in self.region(x0, y0, x1, y1):
            total += r + g + b
            n += 1
        return total / n if n else 0

    def crop(self, x, y, width, height):
        rows = [self.data[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def save(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.data)


def fitting_scale(width, height):
    """The largest whole scale at which 640 x 480 fits width x height, at least 1."""
    return max(1, min(width // 640, height // 480))


def placement(width, height, scale):
    """(left, top) of the 640 x 480 picture at `scale`, centred on width x height; an odd
    leftover pixel goes to the right and the bottom border."""
    return (width - 640 * scale) // 2, (height - 480 * scale) // 2


def unscaled(shot, scale=None):
    """The 640 x 480 picture shown at `scale` in the middle of `shot`: one pixel per block."""
    scale = scale or fitting_scale(shot.width, shot.height)
    if (shot.width, shot.height) == (640, 480) and scale == 1:
        return shot
    left, top = placement(shot.width, shot.height, scale)
    rows = []
    for y in range(480):
        start = ((top + y * scale) * shot.width + left) * 3
        line = shot.data[start:start + 640 * scale * 3]
        if scale == 1:
            rows.append(line)
        else:
            rows.append(b"".join(line[x * scale * 3:x * scale * 3 + 3] for x in range(640)))
    return Image(640, 480, b"".join(rows))


def display_range(value=None):
    """The X display numbers ZARVEDEL_DISPLAYS allows ("first-last", both included), or None
    when it is unset or empty: then any free display will do."""
    value = os.environ.get("ZARVEDEL_DISPLAYS", "") if value is None else value
    if not value.strip():
        return None
    found = re.fullmatch(r"\s*(\d+)\s*-\s*(\d+)\s*", value)
    if not found or int(found.group(1)) > int(found.group(2)):
        raise Failure("ZARVEDEL_DISPLAYS=%r is not first-last, for example 200-299" % value)
    return range(int(found.group(1)), int(found.group(2)) + 1)


def display_taken(number):
    """An X server holds the display, or its lock or socket is left behind."""
    return (os.path.exists("/tmp/.X%d-lock" % number) or
            os.path.exists("/tmp/.X11-unix/X%d" % number))


class Display:
    """A private Xvfb server. Without ZARVEDEL_DISPLAYS, Xvfb itself picks a free display number
    (-displayfd); with it, the first free number of that range is taken. Either way tests
    running in parallel never share one: a number another server took meanwhile makes Xvfb
    give up, and the next is tried."""

    def __init__(self, size="1024x768x24", timeout=15):
        self.size = size
        self.timeout = timeout
        self.process = None
        self.name = None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            raise Failure("Xvfb is not installed")
        allowed = display_range()
        if allowed is None:
            self.name = ":" + self._start(None)
            return self
        for number in allowed:
            if display_taken(number):
                continue
            try:
                self.name = ":" + self._start(number)
                return self
            except _DisplayTaken:
                continue
        raise Failure("no free X display in ZARVEDEL_DISPLAYS=%s" % os.environ["ZARVEDEL_DISPLAYS"])

    def _start(self, number):
        """Starts Xvfb on display `number` (None: one it picks) and returns the number it
        reports once it is ready."""
        read_end, write_end = os.pipe()
        command = ["Xvfb"] + ([":%d" % number] if number is not None else []) + [
            "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp",
            "-noreset"]
        self.process = subprocess.Popen(command, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        reported = b""
        deadline = time.monotonic() + self.timeout
        try:
            os.set_blocking(read_end, False)
            while not reported.endswith(b"\n"):
                if self.process.poll() is not None:
                    # A display number asked for may have been taken since it was looked at.
                    if number is not None:
                        raise _DisplayTaken()
                    raise Failure("Xvfb did not start")
                if time.monotonic() > deadline:
                    raise Failure("Xvfb did not start")
                try:
                    chunk = os.read(read_end, 16)
                except BlockingIOError:
                    time.sleep(0.05)
                    continue
                if not chunk:
                    if number is not None:
                        time.sleep(0.05)  # the server ended; poll() says so next time round
                        continue
                    raise Failure("Xvfb did not report its display")
                reported += chunk
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            os.close(read_end)
        return reported.decode().strip()

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.name
        return env

    def screenshot(self):
        return Image.from_ppm(run(["import", "-display", self.name, "-window", "root", "-depth", "8", "ppm:-"]))

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        return False


class Game:
    """One run of the game in a scratch folder with its own HOME and XDG_CONFIG_HOME.

    display: a Display, or None for a run with no X display at all.
    args: command-line arguments.
    data: True to link the four data files from ctx.data into the working directory, False for
          none, or a dict {file name: source path or bytes} for chosen files.
    config: text of the configuration file, written where the game looks for it.
    env: extra environment variables for the game, for example ctx.preloaded(...).
    """

    def __init__(self, ctx, display, *args, data=True, config=None, keep=False, env=None):
        if data is True:
            missing = [f for f in DATA_FILES if not os.path.isfile(os.path.join(ctx.data, f))]
            if missing:
                raise Skip("data files not built yet in %s: %s" % (ctx.data, ", ".join(missing)))
            data = {f: os.path.join(ctx.data, f) for f in DATA_FILES}
        self.ctx = ctx
        self.display = display
        self.args = list(args)
        self.scratch = tempfile.mkdtemp(prefix="zarvedel_e2e_")
        self.cwd = os.path.join(self.scratch, "run")
        self.home = os.path.join(self.scratch, "home")
        self.config_home = os.path.join(self.home, ".config")
        os.makedirs(self.cwd)
        os.makedirs(self.home)
        self.keep = keep
        # The scale screenshot() reads the picture at, when it is not the largest that fits.
        self.shown_scale = None
        self.extra_env = dict(env or {})
        self.process = None
        self.window_id = None
        self.stdout_path = os.path.join(self.scratch, "stdout.txt")
        self.stderr_path = os.path.join(self.scratch, "stderr.txt")
        self._place_data(data)
        if config is not None:
            name = os.path.splitext(os.path.basename(ctx.game))[0]
            folder = os.path.join(self.config_home, name)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".cfg"), "w") as out:
                out.write(config)

    def _place_data(self, data):
        for name, source in (data or {}).items():
            target = os.path.join(self.cwd, name)
            if isinstance(source, bytes):
                with open(target, "wb") as out:
                    out.write(source)
            else:
                os.symlink(os.path.abspath(source), target)

    def env(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        if self.display:
            env = self.display.env(env)
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = self.config_home
        # stdbuf works by preloading a library; a sanitizer build must be told that is fine.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""),
                                                     "verify_asan_link_order=0"]))
        env.update(self.extra_env)
        return env

    def __enter__(self):
        return self.start()

    def start(self):
        command = [os.path.abspath(self.ctx.game)] + self.args
        # Line-buffered standard output, so the room grid can be read while the game runs.
        if shutil.which("stdbuf"):
            command = ["stdbuf", "-oL"] + command
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=self.cwd, env=self.env(),
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            start_new_session=True)
        return self

    @property
    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode(errors="replace")

    @property
    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def _xdotool(self, *args, check_status=True):
        return run(["xdotool"] + list(args), env=self.display.env(), check_status=check_status)

    def wait_window(self, timeout=20):
        """Waits for the window titled "Zarvedel" and returns its id."""
        def find():
            if not self.running():
                raise Failure("the game ended (status %s) before its window appeared; stdout: %r"
                              % (self.process.returncode, self.stdout))
            out = self._xdotool("search", "--name", "^%s$" % WINDOW_NAME, check_status=False)
            # xdotool matches names regardless of case, and until its mode is set the window
            # bears the program's own name, "zarvedel": only the exact caption counts.
            for window in out.split():
                name = self._xdotool("getwindowname", window.decode(), check_status=False)
                if name.decode(errors="replace").strip() == WINDOW_NAME:
                    return window.decode()
            return None
        self.window_id = wait_until(find, timeout, "the game window")
        return self.window_id

    def geometry(self):
        """(width, height) of the game window."""
        out = self._xdotool("getwindowgeometry", "--shell", self.window_id).decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def mapped(self):
        """True when the "Zarvedel" window itself is on the screen. In full-screen mode Allegro
        shows the picture in a screen-sized window of its own and leaves this one unmapped."""
        out = run(["xwininfo", "-display", self.display.name, "-id", self.window_id],
                  env=self.display.env()).decode()
        return "IsViewable" in out

    def is_fullscreen(self):
        """True when the game covers the display: Allegro's exclusive full screen, which leaves
        the "Zarvedel" window unmapped, or that window itself mapped at the display's size
        with no frame, as the desktop full screen makes it."""
        if not self.mapped():
            return True
        out = run(["xwininfo", "-display", self.display.name, "-id", self.window_id],
                  env=self.display.env()).decode()
        values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$", out, re.M))
        size = self._xdotool("getdisplaygeometry").decode().split()
        return (values.get("Absolute upper-left X"), values.get("Absolute upper-left Y"),
                values.get("Width"), values.get("Height")) == ("0", "0", size[0], size[1])

    def fullscreen_picture(self):
        """The 640 x 480 picture centred on the display, where full-screen mode puts it."""
        shot = self.display.screenshot()
        return shot.crop((shot.width - 640) // 2, (shot.height - 480) // 2, 640, 480)

    def focus(self):
        # In Allegro's exclusive full screen the game grabs the keyboard and its named window
        # is not viewable; the keys reach it all the same.
        self._xdotool("windowfocus", "--sync", self.window_id, check_status=False)

    def key(self, *keys, delay_ms=60):
        """Presses and releases each key (xdotool key names: Escape, Return, a, F12, Up...)."""
        self.focus()
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def key_down(self, *keys):
        self.focus()
        self._xdotool("keydown", *keys)

    def key_up(self, *keys):
        self.focus()
        self._xdotool("keyup", *keys)

    def close_button(self):
        """What the desktop's close button does: WM_DELETE_WINDOW sent to the game window."""
        send_delete_window(self.display.name, int(self.window_id))

    def press(self, key, seconds=0.2):
        """Holds one key long enough for the game loop, which looks at the keys once per logic
        step rather than reading them from a buffer, to see it."""
        self.hold([key], seconds)

    def start_game(self, number=1, key="Return"):
        """From the title screen, starts game number `number` of this run with `key`; returns
        once its level is built (its room grid printed, which happens after the fade to black)
        and a frame of it is on the screen, so that the game loop is running. Returns the new
        game's room grid."""
        self.wait_screen(is_title, "the title before game %d" % number, timeout=20)
        self.key(key)
        grids = self.wait_stdout(lambda out: len(room_grids(out)) >= number and room_grids(out),
                                 "the room grid of game %d" % number)
        self.wait_screen(lambda shot: not is_title(shot) and anything_drawn(shot),
                         "the first frame of game %d" % number)
        return grids[number - 1]

    def hold(self, keys, seconds):
        """Holds the keys down together for `seconds`, then lets go."""
        self.key_down(*keys)
        try:
            time.sleep(seconds)
        finally:
            self.key_up(*keys)

    def screen(self):
        """What the game shows, as the display shows it: the game window's contents, or in full
        screen (where that window is not viewable) the whole display."""
        try:
            return Image.from_ppm(run(["import", "-display", self.display.name, "-window",
                                       self.window_id, "-depth", "8", "ppm:-"]))
        except Failure:
            if self.mapped():
                raise
            return self.display.screenshot()

    def screenshot(self, scale=None):
        """The game's 640 x 480 picture, taken from the screen: at scale N each of its pixels
        is the top-left one of an N x N block, centred on the screen (see unscaled). Without
        `scale`, the largest that fits the screen."""
        return unscaled(self.screen(), scale or self.shown_scale)

    def wait_screen(self, predicate, what, timeout=15):
        """Takes screenshots until `predicate(image)` holds; returns that image."""
        last = []

        def probe():
            if not self.running():
                raise Failure("the game ended (status %s) while waiting for %s"
                              % (self.process.returncode, what))
            try:
                shot = self.screenshot()
            except Failure:
                return None  # the window may not be viewable yet
            last[:] = [shot]
            return shot if predicate(shot) else None
        try:
            return wait_until(probe, timeout, what, interval=0.2)
        except Failure:
            if last:
                path = os.path.join(self.ctx.artifacts, "last_%s.ppm" % what.replace(" ", "_"))
                last[0].save(path)
                raise Failure("timed out waiting for %s (last screen saved as %s)" % (what, path))
            raise

    def leave(self, expected, what="", timeout=15):
        """Esc on the title or the error screen; the program must then end with `expected`."""
        self.key("Escape")
        status = self.wait_exit(timeout)
        check(status == expected, "exit status %s, expected %s%s" % (status, expected, what))

    def wait_exit(self, timeout=15):
        """Waits for the game to end; returns its exit status."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within %d s" % timeout)

    def wait_stdout(self, predicate, what, timeout=15):
        return wait_until(lambda: predicate(self.stdout), timeout, what)

    def file(self, name):
        return os.path.join(self.cwd, name)

    def stop(self):
        if self.running():
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(3)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait(5)

    def __exit__(self, exc_type, *exc):
        self.stop()
        if exc_type and self.process is not None:
            sys.stdout.write("  game stdout: %r\n  game stderr (tail): %r\n"
                             % (self.stdout[-2000:], self.stderr[-1000:]))
        if not self.keep:
            shutil.rmtree(self.scratch, ignore_errors=True)
        return False


class Context:
    def __init__(self, game, data, artifacts, preload=None):
        self.game = game
        self.data = data
        self.artifacts = artifacts
        self.preload = preload

    def preloaded(self, **variables):
        """Environment for a game with the test library preloaded (tests/support/preload), which
        makes chosen calls fail or wait as the variables ask (see its source for their names).
        CTest hands the library over in ZARVEDEL_TEST_PRELOAD; by hand, pass --preload."""
        if not self.preload:
            raise Skip("no preload library given (--preload or ZARVEDEL_TEST_PRELOAD)")
        if not os.path.isfile(self.preload):
            raise Failure("the preload library %s does not exist" % self.preload)
        env = {"LD_PRELOAD": os.path.abspath(self.preload)}
        env.update({name: str(value) for name, value in variables.items()})
        return env

    def display(self, **kwargs):
        return Display(**kwargs)

    def start(self, display, *args, **kwargs):
        """A Game (see there) to use in a `with` block, which starts it."""
        return Game(self, display, *args, **kwargs)


def main(tests):
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True, help="the zarvedel executable")
    parser.add_argument("--data", required=True, help="folder holding the generated data files")
    parser.add_argument("-k", default="", help="run only tests whose name contains this")
    parser.add_argument("--test", help="run only the test function of this exact name")
    parser.add_argument("--preload", default=os.environ.get("ZARVEDEL_TEST_PRELOAD"),
                        help="the test library to preload (build/tests/support/preload/...)")
    options = parser.parse_args()
    if options.test is not None:
        # A function CTest found in the text but left out of the list would otherwise pass
        # without running.
        chosen = [test for test in tests if test.__name__ == options.test]
        if not chosen:
            print("FAILED: %s is not among the tests this script runs" % options.test)
            sys.exit(1)
        tests = chosen
    artifacts = tempfile.mkdtemp(prefix="zarvedel_e2e_artifacts_")
    ctx = Context(options.game, options.data, artifacts, options.preload)
    failed = []
    skipped = []
    for test in tests:
        if options.k not in test.__name__:
            continue
        start = time.monotonic()
        try:
            test(ctx)
            outcome = "PASS"
        except Skip as why:
            if skips_forbidden():
                outcome = "FAIL: would skip, and ZARVEDEL_NO_SKIPS forbids it (%s)" % why
                failed.append(test.__name__)
            else:
                outcome = "SKIP (%s)" % why
                skipped.append(test.__name__)
        except Exception as error:  # every kind of fault in a test is a failure of that test
            outcome = "FAIL: %s" % error
            if not isinstance(error, Failure):
                traceback.print_exc(file=sys.stdout)
            failed.append(test.__name__)
        print("%-50s %s  [%.1f s]" % (test.__name__, outcome, time.monotonic() - start), flush=True)
    if not os.listdir(artifacts):
        os.rmdir(artifacts)
    else:
        print("pictures of failures in", artifacts)
    if failed:
        print("FAILED:", ", ".join(failed))
        sys.exit(1)
    if skipped:
        print("SKIPPED:", ", ".join(skipped))
        sys.exit(SKIP_STATUS)
