# Runs the commands of the README's Set-up, Installing and Tests sections as written, in a clean
# clone, and compares what they print and leave with what the README says.
"""python3 readme_commands.py --source <repository> [--keep] [--list] [--only TEXT] [--clone DIR]

The commands are, in the order the README gives them:
  - every line of the fenced blocks in those sections, each block run as one shell script from
    the clone's root (so a `cd` in a block holds for the lines after it in that block);
  - the commands the paragraphs name inline and tell the reader to run: `./...`, `cd ...`,
    `cmake ...`, `apt-get remove ...` and `<folder>/...`, each once, from the clone's root.
`<folder>` (and any other `<name>`) stands for a scratch folder; `<file>` for a file of the fuzz
corpus. Everything runs under an Xvfb of its own: when a command starts the game and its title
comes up, the test presses Esc, as a player ending it would.

`apt-get install` of the built packages installs them on this machine only with
ZARVEDEL_DOCS_INSTALL=1 (then `apt-get remove` runs too); otherwise apt-get simulates it
(--simulate) and must find nothing missing, and `apt-get remove` is passed over. Everything else runs as written, so a run takes as
long as the README says its commands take, the fuzz run of an hour among them.

--list prints the commands and runs nothing; --only runs the commands containing TEXT; --clone
runs them in a clone made before (a part of the commands, by hand, after the ones before it).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SECTIONS = ("Set-up", "Installing", "Tests and benchmarks")
INLINE = re.compile(r"^(\./|cd |cmake |apt-get remove |<folder>/)")
STEP_TIMEOUT = 3 * 3600

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def sections(readme):
    """{heading: text} of the README's second-level sections."""
    found = {}
    for part in re.split(r"^## ", readme, flags=re.M)[1:]:
        heading, _, body = part.partition("\n")
        found[heading.strip()] = body
    return found


def steps(readme):
    """(section, kind, text) of every command, in the README's order."""
    found, seen = [], set()
    parts = sections(readme)
    for name in SECTIONS:
        body = parts.get(name)
        check(body is not None, "the README has no section %r" % name)
        if body is None:
            continue
        for piece in re.split(r"(^```.*?^```)", body, flags=re.M | re.S):
            if piece.startswith("```"):
                found.append((name, "block", piece.split("\n", 1)[1].rsplit("```", 1)[0]))
                continue
            for span in re.findall(r"`([^`\n]+)`", piece.replace("\n", " ")):
                if INLINE.match(span) and span not in seen:
                    seen.add(span)
                    found.append((name, "inline", span))
    return found


class Display:
    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp"],
                                        pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)


def ender(env, stop):
    """Presses Esc in the game's window once its title has been up for a moment, for as long as
    the command runs: every game a command starts is ended as a player would end it."""
    while not stop.is_set():
        found = subprocess.run(["xdotool", "search", "--name", "^Zarvedel$"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split()
        if found:
            stop.wait(3.0)  # the data loaded and the title faded in
            subprocess.run(["xdotool", "windowfocus", found[0].decode(), "key", "Escape"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stop.wait(1.0)


def substitute(text, scratch, clone):
    corpus = sorted(glob.glob(os.path.join(clone, "tests", "fuzz", "corpus", "*")))
    text = text.replace("<file>", corpus[0] if corpus else "/dev/null")
    return re.sub(r"<[a-z]+>", scratch, text)


def run_step(text, clone, env, log):
    stop = threading.Event()
    watcher = threading.Thread(target=ender, args=(env, stop), daemon=True)
    watcher.start()
    start = time.monotonic()
    try:
        done = subprocess.run(["bash", "-e", "-c", text], cwd=clone, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=STEP_TIMEOUT)
        output, status = done.stdout.decode(errors="replace"), done.returncode
    except subprocess.TimeoutExpired as expired:
        output, status = (expired.output or b"").decode(errors="replace"), "timeout"
    finally:
        stop.set()
        watcher.join(10)
    log.write("$ %s\n%s[status %s, %.0f s]\n\n" % (text.strip(), output, status,
                                                  time.monotonic() - start))
    log.flush()
    return status, output


def named_files(readme, pattern):
    return sorted(set(re.findall(pattern, readme)))


def expectations(readme, text, status, output, clone, scratch):
    """What the README says a command prints or leaves, where it says so."""
    if "dpkg-buildpackage -us -uc -b" in text:
        for deb in named_files(readme, r"(zarvedel[a-z-]*_[0-9.]+[^ `]*_(?:amd64|all)\.deb)"):
            check(os.path.isfile(os.path.join(os.path.dirname(clone), deb)),
                  "the README names %s, which dpkg-buildpackage did not make" % deb)
    if text.startswith("cmake --install"):
        check(os.path.isfile(os.path.join(scratch, "games", "zarvedel")),
              "cmake --install laid out no games/zarvedel")
        for picture in named_files(readme, r"\]\((docs/[^)]+\.png)\)"):
            check(glob.glob(os.path.join(scratch, "share", "doc", "*", picture)),
                  "cmake --install left out %s, which the README shows" % picture)
    if text.strip() == "./test.sh" and status == 0 and "Nothing changed" not in output:
        # A second run with nothing changed does nothing, the README says.
        again = subprocess.run(["./test.sh"], cwd=clone, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=600)
        check(again.returncode == 0 and
              b"Nothing changed since the last passing run." in again.stdout,
              "./test.sh run again printed %r" % again.stdout[-300:])
    if "tests/fuzz/run.sh" in text and status == 0:
        for word in ("runs", "rate", "coverage"):
            check(word in output.lower(), "tests/fuzz/run.sh printed no %s: %r" % (word, output[-500:]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the clone and the log")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--clone", help="run in this tree, a clone made before, instead of a new one")
    options = parser.parse_args()
    with open(os.path.join(options.source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    commands = [s for s in steps(readme) if options.only in s[2]]
    if options.list:
        for section, kind, text in commands:
            print("[%s, %s]\n%s\n" % (section, kind, text.strip()))
        return 0 if not failures else 1
    install = os.environ.get("ZARVEDEL_DOCS_INSTALL") == "1"
    root = tempfile.mkdtemp(prefix="zarvedel_docs_")
    scratch = os.path.join(root, "folder")
    if options.clone:
        clone = os.path.abspath(options.clone)
    else:
        clone = os.path.join(root, "zarvedel")
        subprocess.run(["git", "clone", "--quiet", options.source, clone], check=True)
    log_path = os.path.join(root, "commands.log")
    with Display() as display, open(log_path, "w") as log:
        env = dict(os.environ, DISPLAY=display.name)
        env.pop("MAKEFLAGS", None)
        for section, kind, text in commands:
            text = substitute(text, scratch, clone)
            if "apt-get install" in text and not install:
                text = text.replace("apt-get install", "apt-get install --simulate")
            if text.startswith("apt-get remove") and not install:
                print("[%s] %s: passed over, nothing was installed" % (section, text), flush=True)
                continue
            print("[%s] %s" % (section, text.strip().replace("\n", "; ")[:150]), flush=True)
            status, output = run_step(text, clone, env, log)
            check(status == 0, "[%s] `%s` ended with status %s:\n%s"
                  % (section, text.strip(), status, output[-1500:]))
            expectations(readme, text, status, output, clone, scratch)
    print("log of every command: %s" % log_path)
    if not options.keep and not failures:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
