# The game's sound end to end: a real ALSA output writing to a file, and what strikes and fights
# leave in it.
"""The game runs with HOME pointing at a folder whose .asoundrc makes ALSA's default device a
`file` plugin over a `null` slave, so everything Allegro mixes lands in a WAV file.

The knight strikes at nothing a few times, standing left of the torch-bearer (the middle of the
view), then right of him; the recording must hold one burst per strike and nothing else, none
clipped, the first ones louder on the left, the last ones on the right.

Then a fight: the knight walks towards a lair and strikes away while its monsters come at him.
tests/support/sound_starts finds in the recording where each sample of sound.dat starts and at
which pan; no hero sample may start again at the same pan less than 100 ms after itself (one
blow that overlaps its victim on many ticks is one sound). The null device takes the sound faster
than a sound card, which stretches the silences in the file but never brings two starts closer."""

import array
import ctypes
import os
import shutil
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Skip, check, is_title  # noqa: E402

ASOUNDRC = """pcm.!default {
    type file
    slave.pcm "null"
    file "%s"
    format "wav"
}
"""

WINDOW = 441           # 10 ms at 44100 Hz
LOUD = 400             # a window whose peak passes this holds sound
SILENT = 64            # the whole recording outside bursts stays below this
BURST_GAP = 12         # quieter windows (120 ms) than this inside one burst are a dip, not an end


def file_plugin_available():
    """ALSA's file and null PCM plugins are part of libasound itself."""
    try:
        lib = ctypes.CDLL("libasound.so.2")
    except OSError:
        return False
    return hasattr(lib, "_snd_pcm_file_open") and hasattr(lib, "_snd_pcm_null_open")


def decode(path):
    """(rate, left, right) of a 16-bit stereo WAV. The ALSA file plugin stores Allegro's unsigned
    samples under a header that says signed, so silence reads as -32768 there: whichever value
    is most common in the first second is taken as silence."""
    with wave.open(path, "rb") as w:
        check(w.getnchannels() == 2 and w.getsampwidth() == 2,
              "recording is %d channels of %d bytes" % (w.getnchannels(), w.getsampwidth()))
        rate = w.getframerate()
        raw = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        raw.byteswap()
    head = raw[:2 * rate]
    check(len(head) > 0, "the recording is empty")
    zero = max(set(head), key=head.count)
    check(zero in (0, -32768), "silence in the recording reads %d" % zero)
    if zero == -32768:
        raw = array.array("h", ((v & 0xFFFF) - 32768 for v in raw))
    return rate, raw[0::2], raw[1::2]


class Burst:
    def __init__(self, first, last, left, right):
        self.start = first * WINDOW
        self.end = (last + 1) * WINDOW
        self.left = left[self.start:self.end]
        self.right = right[self.start:self.end]

    def peak(self):
        return max(max(self.left), -min(self.left), max(self.right), -min(self.right))

    def clipped(self):
        return any(v >= 32767 or v <= -32768 for v in self.left) or \
            any(v >= 32767 or v <= -32768 for v in self.right)

    @staticmethod
    def energy(values):
        return sum(v * v for v in values)

    def describe(self, rate):
        return "%.2f-%.2f s peak %d" % (self.start / rate, self.end / rate, self.peak())


def bursts(left, right):
    """Runs of loud 10 ms windows, dips of less than BURST_GAP windows bridged."""
    peaks = []
    for i in range(0, len(left) - WINDOW + 1, WINDOW):
        peaks.append(max(max(left[i:i + WINDOW]), -min(left[i:i + WINDOW]),
                         max(right[i:i + WINDOW]), -min(right[i:i + WINDOW])))
    found = []
    first = last = None
    for n, p in enumerate(peaks):
        if p < LOUD:
            continue
        if last is not None and n - last > BURST_GAP:
            found.append(Burst(first, last, left, right))
            first = None
        if first is None:
            first = n
        last = n
    if first is not None:
        found.append(Burst(first, last, left, right))
    return found


def quiet_start(grid):
    """No monster can come within sight of the heroes while the test plays. They start in tiles
    3 and 4 of row 4 of their room and the knight walks two tiles east: a lair to the west, east
    or south is within a skeleton's 300 pixels of sight, one to the east within a zombie's 250
    too, and one to the north (320 pixels off) close enough for a skeleton that wanders a
    little. Diagonal neighbours lie at least 362 pixels away."""
    for r, row in enumerate(grid):
        c = row.find("p")
        if c < 0:
            continue
        west, east, south, north = row[c - 1], row[c + 1], grid[r + 1][c], grid[r - 1][c]
        return all(room not in "zs" for room in (west, east, south)) and north != "s"
    return False


