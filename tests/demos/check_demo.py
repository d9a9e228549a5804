# Plays one stored recording with -timedemo under its own Xvfb and compares the digest it ends with.
"""Usage: check_demo.py --game <exe> --data <build dir> --demo <file.zvd> --digest <hex>
                        (--nodraw | --scale N)"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

RESULT = re.compile(r"^(\d+) steps, (\d+) frames, [0-9.]+ s, [0-9.]+ frames per second, "
                    r"[0-9.]+x real time, digest ([0-9a-f]{16})$")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--digest", required=True)
    parser.add_argument("--nodraw", action="store_true")
    parser.add_argument("--scale", type=int, default=1)
    options = parser.parse_args()
    ctx = harness.Context(options.game, options.data, os.getcwd())
    args = ["-windowed", "-scale", str(options.scale), "-timedemo",
            os.path.abspath(options.demo)] + (["-nodraw"] if options.nodraw else [])
    # Large enough for a window at scale 2.
    with ctx.display(size="1600x1200x24") as display, ctx.start(display, *args) as game:
        status = game.wait_exit(120)
        lines = game.stdout.strip().splitlines()
        harness.check(status == 0, "exit status %s; stderr: %r" % (status, game.stderr[-500:]))
        found = RESULT.match(lines[-1] if lines else "")
        harness.check(found is not None, "no line of results: %r" % lines[-1:])
        steps, frames, digest = int(found.group(1)), int(found.group(2)), found.group(3)
        harness.check(frames == (0 if options.nodraw else steps),
                      "%d frames for %d steps" % (frames, steps))
        harness.check(digest == options.digest, "digest %s, stored %s" % (digest, options.digest))
        print(lines[-1])


if __name__ == "__main__":
    try:
        main()
    except harness.Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
