# Recorded games end to end: -record, -playdemo and -timedemo of a game played with xdotool.
import gzip
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, is_title  # noqa: E402
import test_sound as sound  # noqa: E402

RESULT = re.compile(r"^(\d+) steps, (\d+) frames, [0-9.]+ s, [0-9.]+ frames per second, "
                    r"[0-9.]+x real time, digest ([0-9a-f]{16})$")


def play_a_little(game, screenshots=False):
    """Walks, strikes, pauses with P and goes on; F12 now and then when asked. A frame is
    drawn only once the logic has caught up, so the picture F12 writes, the last one shown, may
    be a step older in one run than in another: the pictures are taken once the heroes have
    stood still for a while, when the last few frames are all the same."""
    def still_shot():
        if screenshots:
            time.sleep(1.5)
            game.press("F12")
    game.hold(["d"], 0.8)
    game.press("t")
    still_shot()
    game.hold(["s", "a"], 0.7)
    still_shot()
    game.press("p")
    time.sleep(0.4)
    still_shot()
    game.press("p")
    game.hold(["w"], 0.6)
    game.press("t")
    game.hold(["a"], 0.5)


def record(ctx, folder, screenshots=False, attempts=12):
    """Plays one game recorded to game.zvd and gives its path in `folder`, with the shots.
    With screenshots, on a level where no monster comes into view (other levels are left)."""
    for _ in range(attempts):
        with ctx.display() as display, \
                ctx.start(display, "-windowed", "-record", "game.zvd") as game:
            game.wait_window()
            if not sound.quiet_start(game.start_game(1)) and screenshots:
                continue
            return play_and_keep(game, folder, screenshots)
    raise harness.Failure("no level out of %d had a start room without lairs beside it" % attempts)


def play_and_keep(game, folder, screenshots):
    """The rest of a recorded game: played, left, its files moved to `folder`."""
    play_a_little(game, screenshots)
    game.press("Escape")
    game.wait_screen(is_title, "the title after the game", timeout=20)
    game.leave(0)
    check(game.stderr.count("recording") == 0, "the recorder complained: %r" % game.stderr)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(game.cwd):
        if name.endswith(".zvd") or name.endswith(".pcx"):
            os.replace(game.file(name), os.path.join(folder, name))
    return os.path.join(folder, "game.zvd")


def timed(ctx, path, *args, size="1600x1200x24", expected=0):
    """-timedemo of `path`: (steps, frames, digest, stderr)."""
    with ctx.display(size=size) as display, \
            ctx.start(display, "-windowed", "-timedemo", path, *args) as game:
        status = game.wait_exit(60)
        check(status == expected, "exit status %s, expected %s; stderr %r"
              % (status, expected, game.stderr[-400:]))
        lines = game.stdout.strip().splitlines()
        found = RESULT.match(lines[-1] if lines else "")
        check(found is not None, "no line of results in %r" % lines[-2:])
        return int(found.group(1)), int(found.group(2)), found.group(3), game.stderr


def last_line(text):
    lines = [line for line in text.splitlines() if line and not line.startswith("ALSA")]
    return lines[-1] if lines else ""


def test_a_recorded_game_times_alike_twice_at_two_scales_two_depths_and_undrawn(ctx):
    path = record(ctx, os.path.join(ctx.artifacts, "timed"))
    steps, frames, first, _ = timed(ctx, path, "-scale", "1")
    check(steps > 300 and frames == steps, "%d steps, %d frames" % (steps, frames))
    runs = {
        "again": timed(ctx, path, "-scale", "1"),
        "scale 2": timed(ctx, path, "-scale", "2"),
        "16-bit screen": timed(ctx, path, size="1024x768x16"),
        "-nodraw": timed(ctx, path, "-nodraw"),
    }
    for what, (s, f, digest, _) in runs.items():
        check(s == steps, "%s: %d steps, not %d" % (what, s, steps))
        check(digest == first, "%s: digest %s, not %s" % (what, digest, first))
    check(runs["-nodraw"][1] == 0, "-nodraw drew %d frames" % runs["-nodraw"][1])


def test_playdemo_shows_the_recorded_frames_at_the_same_steps_and_ends_by_itself(ctx):
    folder = os.path.join(ctx.artifacts, "shots")
    path = record(ctx, folder, screenshots=True)
    recorded = sorted(n for n in os.listdir(folder) if n.endswith(".pcx"))
    check(recorded == ["shoot0.pcx", "shoot1.pcx", "shoot2.pcx"], "recorded %s" % recorded)
    with ctx.display() as display, ctx.start(display, "-windowed", "-playdemo", path) as game:
        game.wait_window()
        # The player's keys do nothing to what is played back.
        game.hold(["a", "t"], 1.0)
        status = game.wait_exit(60)
        check(status == 0, "exit status %s at the end of the playback" % status)
        check(len(harness.room_grids(game.stdout)) == 1, "not one level: %r" % game.stdout)
        for name in recorded:
            shown = game.file(name)
            check(os.path.isfile(shown), "the playback took no %s" % name)
            a = harness.Image.load(os.path.join(folder, name))
            b = harness.Image.load(shown)
            check(a.data == b.data, "%s differs between the game and its playback" % name)