def strike(game, times):
    # Held past the strike's 25 ticks it still strikes once, and a stalled game still sees it.
    for _ in range(times):
        game.press("t", 0.4)
        time.sleep(0.5)


def test_strikes_reach_the_recording_one_burst_each_panned(ctx):
    if not file_plugin_available():
        raise Skip("ALSA's file plugin is missing (libasound2 without _snd_pcm_file_open): "
                   "no recording device to check the sound with")
    # A level with lairs next to the start room may bring a monster's call into the recording;
    # such a run is left at once and the program started afresh, with an empty recording.
    for attempt in range(12):
        with ctx.display() as display:
            game = ctx.start(display, "-windowed")
            recording = os.path.join(game.home, "zarvedel.wav")
            with open(os.path.join(game.home, ".asoundrc"), "w") as out:
                out.write(ASOUNDRC % recording)
            with game:
                game.wait_window()
                grid = game.start_game(1)
                if not quiet_start(grid):
                    game.stop()
                    continue
                time.sleep(1.0)
                # The knight starts a tile left of the torch-bearer, whom the view follows.
                strike(game, 3)
                # Walked well to the right; the torch-bearer closes up to a tile behind him.
                game.hold(["d"], 1.6)
                time.sleep(1.2)
                strike(game, 2)
                game.press("Escape")
                game.wait_screen(is_title, "the title after the game", timeout=20)
                game.leave(0)
                check(os.path.isfile(recording), "the game wrote no recording at %s" % recording)
                rate, left, right = decode(recording)
                check_recording(rate, left, right)
                return
    # About half the levels will do; twelve misses in a row mean the levels have changed.
    raise harness.Failure("no level out of 12 had a start room without lairs beside it")


