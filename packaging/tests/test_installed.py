# The packaged game end to end: unpacked into a scratch root and started through its launcher.
"""python3 test_installed.py --deb-dir <folder holding zarvedel_*.deb and zarvedel-data_*.deb>

The packages are unpacked with dpkg-deb -x into a scratch folder, never installed: the launcher
finds the game and the data beside itself, so the unpacked usr/games/zarvedel plays the unpacked
game. Each run gets a scratch HOME and starts in an empty folder that is made read-only.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import DARK_RED, check, is_title  # noqa: E402


class Launch(harness.Game):
    """A run of the unpacked launcher (ctx.game) from a read-only, empty working folder.

    home: a HOME to reuse from an earlier run (the scratch one otherwise).
    data_home: XDG_DATA_HOME, or None for unset.
    """

    def __init__(self, ctx, display, *args, home=None, data_home=None):
        super().__init__(ctx, display, *args, data=False)
        if home is not None:
            self.home = home
            self.config_home = os.path.join(home, ".config")
        self.data_home = data_home
        os.chmod(self.cwd, 0o555)

    def env(self):
        env = super().env()
        env.pop("XDG_DATA_HOME", None)
        if self.data_home is not None:
            env["XDG_DATA_HOME"] = self.data_home
        return env

    def run_to_end(self, timeout=20):
        """Waits for a run started by `with` to end; returns the exit status."""
        return self.wait_exit(timeout)

    def player_folder(self):
        base = self.data_home if (self.data_home or "").startswith("/") else \
            os.path.join(self.home, ".local", "share")
        return os.path.join(base, "zarvedel")

    def check_cwd_untouched(self):
        left = os.listdir(self.cwd)
        check(left == [], "the launcher wrote into its working folder: %s" % left)


def installed_data(ctx, name):
    return os.path.join(ctx.data, name)


def check_links(ctx, folder, own=()):
    """Every data file not the player's own is a link to the installed one."""
    for name in harness.DATA_FILES:
        path = os.path.join(folder, name)
        if name in own:
            check(os.path.isfile(path) and not os.path.islink(path), "%s is no longer the player's file" % name)
        else:
            check(os.path.islink(path) and os.path.realpath(path) == os.path.realpath(installed_data(ctx, name)),
                  "%s in the player's folder does not link to the installed file" % name)


def test_first_and_second_start_play_in_the_players_folder(ctx):
    with ctx.display() as display:
        with Launch(ctx, display, "-windowed") as game:
            folder = game.player_folder()
            game.wait_window()
            # The window is found by name as soon as it exists, which on a busy machine can be
            # a moment before it is shown.
            try:
                harness.wait_until(game.mapped, 10, "the window shown")
            except harness.Failure:
                check(False, "-windowed did not reach the game")
            game.start_game(1)
            game.press("F12", 0.3)
            shot = os.path.join(folder, "shoot0.pcx")
            harness.wait_until(lambda: os.path.isfile(shot) and os.path.getsize(shot) > 0, 10,
                               "shoot0.pcx in the player's folder")
            picture = harness.Image.load(shot)
            check((picture.width, picture.height) == (640, 480), "screenshot %dx%d" % (picture.width, picture.height))
            game.press("Escape")
            game.wait_screen(is_title, "the title after the game", timeout=20)
            game.leave(0)
            game.check_cwd_untouched()
            check_links(ctx, folder)
            home = game.home
            # Kept for the second start, which must find the same folder.
            game.keep = True
        try:
            # The player's own tile set, damaged, put in place of the link; and a link left
            # dangling by an older installation, which the launcher must make again.
            with open(installed_data(ctx, "tileset.dat"), "rb") as f:
                own = f.read()[:-100]
            os.remove(os.path.join(folder, "tileset.dat"))
            with open(os.path.join(folder, "tileset.dat"), "wb") as out:
                out.write(own)
            os.remove(os.path.join(folder, "sound.dat"))
            os.symlink("/nonexistent/old/share/games/zarvedel/sound.dat", os.path.join(folder, "sound.dat"))
            with Launch(ctx, display, "-windowed", home=home) as game:
                check(game.player_folder() == folder, "the second start has another folder")
                game.wait_window()
                shot = game.wait_screen(lambda s: s.count(DARK_RED, 0, 193, 640, 288) > 20000,
                                        "the error band for the player's tileset.dat")
                box = shot.bounds(lambda c: c == harness.WHITE, 1, 228, 640, 236)
                message = "Can't read file tileset.dat."
                check(box is not None and abs((box[2] - box[0] + 1) - len(message) * 8) <= 16,
                      "the error band does not name tileset.dat (message row %s)" % (box,))
                game.leave(1, " after a damaged tileset.dat of the player's own")
                game.check_cwd_untouched()
            check(os.path.isfile(os.path.join(folder, "shoot0.pcx")), "the first start's screenshot is gone")
            with open(os.path.join(folder, "tileset.dat"), "rb") as f:
                check(f.read() == own, "the launcher changed the player's tileset.dat")
            check_links(ctx, folder, own=("tileset.dat",))
        finally:
            shutil.rmtree(os.path.dirname(home), ignore_errors=True)


