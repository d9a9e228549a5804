# F12 held down under the X server's own key repeat, or from one game into the next: one
# press, one picture; PNG pictures when the configuration asks for them.
import glob
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402


def pictures(game):
    return sorted(os.path.basename(p) for p in glob.glob(game.file("shoot*.pcx")))


def written(game, name):
    path = game.file(name)
    harness.wait_until(lambda: os.path.isfile(path) and os.path.getsize(path) > 1000, 10, name)


def test_holding_f12_with_key_repeat_makes_one_picture(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        # Xvfb repeats held keys as a desktop's server does; make sure of it, at the usual pace.
        harness.run(["xset", "-display", display.name, "r", "on", "r", "rate", "500", "25"])
        check(b"auto repeat:  on" in harness.run(["xset", "-display", display.name, "q"]),
              "key repeat could not be turned on")
        game.wait_window()
        game.start_game(1)

        game.hold(["F12"], 2.0)
        written(game, "shoot0.pcx")
        time.sleep(0.5)  # a picture per repeat would be written by now
        check(pictures(game) == ["shoot0.pcx"], "2 s of F12 held wrote %s" % pictures(game))

        # A second press is a second picture, and only one again.
        game.hold(["F12"], 1.5)
        written(game, "shoot1.pcx")
        time.sleep(0.5)
        check(pictures(game) == ["shoot0.pcx", "shoot1.pcx"],
              "a second press of F12 wrote %s" % pictures(game))

        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


def test_f12_held_into_the_next_game_makes_no_picture(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        game.start_game(1)
        game.key_down("F12")
        try:
            written(game, "shoot0.pcx")
            # Still holding F12: Esc back to the title, and Return starts the next game.
            game.press("Escape")
            game.start_game(2)
            time.sleep(1.0)
            check(pictures(game) == ["shoot0.pcx"],
                  "F12 held from one game into the next wrote %s" % pictures(game))
        finally:
            game.key_up("F12")
        time.sleep(0.5)
        check(pictures(game) == ["shoot0.pcx"], "letting go of F12 wrote %s" % pictures(game))
        # Pressed anew in the new game: a picture, numbered past the one already there.
        game.press("F12")
        written(game, "shoot1.pcx")
        check(pictures(game) == ["shoot0.pcx", "shoot1.pcx"],
              "a new press of F12 wrote %s" % pictures(game))

        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


def test_png_format_writes_png_pictures_an_image_viewer_opens(ctx):
    config = "[graphics]\nfullscreen = false\n[screenshot]\nformat = png\n"
    with ctx.display() as display, ctx.start(display, config=config) as game:
        game.wait_window()
        game.start_game(1)
        game.press("p")
        shown = game.wait_screen(lambda s: not is_title(s) and s.count(harness.WHITE) > 100,
                                 "the pause screen")
        game.press("F12")
        written(game, "shoot0.png")
        time.sleep(0.3)
        with open(game.file("shoot0.png"), "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", "shoot0.png is no PNG file")
        picture = harness.Image.load(game.file("shoot0.png"))
        check((picture.width, picture.height) == (640, 480), "the picture is %dx%d"
              % (picture.width, picture.height))
        check(picture.data == shown.data, "the picture is not what the screen shows")
        check(pictures(game) == [], "a PCX file was written too: %s" % pictures(game))
        game.press("Escape")
        game.wait_screen(is_title, "the title", timeout=20)
        game.leave(0)


if __name__ == "__main__":
    harness.main([test_holding_f12_with_key_repeat_makes_one_picture,
                  test_f12_held_into_the_next_game_makes_no_picture,
                  test_png_format_writes_png_pictures_an_image_viewer_opens])
