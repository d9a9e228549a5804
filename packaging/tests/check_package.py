# Builds the Debian packages twice with dpkg-buildpackage and checks them as Debian's tools do.
"""python3 check_package.py --source <source dir> --out <folder> [--make [--cache <folder>] | --reproducible] [--jobs N]

--make: copies the source twice, as clean clones would hold it (the files git knows, with their
        changes, no build trees), into two folders of different depth and name, and builds the
        packages in both side by side: the first with its unit tests, the second with
        DEB_BUILD_OPTIONS=nocheck, so without GoogleTest. The packages land in <folder>/first
        and <folder>/second. --jobs N (default: every processor) is the first build's
        parallelism; the second, with less to build, gets half of it. With --cache, and ccache
        installed, the compiler runs through ccache with its cache in that folder: a run with
        the same sources and flags takes each build's objects from its own earlier run (the
        two build folders differ in name and depth, so neither ever takes the other's).
--reproducible: the two builds' .deb files must be the same to the byte, and the nocheck
        build must have built no tests.
Otherwise: checks the first build's packages (lintian, hardening-check, desktop-file-validate,
appstreamcli, the manual, the layout). Nothing is installed on this machine: the packages are
only unpacked into a scratch folder.
"""

import argparse
import concurrent.futures
import glob
import gzip
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile

VERSION = "1.0.0"
DATA_FILES = ("sprites.dat", "tileset.dat", "gui.dat", "sound.dat")
ICON_SIZES = (32, 48, 64, 128, 256)
MENU_ICON_SIZES = (32, 64, 128, 256)  # the ones a menu needs at the least
# Where each build's source copy lies under <folder>: different names and depths, so that any
# path that leaks into a package makes the two differ.
SOURCE_COPIES = {"first": ("zarvedel-1.0.0",), "second": ("x", "elsewhere", "zarvedel")}
HARDENING = ("Position Independent Executable", "Stack protected", "Fortify Source functions",
             "Read-only relocations", "Immediate binding")
LINTIAN_SEVERITIES = {"E": "error", "W": "warning", "I": "info", "P": "pedantic",
                      "X": "experimental", "C": "classification", "O": "overridden",
                      "M": "masked", "N": "note"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          **kwargs)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def png_pixels(path, size):
    """RGBA bytes of a PNG, read through ImageMagick."""
    done = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE)
    return done.stdout if len(done.stdout) == size * size * 4 else None


def looks_like_art(path, size):
    """A round picture: clear corners, an opaque middle, and many colours (the knight's shading
    and the torch-lit ground), not a flat fill."""
    data = png_pixels(path, size)
    if data is None:
        return False
    alpha = lambda x, y: data[(y * size + x) * 4 + 3]
    colours = {data[i:i + 3] for i in range(0, len(data), 4) if data[i + 3] == 255}
    return alpha(0, 0) == 0 and alpha(size - 1, size - 1) == 0 and alpha(size // 2, size // 2) == 255 \
        and len(colours) >= size


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


# --- Making the packages ---------------------------------------------------------------------

def source_files(source):
    """The files a clean clone would hold: tracked or new, not ignored, still present."""
    done = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                           "--exclude-standard"], stdout=subprocess.PIPE, check=True)
    names = sorted({n for n in done.stdout.decode().split("\0") if n})
    return [n for n in names if os.path.isfile(os.path.join(source, n))]


def copy_source(source, files, target):
    os.makedirs(target)
    for name in files:
        os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
        shutil.copy(os.path.join(source, name), os.path.join(target, name), follow_symlinks=False)


