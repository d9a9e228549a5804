# Data files made with Allegro's own dat tool, end to end: ordinary WAV files at the rates most
# of them use, and a packed file damaged in two header bytes.
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import DARK_RED, WHITE, check, is_title  # noqa: E402

FONT_W = 8
SOUNDS = ["%s_%s" % (group, kind) for group in ("HERO", "SKELETON", "ZOMBIE")
          for kind in ("SWING", "PARRY", "ALERT", "PAIN")]


def generated(ctx):
    missing = [f for f in harness.DATA_FILES if not os.path.isfile(os.path.join(ctx.data, f))]
    if missing:
        raise harness.Skip("data files not built yet: " + ", ".join(missing))
    for tool in ("dat", "sox"):
        if not shutil.which(tool):
            raise harness.Skip(tool + " is not installed (tools/deps.sh installs it)")
    return {f: os.path.join(ctx.data, f) for f in harness.DATA_FILES}


def sound_file(rate, channels, bits):
    """sound.dat packed by dat from twelve WAV files that sox writes, as the README shows."""
    folder = tempfile.mkdtemp(prefix="zarvedel_wav_")
    try:
        waves = []
        for i, name in enumerate(SOUNDS):
            wave = os.path.join(folder, name + ".wav")
            harness.run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), wave,
                         "synth", "0.2", "sine", str(300 + 40 * i), "vol", "0.5"])
            waves.append(wave)
        target = os.path.join(folder, "sound.dat")
        harness.run(["dat", "-n0", "-t", "SAMP", target, "-a"] + waves)
        with open(target, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def reaches_the_title(ctx, data):
    with ctx.display() as display, ctx.start(display, "-windowed", data=data) as game:
        game.wait_window()
        game.wait_screen(is_title, "the title")
        game.leave(0)


def test_wave_files_at_44100_hz_stereo_load(ctx):
    data = generated(ctx)
    data["sound.dat"] = sound_file(44100, 2, 16)
    reaches_the_title(ctx, data)


def test_wave_files_at_48000_hz_mono_8_bit_load(ctx):
    data = generated(ctx)
    data["sound.dat"] = sound_file(48000, 1, 8)
    reaches_the_title(ctx, data)


def test_a_packed_file_with_two_bytes_changed_is_named(ctx):
    data = generated(ctx)
    folder = tempfile.mkdtemp(prefix="zarvedel_c1_")
    try:
        packed = os.path.join(folder, "gui.dat")
        shutil.copy(data["gui.dat"], packed)
        harness.run(["dat", "-n0", "-c1", packed])
        with open(packed, "rb") as f:
            gui = bytearray(f.read())
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    # The first object after its name: its type made one the game does not read, and its
    # packed stream said to yield 65536 bytes more than it does.
    at = gui.index(b"BMP ")
    check(struct.unpack(">i", gui[at + 8:at + 12])[0] < 0, "dat packed the picture")
    gui[at + 3] ^= 0x01
    gui[at + 9] ^= 0x01
    data["gui.dat"] = bytes(gui)
    with ctx.display() as display, ctx.start(display, "-windowed", data=data) as game:
        game.wait_window()
        shot = game.wait_screen(lambda s: s.count(DARK_RED, 0, 193, 640, 288) > 20000,
                                "the error band")
        box = shot.bounds(lambda c: c == WHITE, 1, 228, shot.width, 236)
        width = len("Can't read file gui.dat.") * FONT_W
        left = 320 - width // 2
        check(box is not None and left <= box[0] and box[2] < left + width
              and box[2] - box[0] >= width - 2 * FONT_W,
              "the message naming gui.dat, %d pixels wide and centred, drawn at %s" % (width, box))
        game.leave(1)


if __name__ == "__main__":
    harness.main([
        test_wave_files_at_44100_hz_stereo_load,
        test_wave_files_at_48000_hz_mono_8_bit_load,
        test_a_packed_file_with_two_bytes_changed_is_named,
    ])
