# Fails when an edit to the game's own code makes the build draw the art and data files again.
"""Run as `python3 check_data_kept.py <build dir> <game source> <target>... -- <output>...`.

Touches the game source, builds the targets that make the outputs (the data files, the window
icon) and checks that every output kept its time: the generators use the game's headers, never
its code, so nothing of theirs depends on a game source. The source gets its old time back
afterwards, so the check leaves nothing to rebuild behind it.
"""

import os
import subprocess
import sys


def main(argv):
    if "--" not in argv or len(argv) < 5:
        print(__doc__)
        return 2
    split = argv.index("--")
    build, source, targets = argv[1], argv[2], argv[3:split]
    outputs = [os.path.join(build, name) for name in argv[split + 1:]]
    missing = [path for path in outputs if not os.path.exists(path)]
    if missing:
        print("not built yet: " + ", ".join(missing))
        return 1
    before = {path: os.stat(path).st_mtime_ns for path in outputs}
    kept = os.stat(source)
    try:
        os.utime(source)
        done = subprocess.run(["cmake", "--build", build, "--target"] + targets,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    finally:
        os.utime(source, ns=(kept.st_atime_ns, kept.st_mtime_ns))
    if done.returncode != 0:
        print(done.stdout.decode(errors="replace"))
        print("the build failed")
        return 1
    remade = [path for path in outputs if os.stat(path).st_mtime_ns != before[path]]
    if remade:
        print(done.stdout.decode(errors="replace"))
        print("touching %s made these again: %s" % (source, ", ".join(remade)))
        return 1
    print("touching %s left %d generated files as they were" % (source, len(outputs)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