def build_one(tree, options, log, cache):
    env = dict(os.environ, DEB_BUILD_OPTIONS=options)
    env.pop("SOURCE_DATE_EPOCH", None)  # dpkg-buildpackage takes it from debian/changelog
    env.pop("MAKEFLAGS", None)
    # Settings that would let one build's objects stand in for the other's are left out: the
    # cache must key every object on its own folder.
    for name in ("CCACHE_BASEDIR", "CCACHE_NOHASHDIR", "CCACHE_HASHDIR", "CCACHE_SLOPPINESS",
                 "CMAKE_CXX_COMPILER_LAUNCHER"):
        env.pop(name, None)
    if cache:
        env.update(CMAKE_CXX_COMPILER_LAUNCHER="ccache", CCACHE_DIR=cache, CCACHE_MAXSIZE="2G")
    if "nocheck" in options:
        env["DEB_BUILD_PROFILES"] = "nocheck"
    with open(log, "w") as out:
        # The first build makes the source package too, for lintian to check.
        only_binary = ["-b"] if "nocheck" in options else []
        done = subprocess.run(["dpkg-buildpackage", "-us", "-uc"] + only_binary, cwd=tree,
                              env=env, stdout=out, stderr=subprocess.STDOUT)
    return done.returncode


def make(source, out, jobs, cache):
    shutil.rmtree(out, ignore_errors=True)
    if cache and not shutil.which("ccache"):
        print("ccache is not installed: the packages are built without a cache", flush=True)
        cache = None
    files = source_files(source)
    trees = {}
    for name, parts in SOURCE_COPIES.items():
        trees[name] = os.path.join(out, name, *parts)
        copy_source(source, files, trees[name])
    # The first build compiles and runs the unit tests too, most of the work of the two: it
    # sets the pace, so it gets the more processors.
    builds = {"first": "parallel=%d" % jobs, "second": "nocheck parallel=%d" % max(1, jobs // 2)}
    with concurrent.futures.ThreadPoolExecutor(len(builds)) as pool:
        running = {name: pool.submit(build_one, trees[name], options,
                                     os.path.join(out, name, "build.log"), cache)
                   for name, options in builds.items()}
        for name, future in running.items():
            log = os.path.join(out, name, "build.log")
            if not check(future.result() == 0, "dpkg-buildpackage (%s) failed, log in %s" % (builds[name], log)):
                with open(log, errors="replace") as f:
                    print("".join(f.readlines()[-40:]))
    for name, tree in trees.items():
        made = glob.glob(os.path.join(os.path.dirname(tree), "*.deb"))
        for kind in ("*.changes", "*.dsc", "*.tar.*", "*.buildinfo"):
            made += glob.glob(os.path.join(os.path.dirname(tree), kind))
        for path in made:
            shutil.move(path, os.path.join(out, name, os.path.basename(path)))


def packages(folder):
    return {os.path.basename(p): p for p in glob.glob(os.path.join(folder, "*.deb"))}


EXPECTED_DEBS = ("zarvedel_%s_amd64.deb" % VERSION, "zarvedel-data_%s_all.deb" % VERSION,
                 "zarvedel-dbgsym_%s_amd64.deb" % VERSION)


def deb_members(deb):
    """name -> sha256 of every file in a .deb's data, and the control fields."""
    done = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], stdout=subprocess.PIPE, check=True)
    members = {}
    with tarfile.open(fileobj=__import__("io").BytesIO(done.stdout)) as tar:
        for info in tar:
            data = tar.extractfile(info).read() if info.isfile() else b""
            members[info.name] = (info.mtime, info.mode, hashlib.sha256(data).hexdigest())
    return members