def held_still(game):
    """The picture once the hold has shown (two looks 0.3 s apart alike: on a busy machine the
    dimmed frame can take a while to reach the screen), checked to stay as it is for 1.5 s more."""
    time.sleep(0.5)
    looks = [game.screenshot()]

    def settled():
        time.sleep(0.3)
        looks.append(game.screenshot())
        return looks[-1].data == looks[-2].data

    harness.wait_until(settled, 5, "the held playback's picture standing still")
    held = looks[-1]
    time.sleep(1.5)
    check(game.screenshot().data == held.data, "the held playback went on")
    return held


def held_by_p(ctx, path):
    """Held with P and recorded again as it plays back: the hold adds no step, the same bytes
    come out, and the playback ends by itself."""
    with ctx.display() as display, \
            ctx.start(display, "-windowed", "-playdemo", path, "-record", "again.zvd") as game:
        game.wait_window()
        # The level is built and a frame of it shown: the loading line is no frame of play.
        game.wait_stdout(harness.room_grids, "the level's room grid")
        time.sleep(0.5)
        # Held long enough that a busy machine's slow steps still see it, and let go for longer
        # than the game's release time before the second press.
        game.press("p", 0.4)
        held_still(game)
        game.press("p", 0.4)
        check(game.wait_exit(60) == 0, "the playback did not end by itself with status 0")
        with open(path, "rb") as a, open(game.file("again.zvd"), "rb") as b:
            check(gzip.decompress(a.read()) == gzip.decompress(b.read()),
                  "the playback recorded again is another recording")


