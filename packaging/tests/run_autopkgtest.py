# Runs the package's autopkgtests (debian/tests) against the packages unpacked, not installed.
"""python3 run_autopkgtest.py --source <source dir> --deb-dir <folder holding the .deb files>

Each test named in debian/tests/control runs as autopkgtest would run it, from the source tree
with a scratch AUTOPKGTEST_TMP, but with ZARVEDEL_LAUNCHER naming the unpacked launcher in place
of /usr/games/zarvedel, so nothing is installed on this machine. The packages each test depends
on (but the game's own) must be installed here, as autopkgtest would install them.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def control_stanzas(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    stanzas = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1].isspace() and name:
                fields[name] += " " + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name.strip()] = value.strip()
        stanzas.append(fields)
    return stanzas


def installed(package):
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
    return "install ok installed" in done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--deb-dir", required=True)
    options = parser.parse_args()
    tests_dir = os.path.join(options.source, "debian", "tests")
    root = tempfile.mkdtemp(prefix="zarvedel_autopkgtest_root_")
    failed = []
    try:
        for pattern in ("zarvedel_*.deb", "zarvedel-data_*.deb"):
            debs = glob.glob(os.path.join(options.deb_dir, pattern))
            if len(debs) != 1:
                sys.exit("expected one %s in %s, found %s" % (pattern, options.deb_dir, debs))
            subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
        stanzas = control_stanzas(os.path.join(tests_dir, "control"))
        if not stanzas or not all("Tests" in s for s in stanzas):
            sys.exit("debian/tests/control names no tests")
        for stanza in stanzas:
            depends = [d.strip().split()[0] for d in stanza.get("Depends", "").split(",") if d.strip()]
            missing = [d for d in depends if d not in ("@", "zarvedel", "zarvedel-data") and not installed(d)]
            if missing:
                failed.append("%s: test dependencies not installed: %s" % (stanza["Tests"], missing))
                continue
            for test in stanza["Tests"].split():
                scratch = tempfile.mkdtemp(prefix="zarvedel_autopkgtest_")
                env = dict(os.environ, AUTOPKGTEST_TMP=scratch,
                           ZARVEDEL_LAUNCHER=os.path.join(root, "usr", "games", "zarvedel"))
                for name in ("DISPLAY", "XAUTHORITY", "ZARVEDEL_IN_XVFB", "XDG_DATA_HOME"):
                    env.pop(name, None)
                done = subprocess.run([os.path.join(tests_dir, test)], cwd=options.source, env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                      timeout=300)
                print(done.stdout, end="")
                print(done.stderr, end="", file=sys.stderr)
                if done.returncode != 0:
                    failed.append("%s ended with status %d" % (test, done.returncode))
                elif "stderr" not in stanza.get("Restrictions", "") and done.stderr:
                    failed.append("%s wrote to standard error without allow-stderr" % test)
                shutil.rmtree(scratch, ignore_errors=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for message in failed:
        print("FAIL:", message)
    if failed:
        sys.exit(1)
    print("the autopkgtests passed")


if __name__ == "__main__":
    main()
