# The real program against damaged data, bad settings, no sound and screenshots that can't be written.
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import DARK_RED, WHITE, check, is_title  # noqa: E402

FONT_W = 8


def is_error(shot):
    return shot.count(DARK_RED, 0, 193, 640, 288) > 20000


def message_fits(shot, message):
    """The white row of the error message is centred and as wide as `message` in the 8-pixel font."""
    box = shot.bounds(lambda c: c == WHITE, 1, 228, 640, 236)
    if box is None:
        return False
    width = len(message) * FONT_W
    left = 320 - width // 2
    return left <= box[0] and box[2] < left + width and box[2] - box[0] >= width - 2 * FONT_W


def generated(ctx, name):
    path = os.path.join(ctx.data, name)
    if not os.path.isfile(path):
        raise harness.Skip("%s not generated in %s" % (name, ctx.data))
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_damaged_data_files_show_the_error_band_and_exit_1(ctx):
    sound = read(generated(ctx, "sound.dat"))
    gui = read(generated(ctx, "gui.dat"))
    flipped = bytearray(gui)
    flipped[20] ^= 0x5A  # inside the first object's header
    cases = [
        ("sound.dat", sound[:len(sound) // 2], "Can't read file sound.dat."),
        ("gui.dat", sound, "Object 0 of gui.dat isn't a picture."),
        ("gui.dat", bytes(flipped), "Can't read file gui.dat."),
        ("sprites.dat", b"", "Can't read file sprites.dat."),
        ("tileset.dat", None, "Can't find file tileset.dat"),  # a directory in its place
    ]
    for name, damaged, message in cases:
        data = {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES if f != name}
        if damaged is not None:
            data[name] = damaged
        with ctx.display() as display:
            game = ctx.start(display, "-windowed", data=data)
            if damaged is None:
                os.mkdir(game.file(name))
            with game:
                game.wait_window()
                shot = game.wait_screen(is_error, "the error band for %s" % name, timeout=20)
                check(message_fits(shot, message), "the message row for %s does not fit %r" % (name, message))
                game.leave(1, " for a damaged %s" % name)
                check(game.stdout == "", "stdout %r" % game.stdout)


def test_garbage_settings_start_full_screen_and_play(ctx):
    noise = random.Random(99)
    garbage = bytes(noise.randrange(256) for _ in range(20000))
    with ctx.display() as display:
        game = ctx.start(display, config="")
        with open(os.path.join(game.config_home, "zarvedel", "zarvedel.cfg"), "wb") as out:
            out.write(garbage)
        with game:
            game.wait_window()
            harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the full-screen title")
            check(game.is_fullscreen(), "a window was shown; full screen is the default")
            game.key("Return")
            game.wait_stdout(lambda out: harness.room_grids(out), "the room grid")
            game.hold(["d"], 0.5)
            game.press("t")
            game.press("Escape")
            harness.wait_until(lambda: is_title(game.fullscreen_picture()), 20, "the title again")
            game.leave(0)


def test_no_sound_device_plays_silently(ctx):
    # A sound driver that does not exist makes both sound installs fail; none at all is silent too.
    for sound in ("digi_card = NONO\nmidi_card = NONO\n", "digi_card = 0\n"):
        with ctx.display() as display, ctx.start(display, "-windowed", config="[sound]\n" + sound) as game:
            game.wait_window()
            game.start_game(1)
            # Swings, and monsters calling when near, all play their sounds into nothing.
            for keys in (["t"], ["d"], ["t"], ["s", "a"], ["t"]):
                game.hold(keys, 0.3)
            check(game.running(), "the game ended during play with %r" % sound)
            game.press("Escape")
            game.wait_screen(is_title, "the title after the game", timeout=20)
            game.leave(0, " with %r" % sound)
            check(len(harness.room_grids(game.stdout)) == 1, "stdout %r" % game.stdout)


def play_on_after_failed_screenshots(game):
    """F12 a few times where nothing can be written: no error, the game goes on to the title."""
    for _ in range(3):
        game.press("F12", 0.2)
    game.hold(["w"], 0.4)
    check(game.running(), "the game ended after F12")
    shot = game.screenshot()
    check(not is_error(shot) and not is_title(shot), "the game did not go on after F12")
    game.press("Escape")
    game.wait_screen(is_title, "the title after the game", timeout=20)
    game.leave(0)
    check(len(harness.room_grids(game.stdout)) == 1, "stdout %r" % game.stdout)


def test_screenshots_that_cannot_be_written_are_silent(ctx):
    # The working folder taken away under the running game: nothing can be made in it, root or not.
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        game.start_game(1)
        shutil.rmtree(game.cwd)
        play_on_after_failed_screenshots(game)

    # A full file system as the working folder: the write starts and cannot finish.
    with ctx.display() as display:
        game = ctx.start(display, "-windowed")
        links = {name: os.readlink(game.file(name)) for name in harness.DATA_FILES}
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", game.cwd],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        if not mounted:
            print("  (no full file system: mounting is not allowed here)")
            return
        try:
            for name, target in links.items():
                os.symlink(target, game.file(name))
            filler = os.open(game.file("filler"), os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(filler, b"\0" * 512) > 0:
                    pass
            except OSError:
                pass
            finally:
                os.close(filler)
            free = os.statvfs(game.cwd)
            check(free.f_bavail == 0, "the file system still has %d blocks free" % free.f_bavail)
            with game:
                game.wait_window()
                game.start_game(1)
                play_on_after_failed_screenshots(game)
                left = [f for f in os.listdir(game.cwd) if f.startswith("shoot")]
                check(not left, "remains of failed screenshots: %s" % left)
        finally:
            subprocess.run(["umount", "-l", game.cwd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(game.scratch, ignore_errors=True)


def test_screenshot_names_taken_are_passed_over(ctx):
    with ctx.display() as display:
        game = ctx.start(display, "-windowed")
        with open(game.file("shoot0.pcx"), "wb") as out:
            out.write(b"a picture of an earlier day")
        os.mkdir(game.file("shoot1.pcx"))
        with game:
            game.wait_window()
            game.start_game(1)

            def shot_made(name):
                path = game.file(name)
                harness.wait_until(lambda: os.path.isfile(path) and os.path.getsize(path) > 1000, 10, name)
                time.sleep(0.3)  # written in full
                picture = harness.Image.load(path)
                check((picture.width, picture.height) == (640, 480), "%s is %dx%d" % (name, picture.width, picture.height))

            game.press("F12")
            shot_made("shoot2.pcx")
            game.press("F12")
            shot_made("shoot3.pcx")
            # The next game counts from 0 again and passes over every name taken.
            game.press("Escape")
            game.start_game(2)
            game.press("F12")
            shot_made("shoot4.pcx")
            check(read(game.file("shoot0.pcx")) == b"a picture of an earlier day", "shoot0.pcx was overwritten")
            check(os.path.isdir(game.file("shoot1.pcx")), "shoot1.pcx is no longer a folder")
            check(not os.path.exists(game.file("shoot5.pcx")), "more pictures than presses of F12")
            game.press("Escape")
            game.wait_screen(is_title, "the title", timeout=20)
            game.leave(0)


if __name__ == "__main__":
    harness.main([
        test_damaged_data_files_show_the_error_band_and_exit_1,
        test_garbage_settings_start_full_screen_and_play,
        test_no_sound_device_plays_silently,
        test_screenshots_that_cannot_be_written_are_silent,
        test_screenshot_names_taken_are_passed_over,
    ])