def held_by_a_lost_focus(ctx, path):
    """A focus loss holds the playback; the focus back does not end the hold, P does."""
    with ctx.display() as display, ctx.start(display, "-windowed", "-playdemo", path) as game:
        game.wait_window()
        game.wait_stdout(harness.room_grids, "the level's room grid")
        other = subprocess.Popen(["xmessage", "-geometry", "+700+500", "elsewhere"],
                                 env=display.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            other_id = harness.wait_until(
                lambda: game._xdotool("search", "--name", "^xmessage$",
                                      check_status=False).split(), 10, "the second window")[0]
            game._xdotool("windowfocus", "--sync", other_id.decode())
            held = held_still(game)
            game.focus()
            time.sleep(0.8)
            check(game.screenshot().data == held.data, "the focus coming back ended the hold")
            game.press("p", 0.4)
            game.wait_screen(lambda shot: shot.data != held.data, "the playback going on")
        finally:
            other.terminate()
            other.wait(5)
        game.press("Escape")
        check(game.wait_exit(15) == 0, "Esc did not end the playback with status 0")


def test_p_and_a_lost_focus_hold_a_playback_and_esc_ends_it(ctx):
    path = record(ctx, os.path.join(ctx.artifacts, "held"))
    checks = [held_by_p]
    if shutil.which("xmessage"):
        checks.append(held_by_a_lost_focus)
    # On a machine busy with the rest of the suite a press or a look can come a frame late;
    # each check gets three tries, and a hold that does not work fails all three.
    for check_hold in checks:
        for attempt in range(3):
            try:
                check_hold(ctx, path)
                break
            except harness.Failure as failure:
                print("  try %d of %s: %s" % (attempt + 1, check_hold.__name__, failure),
                      flush=True)
                if attempt == 2:
                    raise
    if not shutil.which("xmessage"):
        raise harness.Skip("xmessage (x11-utils) is needed for a second window to take the focus")


def test_every_game_of_a_run_is_recorded_to_its_own_file(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed", "-record", "run.zvd") as game:
        game.wait_window()
        for number, walk in ((1, "d"), (2, "s")):
            game.start_game(number)
            game.hold([walk], 1.0)
            game.press("Escape")
            game.wait_screen(is_title, "the title after game %d" % number, timeout=20)
        game.leave(0)
        made = sorted(name for name in os.listdir(game.cwd) if name.endswith(".zvd"))
        check(made == ["run-2.zvd", "run.zvd"], "the run wrote %s" % made)
        kept = []
        for name in made:
            kept.append(os.path.join(ctx.artifacts, name))
            os.replace(game.file(name), kept[-1])
    grids = []
    digests = set()
    for path in kept:
        with ctx.display() as display, \
                ctx.start(display, "-windowed", "-timedemo", path, "-nodraw") as game:
            check(game.wait_exit(30) == 0, "%s did not play back whole" % path)
            grids.append(harness.room_grids(game.stdout))
            digests.add(RESULT.match(game.stdout.strip().splitlines()[-1]).group(3))
    check(len(digests) == 2 and grids[0] != grids[1], "both files hold the same game")


def test_a_signal_in_the_middle_of_a_recording_leaves_a_file_that_plays_to_there(ctx):
    for signo in (signal.SIGKILL, signal.SIGTERM):
        with ctx.display() as display, \
                ctx.start(display, "-windowed", "-record", "cut.zvd") as game:
            game.wait_window()
            game.start_game(1)
            game.hold(["d"], 1.5)
            game.press("t")
            time.sleep(1.5)
            os.kill(game.process.pid, signo)
            game.wait_exit(10)
            kept = os.path.join(ctx.artifacts, "cut-%d.zvd" % signo)
            os.replace(game.file("cut.zvd"), kept)
        if signo == signal.SIGKILL:
            # Flushed once a second: all but the last second at most.
            steps, _, _, errors = timed(ctx, kept, "-nodraw", expected=1)
            check(steps >= 200, "only %d steps were kept" % steps)
            check(last_line(errors) == "%s ends early, at step %d: played to there." % (kept, steps),
                  "stderr says %r" % last_line(errors))
        else:
            # Ended by the game itself on its way out: a whole recording.
            steps, _, _, errors = timed(ctx, kept, "-nodraw")
            check(steps >= 300, "only %d steps were kept" % steps)
            check(last_line(errors) == "", "stderr says %r" % last_line(errors))


def test_a_lost_display_leaves_a_recording_that_plays_to_where_it_stopped(ctx):
    with ctx.display() as display, ctx.start(display, "-windowed", "-record", "lost.zvd") as game:
        game.wait_window()
        game.start_game(1)
        game.hold(["d"], 1.5)
        game.press("t")
        time.sleep(1.5)
        display.process.send_signal(signal.SIGKILL)
        display.process.wait(5)
        check(game.wait_exit(10) == 1, "the game did not end with status 1 when the display went")
        kept = os.path.join(ctx.artifacts, "lost.zvd")
        os.replace(game.file("lost.zvd"), kept)
    steps, _, _, errors = timed(ctx, kept, "-nodraw", expected=1)
    check(steps >= 200, "only %d steps were kept" % steps)
    check(last_line(errors) == "%s ends early, at step %d: played to there." % (kept, steps),
          "stderr says %r" % last_line(errors))


def test_damaged_recordings_are_told_in_one_line_with_status_1(ctx):
    folder = os.path.join(ctx.artifacts, "damaged")
    os.makedirs(folder, exist_ok=True)
    header = b"ZVDEMO\r\n\x01\x00\x051.0.0\x78\x56\x34\x12\x01"
    files = {
        "not.zvd": (b"GIF89a and so on", "is not a Zarvedel recording."),
        "v2.zvd": (b"ZVDEMO\r\n\x02\x00" + header[10:] + b"\x80\x00",
                   "was recorded by format version 2; this game reads version 1."),
        "empty.zvd": (b"", "is empty."),
        "range.zvd": (header + b"\x05\x00\x0c\x00\x80\x00", "has a value out of range at step 2."),
        "cut.zvd": (header + b"\x05\x00" * 1234 + b"\x05", "ends early, at step 1234: played to there."),
    }
    for name, (data, message) in files.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        for mode in ("-timedemo", "-playdemo"):
            with ctx.display() as display, ctx.start(display, "-windowed", mode, path) as game:
                status = game.wait_exit(30)
                check(status == 1, "%s %s: exit status %s" % (mode, name, status))
                check(last_line(game.stderr) == "%s %s" % (path, message),
                      "%s %s: stderr says %r" % (mode, name, last_line(game.stderr)))
                if name == "cut.zvd" and mode == "-timedemo":
                    check(RESULT.match(game.stdout.strip().splitlines()[-1]) is not None,
                          "the part there was not played: %r" % game.stdout[-200:])
                    check(game.stdout.strip().splitlines()[-1].startswith("1234 steps"),
                          "not played to step 1234: %r" % game.stdout[-200:])


def test_a_recording_that_cannot_be_written_is_told_once_and_the_game_goes_on(ctx):
    for path, reason in (("/dev/full", "No space left on device"),
                         ("/nonexistent-folder/game.zvd", "No such file or directory")):
        with ctx.display() as display, ctx.start(display, "-windowed", "-record", path) as game:
            game.wait_window()
            game.start_game(1)
            game.hold(["d"], 2.5)
            check(game.running(), "the game ended when its recording failed")
            game.press("Escape")
            game.wait_screen(is_title, "the title after the game", timeout=20)
            game.leave(0)
            said = [line for line in game.stderr.splitlines() if "recording" in line]
            check(said == ["Can't write the recording %s: %s." % (path, reason)],
                  "stderr says %r" % said)


if __name__ == "__main__":
    harness.main([
        test_a_recorded_game_times_alike_twice_at_two_scales_two_depths_and_undrawn,
        test_playdemo_shows_the_recorded_frames_at_the_same_steps_and_ends_by_itself,
        test_p_and_a_lost_focus_hold_a_playback_and_esc_ends_it,
        test_every_game_of_a_run_is_recorded_to_its_own_file,
        test_a_signal_in_the_middle_of_a_recording_leaves_a_file_that_plays_to_there,
        test_a_lost_display_leaves_a_recording_that_plays_to_where_it_stopped,
        test_damaged_recordings_are_told_in_one_line_with_status_1,
        test_a_recording_that_cannot_be_written_is_told_once_and_the_game_goes_on,
    ])
