# Fails when a file in src/ includes a header of a module above its own, unless HACKING.md lists it.
"""Run as `python3 check_module_order.py <source dir>`.

HACKING.md's "Module order" section names the modules from the top down on one line
(`main → actors → ...`) and lists, in a table, each include that runs back up the order:
`file` | `header` | why. A file may include headers of its own module and of the modules after
it. An include running back that is not listed fails, and so does a listed one that no file
makes any more, so the list stays true; an include of a folder of src/ that the order leaves
out fails too, so that a new module gets its place.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"', re.M)
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|\s*\S")


def read_rules(hacking):
    """(modules from the top down, set of (file, header) allowed to run back)."""
    with open(hacking, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"^## Module order\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not found:
        raise SystemExit("HACKING.md has no \"## Module order\" section")
    section = found.group(1)
    order = None
    for line in section.splitlines():
        if "→" in line:
            order = [name.strip(" `") for name in line.split("→")]
            break
    if not order or not all(re.fullmatch(r"[a-z_]+", name) for name in order):
        raise SystemExit("the Module order section names no order (main → actors → ...)")
    allowed = {(m.group(1), m.group(2)) for m in map(ROW.match, section.splitlines()) if m}
    return order, allowed


def back_arrows(source, order):
    """Every (file, header) in src/ that runs back up the order, and every fault besides."""
    rank = {name: i for i, name in enumerate(order)}
    src = os.path.join(source, "src")
    modules = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    arrows, faults = set(), []
    for module in sorted(modules):
        if module not in rank:
            faults.append("src/%s/ has no place in the module order" % module)
            continue
        for folder, _, files in os.walk(os.path.join(src, module)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                file = os.path.relpath(path, src)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included, rest in INCLUDE.findall(text):
                    if included not in modules:
                        continue
                    if included not in rank:
                        faults.append("%s includes %s/%s, a module with no place in the order"
                                      % (file, included, rest))
                    elif rank[included] < rank[module]:
                        arrows.add((file, "%s/%s" % (included, rest)))
    return arrows, faults


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    source = argv[1]
    order, allowed = read_rules(os.path.join(source, "HACKING.md"))
    arrows, faults = back_arrows(source, order)
    for file, header in sorted(arrows - allowed):
        faults.append("%s includes %s, back up the order %s, and HACKING.md does not list it"
                      % (file, header, " → ".join(order)))
    for file, header in sorted(allowed - arrows):
        faults.append("HACKING.md lists %s including %s, which no longer happens: take it off"
                      % (file, header))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d back arrows, each listed; the order is %s" % (len(arrows), " → ".join(order)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