def check_recording(rate, left, right):
    check(rate == 44100, "recorded at %d Hz" % rate)
    found = bursts(left, right)
    summary = ", ".join(b.describe(rate) for b in found)
    check(len(found) == 5, "%d bursts in the recording, expected 5 strikes: %s" % (len(found), summary))
    # Silence around them: nothing before the first strike, nothing between or after. A swing
    # fades out below LOUD before it ends, so each burst is given its fading edges.
    quiet = 0
    fade = rate // 5
    edges = [0] + [x for b in found for x in (b.start - fade, b.end + fade)] + [len(left)]
    for a, b in zip(edges[0::2], edges[1::2]):
        if b > a:
            quiet = max(quiet, max(abs(v) for v in left[a:b]), max(abs(v) for v in right[a:b]))
    check(quiet < SILENT, "sound outside the strikes (peak %d): %s" % (quiet, summary))
    check(found[0].start > rate // 2, "the first strike starts the recording: %s" % summary)
    for b in found:
        length = (b.end - b.start) / rate
        check(0.1 < length < 0.8, "a burst of %.2f s is no swing: %s" % (length, summary))
        check(not b.clipped(), "a burst is clipped: %s" % summary)
        check(b.peak() > 2 * LOUD, "a burst too quiet to be a swing: %s" % summary)
    # The pan reaches the output: left of the view's middle louder left, right of it louder right.
    for b in found[:3]:
        l, r = Burst.energy(b.left), Burst.energy(b.right)
        check(l > 1.3 * r, "a strike left of the middle: left %.3g, right %.3g" % (l, r))
    for b in found[3:]:
        l, r = Burst.energy(b.left), Burst.energy(b.right)
        check(r > 1.3 * l, "a strike right of the middle: left %.3g, right %.3g" % (l, r))


RESTART_GAP = 0.1      # seconds: a sample starting again sooner at the same pan is a rattle
SAME_PAN = 6           # pans closer than this count as one place (a character moves 1 px a tick)


def fight_start(grid):
    """A lair right east of the start room: walking east, the knight comes into its sight."""
    for row in grid:
        c = row.find("p")
        if c >= 0:
            return row[c + 1] in "zs"
    return False


def sample_starts(recording, data):
    """(seconds, name, pan) of every sample start sound_starts finds in the recording."""
    tool = os.environ.get("ZARVEDEL_SOUND_STARTS")
    if not tool or not os.path.isfile(tool):
        raise Skip("no sound_starts tool given (ZARVEDEL_SOUND_STARTS)")
    out = subprocess.run([tool, recording, os.path.join(data, "sound.dat")], check=True,
                         capture_output=True, text=True, timeout=120).stdout
    starts = []
    for line in out.splitlines():
        seconds, name, pan, _share = line.split()
        starts.append((float(seconds), name, int(pan)))
    return starts


def restarts(starts):
    """Pairs of starts of one hero sample at about one pan less than RESTART_GAP apart. The
    monsters' samples are left out: a lair's monsters spot the heroes together and call out on
    neighbouring ticks, and they crowd onto the one spot from which they reach the knight and
    swing from there together; at one pan, several of them cannot be told apart in a recording.
    The two heroes stand apart, and the knight's parries and pains are the starts that one blow
    used to make again on every tick."""
    found = []
    starts = sorted(s for s in starts if s[1].startswith("HERO_"))
    for i, (t, name, pan) in enumerate(starts):
        for u, other, other_pan in starts[i + 1:]:
            if u - t >= RESTART_GAP:
                break
            if other == name and abs(other_pan - pan) < SAME_PAN:
                found.append("%s at pan %d: %.3f s and %.3f s" % (name, pan, t, u))
    return found


def fight_beside_lairs(game, levels, fights):
    """Starts levels in one run of the game, leaving each at once unless it has a lair east of
    the start room; there the knight walks east to the wall and fights. Returns how many levels
    he fought in, at most `fights`."""
    fought = 0
    for number in range(1, levels + 1):
        grid = game.start_game(number)
        if not fight_start(grid):
            game.press("Escape")
            continue
        time.sleep(0.5)
        game.hold(["d"], 2.5)
        # A step back west leaves him facing away from the lair: his blows miss the monsters,
        # so they live to strike him, and he parries every blow that lands while he strikes, on
        # every tick it overlaps him.
        game.press("a", 0.12)
        for _ in range(30):
            game.press("t", 0.15)
            time.sleep(0.15)
        game.press("Escape")
        fought += 1
        if fought == fights:
            break
    return fought


def test_a_fight_starts_no_sample_again_at_one_pan_within_100_ms(ctx):
    if not file_plugin_available():
        raise Skip("ALSA's file plugin is missing: no recording device to check the sound with")
    # About one level in eight has a lair east of the start room, and not every lair's monsters
    # see the knight: each run fights beside two lairs, and a run without a blow is tried again
    # with a fresh recording.
    for attempt in range(4):
        with ctx.display() as display:
            game = ctx.start(display, "-windowed")
            recording = os.path.join(game.home, "zarvedel.wav")
            with open(os.path.join(game.home, ".asoundrc"), "w") as out:
                out.write(ASOUNDRC % recording)
            with game:  # which removes the recording when it ends
                game.wait_window()
                fought = fight_beside_lairs(game, 40, 2)
                game.wait_screen(is_title, "the title after the fights", timeout=20)
                game.leave(0)
                check(fought > 0, "no level out of 40 had a lair east of the start room")
                check(os.path.isfile(recording), "the game wrote no recording at %s" % recording)
                starts = sample_starts(recording, ctx.data)
                if restarts(starts):
                    kept = os.path.join(ctx.artifacts, "fight.wav")
                    shutil.copy(recording, kept)
            heard = sorted(set(name for _, name, _ in starts))
            blows = [s for s in starts if s[1].endswith(("_PARRY", "_PAIN"))]
            if not blows:
                continue  # nobody came close enough
            rattles = restarts(starts)
            if rattles:
                raise harness.Failure("a sample started again at once (%d times; recording in "
                                      "%s): %s" % (len(rattles), kept, "; ".join(rattles[:8])))
            print("a fight of %d starts (%d blows landed or parried) of %s"
                  % (len(starts), len(blows), ", ".join(heard)), flush=True)
            return
    raise harness.Failure("four runs fighting beside lairs and not one blow landed or parried")


if __name__ == "__main__":
    harness.main([test_strikes_reach_the_recording_one_burst_each_panned,
                  test_a_fight_starts_no_sample_again_at_one_pan_within_100_ms])