def test_the_folder_not_creatable_stops_with_a_message(ctx):
    game = Launch(ctx, None, "-windowed")
    data_home = os.path.join(game.scratch, "data")
    os.makedirs(data_home)
    with open(os.path.join(data_home, "zarvedel"), "w") as out:
        out.write("in the way\n")
    game.data_home = data_home
    with game:
        status = game.run_to_end()
        check(status == 1, "exit status %s" % status)
        folder = os.path.join(data_home, "zarvedel")
        check("zarvedel: can't create the folder %s" % folder in game.stderr, "stderr %r" % game.stderr)
        check(game.stdout == "", "the game was started: %r" % game.stdout)
        game.check_cwd_untouched()


def test_a_relative_xdg_data_home_counts_as_unset(ctx):
    # No display: the game itself then ends with its own message and status 1, which the
    # launcher must hand back.
    with Launch(ctx, None, data_home="relative/data") as game:
        status = game.run_to_end()
        check(status == 1, "exit status %s, the game's is 1" % status)
        check("Can't initialize Allegro!" in game.stdout, "stdout %r" % game.stdout)
        check_links(ctx, os.path.join(game.home, ".local", "share", "zarvedel"))
        game.check_cwd_untouched()


def test_arguments_and_exit_status_pass_through_untouched(ctx):
    # The unpacked launcher beside a stand-in for the game that reports what it was given.
    fake = tempfile.mkdtemp(prefix="zarvedel_fake_root_")
    try:
        launcher = os.path.join(fake, "usr", "games", "zarvedel")
        game = os.path.join(fake, "usr", "lib", "games", "zarvedel", "zarvedel")
        os.makedirs(os.path.dirname(launcher))
        os.makedirs(os.path.dirname(game))
        os.makedirs(os.path.join(fake, "usr", "share", "games"))
        shutil.copy(ctx.game, launcher)
        os.symlink(ctx.data, os.path.join(fake, "usr", "share", "games", "zarvedel"))
        with open(game, "w") as out:
            out.write('#!/bin/sh\npwd\nfor a in "$@"; do printf "[%s]\\n" "$a"; done\nexit 7\n')
        os.chmod(game, 0o755)
        args = ["-windowed", "two  words", "*", "", "$HOME"]
        with Launch(harness.Context(launcher, ctx.data, ctx.artifacts), None, *args) as run:
            status = run.run_to_end()
            check(status == 7, "exit status %s, the game's was 7" % status)
            lines = run.stdout.split("\n")
            check(lines[0] == run.player_folder(), "the game ran in %r" % lines[0])
            check(lines[1:-1] == ["[%s]" % a for a in args], "the game got %r" % lines[1:-1])
    finally:
        shutil.rmtree(fake, ignore_errors=True)


def unpack(deb_dir):
    """Both packages, the program's and the data's, unpacked into one scratch root."""
    root = tempfile.mkdtemp(prefix="zarvedel_root_")
    for pattern in ("zarvedel_*.deb", "zarvedel-data_*.deb"):
        debs = glob.glob(os.path.join(deb_dir, pattern))
        if len(debs) != 1:
            print("expected one %s in %s, found %s" % (pattern, deb_dir, debs))
            sys.exit(1)
        subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
    return root


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "--deb-dir":
        print(__doc__)
        sys.exit(2)
    root = unpack(sys.argv[2])
    try:
        sys.argv = [sys.argv[0], "--game", os.path.join(root, "usr", "games", "zarvedel"),
                    "--data", os.path.join(root, "usr", "share", "games", "zarvedel")]
        harness.main([test_first_and_second_start_play_in_the_players_folder,
                      test_the_folder_not_creatable_stops_with_a_message,
                      test_a_relative_xdg_data_home_counts_as_unset,
                      test_arguments_and_exit_status_pass_through_untouched])
    finally:
        shutil.rmtree(root, ignore_errors=True)
