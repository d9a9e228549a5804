# Builds the .deb with CPack and checks it as Debian's tools do, and as a desktop menu sees it.
"""python3 check_package.py --build <build dir> --source <source dir> --out <folder> [--make]

With --make, builds the package into <folder> (emptied first) and checks only that it came out;
without, checks the package found there. Nothing is installed on this machine: the package is
only unpacked into a scratch folder.
"""

import argparse
import glob
import gzip
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

DATA_FILES = ("sprites.dat", "tileset.dat", "gui.dat", "sound.dat")
ICON_SIZES = (32, 48, 64, 128, 256)
MENU_ICON_SIZES = (32, 64, 128, 256)  # the ones a menu needs at the least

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


def build_package(build, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    done = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    check(done.returncode == 0, "cpack failed:\n%s%s" % (done.stdout, done.stderr))


def find_package(out):
    debs = glob.glob(os.path.join(out, "zarvedel_*.deb"))
    check(len(debs) == 1, "cpack made %s, not one zarvedel_<version>_<arch>.deb" % debs)
    return debs[0] if debs else None


def check_control(deb):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends", "Section"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    check(os.path.basename(deb) == "zarvedel_%s_%s.deb" % (fields["Version"], fields["Architecture"]),
          "package file name %s" % os.path.basename(deb))
    # Found by dpkg-shlibdeps from what the game links, never written by hand.
    check(re.search(r"\bliballegro4\.4 \(>= [^)]+\)", fields["Depends"]),
          "Depends lacks the Allegro 4.4 library: %r" % fields["Depends"])
    check(fields["Section"] == "games", "Section %r" % fields["Section"])
    return fields


def check_lintian(deb, readme):
    """No errors; every warning left is named in the README."""
    done = run(["lintian", "--tag-display-limit", "0", deb])
    tags = re.findall(r"^([EW]): \S+: (\S+)", done.stdout, re.M)
    for level, tag in tags:
        if level == "E":
            check(False, "lintian error %s" % tag)
        else:
            check(tag in readme, "lintian warning %s is not explained in the README" % tag)
    check(done.returncode == 0 or tags, "lintian failed to run:\n%s%s" % (done.stdout, done.stderr))


def check_layout(root, build, version):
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
    for name in DATA_FILES:
        installed = os.path.join(usr, "share", "games", "zarvedel", name)
        check(os.path.isfile(installed) and digest(installed) == digest(os.path.join(build, name)),
              "usr/share/games/zarvedel/%s is missing or not the generated one" % name)
    doc = os.path.join(usr, "share", "doc", "zarvedel")
    for name in ("copyright", "README.md", "changelog.gz"):
        check(os.path.isfile(os.path.join(doc, name)), "no usr/share/doc/zarvedel/%s" % name)
    if os.path.isfile(os.path.join(doc, "changelog.gz")):
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
            first = f.readline()
        check(first.startswith("zarvedel (%s) " % version), "changelog starts %r" % first)
    return launcher


def check_copyright(root, source):
    with open(os.path.join(root, "usr/share/doc/zarvedel/copyright"), encoding="utf-8") as f:
        text = f.read()
    check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
          "the copyright file is not in the machine-readable format")
    check("Copyright: 2026 The Zarvedel developers" in text, "copyright holder missing")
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


def check_menu(root):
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
    done = run(["appstreamcli", "validate", "--no-net", infos[0]])
    check(done.returncode == 0, "appstreamcli validate: %s%s" % (done.stdout, done.stderr))
    done = run(["appstreamcli", "validate-tree", "--no-net", root])
    check(done.returncode == 0, "appstreamcli validate-tree: %s%s" % (done.stdout, done.stderr))
    with open(infos[0], encoding="utf-8") as f:
        info = f.read()
    check('<launchable type="desktop-id">zarvedel.desktop</launchable>' in info,
          "the metainfo does not launch zarvedel.desktop")
    check(re.search(r"<summary>[^<]+</summary>", info), "the metainfo has no summary")
    check(re.search(r"<screenshot[^>]*>.*?<image>https://[^<]+</image>", info, re.S),
          "the metainfo has no screenshot")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--make", action="store_true")
    options = parser.parse_args()
    if options.make:
        build_package(options.build, options.out)
    deb = None if failures else find_package(options.out)
    if deb and not options.make:
        with open(os.path.join(options.source, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        check("LICENSE" in readme, "the README does not name LICENSE")
        fields = check_control(deb)
        check_lintian(deb, readme)
        root = tempfile.mkdtemp(prefix="zarvedel_deb_")
        try:
            done = run(["dpkg-deb", "-x", deb, root])
            check(done.returncode == 0, "dpkg-deb -x failed: %s" % done.stderr)
            check_layout(root, options.build, fields["Version"])
            check_copyright(root, options.source)
            check_manual(root)
            check_menu(root)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    if failures:
        print("%d check(s) of the package failed" % len(failures))
        sys.exit(1)
    print("%s: %s" % (os.path.basename(deb), "made" if options.make else "passed its checks"))


if __name__ == "__main__":
    main()