def check_reproducible(out):
    first, second = packages(os.path.join(out, "first")), packages(os.path.join(out, "second"))
    check(sorted(first) == sorted(EXPECTED_DEBS), "the first build made %s" % sorted(first))
    check(sorted(second) == sorted(first), "the builds made %s and %s" % (sorted(first), sorted(second)))
    for name in sorted(set(first) & set(second)):
        if digest(first[name]) == digest(second[name]):
            continue
        a, b = deb_members(first[name]), deb_members(second[name])
        differing = sorted(n for n in set(a) | set(b) if a.get(n) != b.get(n))
        check(False, "%s differs between the builds; in its files: %s" % (name, differing[:10] or
                                                                           "(only its control part)"))
    # The nocheck build configured without the tests, so it never looked for GoogleTest.
    caches = glob.glob(os.path.join(out, "second", *SOURCE_COPIES["second"][:-1], "*", "obj-*",
                                    "CMakeCache.txt"))
    if check(len(caches) == 1, "the nocheck build's CMakeCache.txt: %s" % caches):
        with open(caches[0]) as f:
            cache = f.read()
        check("BUILD_TESTING:BOOL=OFF" in cache, "the nocheck build had BUILD_TESTING on")
        check("ZARVEDEL_WERROR:BOOL=OFF" in cache, "the package build had -Werror on")
        check(not re.search(r"^GTest_DIR|^GTEST_", cache, re.M), "the nocheck build looked for GoogleTest")
        tree = os.path.dirname(caches[0])
        check(not os.path.exists(os.path.join(tree, "tests", "unit_tests")),
              "the nocheck build built the unit tests")
    log = os.path.join(out, "first", "build.log")
    with open(log, errors="replace") as f:
        text = f.read()
    check(re.search(r"ctest .*-L unit", text) and re.search(r"100% tests passed", text),
          "the first build did not run its unit tests (log %s)" % log)


# --- Checking the packages ----------------------------------------------------------------------

def control(deb, name):
    return run(["dpkg-deb", "-f", deb, name]).stdout.strip()


def check_controls(debs):
    game, data = debs["zarvedel_%s_amd64.deb" % VERSION], debs["zarvedel-data_%s_all.deb" % VERSION]
    for deb, arch in ((game, "amd64"), (data, "all")):
        check(control(deb, "Version") == VERSION, "%s Version %r" % (deb, control(deb, "Version")))
        check(control(deb, "Architecture") == arch, "%s Architecture %r" % (deb, control(deb, "Architecture")))
        check(control(deb, "Section") == "games", "%s Section %r" % (deb, control(deb, "Section")))
        check(control(deb, "Homepage") == "", "%s names a home page the game does not have" % deb)
    depends = control(game, "Depends")
    # Found by dpkg-shlibdeps from what the game links, never written by hand.
    check(re.search(r"\bliballegro4\.4 \(>= [^)]+\)", depends), "Depends lacks Allegro 4.4: %r" % depends)
    check("zarvedel-data (= %s)" % VERSION in depends, "Depends lacks its own data: %r" % depends)
    dbgsym = debs["zarvedel-dbgsym_%s_amd64.deb" % VERSION]
    check(control(dbgsym, "Build-Ids") != "", "the debug package names no build id")


def check_lintian(changes, readme):
    """lintian -I -E --pedantic on the source and the binary packages: no error and no warning,
    and every other tag named in the README beside the word for its severity."""
    done = run(["lintian", "-I", "-E", "--pedantic", "--tag-display-limit", "0", changes])
    check(done.returncode == 0, "lintian failed:\n%s%s" % (done.stdout, done.stderr))
    for level, tag in set(re.findall(r"^([A-Z]): \S+: (\S+)", done.stdout, re.M)):
        severity = LINTIAN_SEVERITIES.get(level, level)
        check(level not in ("E", "W"), "lintian %s %s" % (severity, tag))
        check(re.search(r"`%s`[^.]*\(%s\b" % (re.escape(tag), severity), readme),
              "lintian's %s tag %s is not explained in the README as `%s` (%s ..." % (severity, tag, tag, severity))


def check_hardening(game, log):
    """hardening-check on the installed program. Its fortify answer is "yes" only when some call
    was given a checked variant; where the compiler could check no call (sizes unknown, or
    proven safe) it says "no, only unprotected functions found!" whether or not the flag was
    on, so then every compile of the program's sources in the build log must carry it."""
    done = run(["hardening-check", "--verbose", game])
    for feature in HARDENING:
        answer = re.search(r"^ %s: (.*)$" % re.escape(feature), done.stdout, re.M)
        answer = answer.group(1) if answer else ""
        if feature.startswith("Fortify") and answer == "no, only unprotected functions found!":
            unchecked = set(re.findall(r"^\tunprotected: (\S+)$", done.stdout, re.M))
            check(unchecked <= {"memcpy", "memmove", "memset"},
                  "calls left unchecked by fortify: %s" % sorted(unchecked))
            check_fortified_compiles(log)
            continue
        # Fortify says which calls it found checked: "yes (some protected functions found)".
        check(answer == "yes" or (feature.startswith("Fortify") and answer.startswith("yes")),
              "hardening-check: %s is %r:\n%s" % (feature, answer, done.stdout))


