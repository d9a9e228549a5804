# The program shell end to end: start-up failures, the window, the title and error screens, exit status.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import BLACK, BLUE, DARK_RED, FONT_H, FONT_W, GREY, WHITE, check, is_centred, is_title  # noqa: E402

# The title's lines: top edge, text, colour; each centred on x = 320.
TITLE_LINES = [
    (16, "Zarvedel", BLUE),
    (24, "Game concept prototype", GREY),
    (240, "Press [Esc] to exit", WHITE),
    (248, "Press any other key to test it", WHITE),
    # The keys as configured; these are the defaults.
    (300, "W A S D walk   T strike   P pause   F12 picture   O options", GREY),
    (312, "Player 2: arrows walk, keypad 7 raise the torch; press it in a game to join", GREY),
]
CREDIT_Y = 448


def text_box(shot, colour, top, left=0):
    """Bounds of the pixels of `colour` in the 8-pixel text row starting at `top`."""
    return shot.bounds(lambda c: c == colour, left, top, shot.width, top + FONT_H)


def test_no_display_reports_on_standard_output(ctx):
    with ctx.start(None, "-windowed", data=False) as game:
        status = game.wait_exit()
        check(status == 1, "exit status %s, expected 1" % status)
        check(game.stdout == "Can't initialize Allegro!\n", "stdout was %r" % game.stdout)