def check_fortified_compiles(log):
    with open(log, errors="replace") as f:
        compiles = [line for line in f if re.search(r"/c\+\+ .* -c \S*/src/\S+\.cpp$", line)]
    check(compiles, "the build log (%s) shows no compile of the program's sources" % log)
    bare = [line.split()[-1] for line in compiles if "-D_FORTIFY_SOURCE=2" not in line.split()]
    check(not bare, "compiled without -D_FORTIFY_SOURCE=2: %s" % bare[:5])


def check_layout(root, generated):
    usr = os.path.join(root, "usr")
    launcher = os.path.join(usr, "games", "zarvedel")
    game = os.path.join(usr, "lib", "games", "zarvedel", "zarvedel")
    check(os.access(launcher, os.X_OK), "no executable launcher usr/games/zarvedel")
    with open(launcher, "rb") as f:
        check(f.readline() == b"#!/bin/sh\n", "the launcher is not a POSIX sh script")
    check(run(["sh", "-n", launcher]).returncode == 0, "the launcher has a syntax error")
    check(os.access(game, os.X_OK), "no game at usr/lib/games/zarvedel/zarvedel")
    check("ELF" in run(["file", "-b", game]).stdout, "usr/lib/games/zarvedel/zarvedel is no program")
    check("not stripped" not in run(["file", "-b", game]).stdout, "the game is not stripped")
    data = os.path.join(usr, "share", "games", "zarvedel")
    for name in DATA_FILES[1:]:
        check(os.path.isfile(os.path.join(data, name)) and
              digest(os.path.join(data, name)) == digest(os.path.join(generated, name)),
              "usr/share/games/zarvedel/%s is missing or not the generated one" % name)
    sprites = os.path.join(data, "sprites.dat")
    if check(os.path.isfile(sprites), "no usr/share/games/zarvedel/sprites.dat"):
        unpacked = os.path.getsize(os.path.join(generated, "sprites.dat"))
        check(os.path.getsize(sprites) * 4 < unpacked, "sprites.dat is %d bytes: not packed (%d unpacked)"
              % (os.path.getsize(sprites), unpacked))
        listed = run(["dat", sprites, "-l"]).stdout
        for sheet in ("PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"):
            check(re.search(r"\b%s\b" % sheet, listed), "the packed sprites.dat lacks %s" % sheet)
    return launcher


def check_docs(root, readme):
    for package in ("zarvedel", "zarvedel-data"):
        doc = os.path.join(root, "usr", "share", "doc", package)
        # A native package's changelog is the project's own: changelog.gz.
        for name in ("copyright", "changelog.gz"):
            check(os.path.isfile(os.path.join(doc, name)), "no usr/share/doc/%s/%s" % (package, name))
        if os.path.isfile(os.path.join(doc, "changelog.gz")):
            with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
                first = f.readline()
            check(first.startswith("zarvedel (%s) unstable;" % VERSION), "changelog starts %r" % first)
    doc = os.path.join(root, "usr", "share", "doc", "zarvedel")
    check(not os.path.exists(os.path.join(doc, "README.md")), "the README is installed uncompressed")
    if check(os.path.isfile(os.path.join(doc, "README.md.gz")), "no usr/share/doc/zarvedel/README.md.gz"):
        with gzip.open(os.path.join(doc, "README.md.gz"), "rt", encoding="utf-8") as f:
            check(f.read() == readme, "the installed README is not the source's")
    pictures = set(re.findall(r"\]\(([^)]+\.png)\)", readme))
    check(pictures, "the README shows no pictures")
    for picture in sorted(pictures):
        check(os.path.isfile(os.path.join(doc, picture)), "the README shows %s, which is not shipped" % picture)


def check_copyright(root, source):
    with open(os.path.join(root, "usr/share/doc/zarvedel/copyright"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(root, "usr/share/doc/zarvedel-data/copyright"), encoding="utf-8") as f:
        check(f.read() == text, "the two packages' copyright files differ")
    check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
          "the copyright file is not in the machine-readable format")
    check(re.search(r"^Source: \S", text, re.M), "the copyright file has no Source")
    for files in ("*", "debian/*"):
        check(re.search(r"^Files: %s\nCopyright: 2026 The Zarvedel developers\nLicense: Expat$"
                        % re.escape(files), text, re.M), "the copyright file does not cover %s" % files)
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    check("MIT License" in licence and "2026 The Zarvedel developers" in licence,
          "LICENSE is not the MIT licence of The Zarvedel developers")
    # The licence text of LICENSE, paragraph by paragraph, in the copyright file's own layout.
    body = licence.split("\n\n", 2)[2]
    for paragraph in body.strip().split("\n\n"):
        folded = "\n".join(" " + line for line in paragraph.split("\n"))
        check(folded in text, "the copyright file lacks the paragraph %r..." % paragraph[:40])


def check_manual(root):
    page = os.path.join(root, "usr/share/man/man6/zarvedel.6.gz")
    if not check(os.path.isfile(page), "no manual page usr/share/man/man6/zarvedel.6.gz"):
        return
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    done = run(["man", "--warnings", "-l", page], env=env)
    check(done.returncode == 0 and done.stderr == "", "man warns: %s" % done.stderr)
    for heading in ("OPTIONS", "CONTROLS", "CONFIGURATION", "FILES", "EXIT STATUS"):
        check(re.search(r"^%s$" % heading, done.stdout, re.M), "the manual has no %s" % heading)
    for words in ("-windowed", "attack", "Alt, AltGr", ".local/share/zarvedel", "never overwrites",
                  "[gamepad]", "digi_volume", "close button", "Pause"):
        check(words in done.stdout.replace("\u2010", "-"), "the manual does not mention %r" % words)


def check_menu(root, readme):
    """The entry a desktop menu lists: valid, a game, its icon found in the hicolor theme."""
    share = os.path.join(root, "usr", "share")
    desktop = os.path.join(share, "applications", "zarvedel.desktop")
    if not check(os.path.isfile(desktop), "no usr/share/applications/zarvedel.desktop"):
        return
    done = run(["desktop-file-validate", desktop])
    check(done.returncode == 0 and not done.stdout.strip(), "desktop-file-validate: %s%s"
          % (done.stdout, done.stderr))
    entry = desktop_entry(desktop)
    check(entry.get("Type") == "Application", "Type=%s" % entry.get("Type"))
    check("Game" in entry.get("Categories", "").split(";"), "Categories=%s" % entry.get("Categories"))
    check(entry.get("NoDisplay", "false") != "true" and entry.get("Hidden", "false") != "true",
          "the entry is hidden")
    exec_path = entry.get("Exec", "").split(" ")[0]
    check(exec_path == "/usr/games/zarvedel" and os.access(root + exec_path, os.X_OK),
          "Exec=%s does not name the installed launcher" % entry.get("Exec"))
    # The class the game gives its window, so a dock puts the running game under this entry.
    check(entry.get("StartupWMClass") == "Zarvedel", "StartupWMClass=%s" % entry.get("StartupWMClass"))
    icon = entry.get("Icon", "")
    check(icon and "/" not in icon and not icon.endswith(".png"), "Icon=%s is not a theme name" % icon)
    found = []
    for size in ICON_SIZES:
        path = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", icon + ".png")
        if os.path.isfile(path):
            check(png_size(path) == (size, size), "%s is %s, not %d px" % (path, png_size(path), size))
            check(looks_like_art(path, size), "the %d px icon is not a round picture" % size)
            found.append(size)
    check(all(size in found for size in MENU_ICON_SIZES), "icons %s found for Icon=%s, want %s"
          % (found, icon, MENU_ICON_SIZES))

    infos = glob.glob(os.path.join(share, "metainfo", "*.metainfo.xml"))
    if not check(len(infos) == 1, "metainfo files %s" % infos):
        return
    with open(infos[0], encoding="utf-8") as f:
        info = f.read()
    # Nothing made up: no address at all until the game has a home.
    for path, text in ((infos[0], info), (desktop, open(desktop, encoding="utf-8").read())):
        check(not re.search(r"\w+://", text), "%s names an address" % os.path.basename(path))
    check('<launchable type="desktop-id">zarvedel.desktop</launchable>' in info,
          "the metainfo does not launch zarvedel.desktop")
    check(re.search(r"<summary>[^<]+</summary>", info), "the metainfo has no summary")
    ident = re.search(r"<id>([^<]+)</id>", info)
    check(ident and os.path.basename(infos[0]) == re.sub(r"\.desktop$", "", ident.group(1)) + ".metainfo.xml",
          "the metainfo file's name does not follow its id %s" % (ident and ident.group(1)))
    # --pedantic: every hint, the pedantic ones too. The desktop-file form of the id is the one
    # warning allowed, and the README must say why.
    for command in (["validate", infos[0]], ["validate-tree", root]):
        done = run(["appstreamcli"] + command[:1] + ["--pedantic", "--no-net", "--format=yaml"] + command[1:])
        tags = re.findall(r"^- tag: (\S+)\n  severity: (\S+)", done.stdout, re.M)
        allowed = [("cid-desktopapp-is-not-rdns", "warning")]
        check(re.search(r"^Passed: (yes|no)$", done.stdout, re.M), "appstreamcli %s did not run: %s%s"
              % (command[0], done.stdout, done.stderr))
        check(all(t in allowed for t in tags), "appstreamcli %s --pedantic: %s" % (command[0], tags))
        for tag, severity in tags:
            check(re.search(r"`%s`[^.]*\(%s\b" % (tag, severity), readme),
                  "the README does not explain appstreamcli's %s (%s)" % (tag, severity))