def test_title_screen_window_and_esc(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        check(game.geometry() == (640, 480), "window is %dx%d" % game.geometry())
        # A picture taken while the last fade step is being copied to the window can show its
        # top finished and its bottom not yet: the credit, drawn last, marks a whole title.
        shot = game.wait_screen(lambda s: is_title(s) and text_box(s, GREY, CREDIT_Y),
                                "the title screen")
        check((shot.width, shot.height) == (640, 480), "screen picture is %dx%d" % (shot.width, shot.height))

        for top, text, colour in TITLE_LINES:
            box = text_box(shot, colour, top)
            check(is_centred(box, text), "line %r at y=%d: drawn at %s" % (text, top, box))
            # Nothing of the line spills out of its 8-pixel row.
            check(box[1] >= top and box[3] < top + FONT_H, "line %r rows %s" % (text, box))
        credit = text_box(shot, GREY, CREDIT_Y)
        check(credit is not None and abs((credit[0] + credit[2]) / 2 - 320) <= FONT_W,
              "credit line at y=448: %s" % (credit,))
        # Everything else is black.
        rows = {top + dy for top, _, _ in TITLE_LINES for dy in range(FONT_H)}
        rows |= {CREDIT_Y + dy for dy in range(FONT_H)}
        stray = [(x, y) for x, y, c in shot.region(0, 0, 640, 480) if c != BLACK and y not in rows]
        check(not stray, "stray pixels outside the title lines, first at %s" % (stray[:3],))

        game.leave(0)
        check(game.stdout == "", "stdout %r" % game.stdout)


def test_a_key_starts_a_game_and_esc_returns_to_the_title(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed") as game:
        game.wait_window()
        # Each game prints the grid of its fresh level.
        game.start_game(1, key="Return")
        game.press("Escape")
        game.wait_screen(is_title, "the title screen again", timeout=20)
        check(game.running(), "Esc in the game ended the program")
        # An arrow key starts a game too; a letter as well.
        game.start_game(2, key="Left")
        game.press("Escape")
        game.start_game(3, key="q")
        game.press("Escape")
        game.wait_screen(is_title, "the title after the third game", timeout=20)
        game.leave(0)
        check(len(harness.room_grids(game.stdout)) == 3, "stdout: %r" % game.stdout)


def test_missing_data_shows_the_error_band(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed", data=False) as game:
        game.wait_window()

        def is_error(s):
            return s.count(DARK_RED, 0, 193, 640, 288) > 20000

        shot = game.wait_screen(is_error, "the error band")
        # The band covers y 192..288 across the width; its outline shows at the top, the bottom
        # and the left, the right edge lying off the screen.
        check(shot.pixel(320, 191) == BLACK and shot.pixel(320, 289) == BLACK, "band height")
        for y in (192, 288):
            check(shot.count(WHITE, 0, y, 640, y + 1) == 640, "outline row %d" % y)
        check(shot.count(WHITE, 0, 193, 1, 288) == 95, "outline on the left")
        check(shot.pixel(639, 200) == DARK_RED, "no outline on the right")
        for x, y in ((100, 200), (639, 287), (1, 193), (320, 270)):
            check(shot.pixel(x, y) == DARK_RED, "band colour at %d,%d: %s" % (x, y, shot.pixel(x, y)))
        # The message and the prompt, white, centred, in their rows.
        message = "Can't find file sprites.dat"
        box = text_box(shot, WHITE, 228, left=1)  # x = 0 is the outline
        check(is_centred(box, message), "message row drawn at %s" % (box,))
        prompt = "Press <Esc> key to continue"
        box = text_box(shot, WHITE, 244, left=1)
        check(is_centred(box, prompt), "prompt row drawn at %s" % (box,))
        # Above and below the band the screen stays as it was: black.
        check(shot.count(BLACK, 0, 0, 640, 190) == 640 * 190, "above the band")

        # Other keys are read and ignored; Esc ends the program, as a failure.
        game.key("a", "Return", "space")
        check(game.running(), "a key other than Esc closed the error screen")
        game.leave(1)
        check(game.stdout == "", "the message went to stdout too: %r" % game.stdout)


def test_a_key_during_the_title_fade_does_not_count(ctx):
    def fading_in(shot):
        # The name is on its way in: drawn, but not yet in its final blue.
        row = [c for _, _, c in shot.region(280, 16, 360, 24)]
        return any(c != BLACK for c in row) and BLUE not in row

    # On a busy machine the fade may end between seeing it and pressing the key. The key is
    # down before the picture taken after it, so a fade still seen then proves the press fell
    # within it; otherwise the run proves nothing and is made again.
    for _ in range(5):
        with ctx.display() as display, ctx.start(display, "-windowed") as game:
            game.wait_window()
            # A screenshot may come only after the fade is over; then this run proves nothing.
            shot = game.wait_screen(lambda shot: fading_in(shot) or is_title(shot),
                                    "the title fading in or shown", timeout=20)
            if not fading_in(shot):
                game.leave(0)
                continue
            game.key_down("Return")
            pressed_in_fade = fading_in(game.screenshot())
            harness.time.sleep(0.1)
            game.key_up("Return")
            if not pressed_in_fade:
                continue
            harness.wait_until(lambda: game.stdout or is_title(game.screenshot()), 15,
                               "the title screen or a game")
            harness.time.sleep(1.0)
            check(game.stdout == "" and is_title(game.screenshot()),
                  "the key pressed during the fade started a game")
            game.leave(0)
            return
    raise harness.Failure("the fade was always over before the key was down")


def test_fullscreen_or_window_from_the_file_and_the_arguments(ctx):
    off = "[graphics]\nfullscreen = false\n"
    cases = [
        (None, [], True),
        (off, [], False),
        ("[graphics]\nfullscreen = TRUE\n", [], False),
        (off, ["-fullscreen"], True),
        (None, ["-fullscreen", "-windowed"], False),
        (off, ["-windowed", "--fullscreen", "-fullscreen"], True),
    ]
    for config, args, fullscreen in cases:
        what = "config %r, arguments %s" % (config, args)
        with ctx.display() as display, ctx.start(display, *args, config=config) as game:
            game.wait_window()
            if fullscreen:
                harness.wait_until(lambda: harness.is_title(game.fullscreen_picture()), 15,
                                   "the title in the middle of the display (%s)" % what)
                check(not game.mapped(), "a window was shown with %s" % what)
            else:
                game.wait_screen(is_title, "the title in the window (%s)" % what)
                check(game.mapped() and game.geometry() == (640, 480), "no 640x480 window with %s" % what)
            game.leave(0, " with %s" % what)


if __name__ == "__main__":
    harness.main([
        test_no_display_reports_on_standard_output,
        test_title_screen_window_and_esc,
        test_a_key_starts_a_game_and_esc_returns_to_the_title,
        test_missing_data_shows_the_error_band,
        test_a_key_during_the_title_fade_does_not_count,
        test_fullscreen_or_window_from_the_file_and_the_arguments,
    ])