def check_packages(source, out):
    folder = os.path.join(out, "first")
    debs = packages(folder)
    if not check(all(name in debs for name in EXPECTED_DEBS), "%s holds %s, want %s"
                 % (folder, sorted(debs), EXPECTED_DEBS)):
        return
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    check("LICENSE" in readme, "the README does not name LICENSE")
    check_controls(debs)
    changes = glob.glob(os.path.join(folder, "*.changes"))
    if check(len(changes) == 1, "changes files %s" % changes):
        check(glob.glob(os.path.join(folder, "zarvedel_%s.dsc" % VERSION)),
              "the first build made no source package")
        check_lintian(changes[0], readme)
    generated = glob.glob(os.path.join(folder, *SOURCE_COPIES["first"], "obj-*"))
    if not check(len(generated) == 1, "the first build's tree: %s" % generated):
        return
    root = tempfile.mkdtemp(prefix="zarvedel_deb_")
    try:
        for name in EXPECTED_DEBS[:2]:
            done = run(["dpkg-deb", "-x", debs[name], root])
            check(done.returncode == 0, "dpkg-deb -x %s failed: %s" % (name, done.stderr))
        check_layout(root, generated[0])
        check_hardening(os.path.join(root, "usr/lib/games/zarvedel/zarvedel"),
                        os.path.join(folder, "build.log"))
        check_docs(root, readme)
        check_copyright(root, source)
        check_manual(root)
        check_menu(root, readme)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--make", action="store_true")
    parser.add_argument("--cache", help="ccache's folder for the builds of --make")
    parser.add_argument("--reproducible", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="parallel jobs of the first build (the second gets half)")
    options = parser.parse_args()
    if options.make:
        make(os.path.abspath(options.source), os.path.abspath(options.out), options.jobs,
             options.cache and os.path.abspath(options.cache))
        what = "made"
    elif options.reproducible:
        check_reproducible(options.out)
        what = "the same from both builds"
    else:
        check_packages(options.source, options.out)
        what = "passed their checks"
    if failures:
        print("%d check(s) of the packages failed" % len(failures))
        sys.exit(1)
    print("the packages: %s" % what)


if __name__ == "__main__":
    main()
