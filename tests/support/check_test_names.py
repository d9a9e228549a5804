# Fails when a test's name hides which case failed or makes ctest's lines too wide to read.
"""Run as `python3 check_test_names.py <unit_tests> <build dir>`.

GoogleTest names cases /0, /1 ... without a name generator and shows a parameter it cannot print
as "48-byte object <CF-65 ...>"; either way a failing case cannot be told from its neighbours.
ctest pads every line of its report to the longest name among the tests it runs, so one long name
(a unit case or an end-to-end function) widens them all: no name may be longer than LONGEST.
"""

import re
import subprocess
import sys

BYTES = re.compile(r"\d+-byte object <")
NUMBERED = re.compile(r"/\d+$")
# A ctest line is its counters, the padded name and the outcome with the time: about 45
# characters besides the name, so 85 keeps every line within 130.
LONGEST = 85
CTEST_NAME = re.compile(r"^\s*Test\s+#\d+: (.*)$")


def parameter_faults(unit_tests):
    listing = subprocess.run([unit_tests, "--gtest_list_tests"], stdout=subprocess.PIPE,
                             check=True, timeout=120).stdout.decode(errors="replace")
    suite = ""
    faults = []
    for line in listing.splitlines():
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
            continue
        name, _, comment = line.strip().partition("#")
        name = name.strip()
        if "GetParam()" not in comment:
            continue
        if NUMBERED.search(name):
            faults.append("%s%s: numbered, not named" % (suite, name))
        if BYTES.search(comment):
            faults.append("%s%s: its parameter prints as bytes" % (suite, name))
    if faults:
        faults.append("Give these a name generator (4th argument of INSTANTIATE_TEST_SUITE_P) "
                      "and a PrintTo.")
    return faults


def width_faults(build):
    listing = subprocess.run(["ctest", "-N"], cwd=build, stdout=subprocess.PIPE, check=True,
                             timeout=120).stdout.decode(errors="replace")
    names = [m.group(1).strip() for m in map(CTEST_NAME.match, listing.splitlines()) if m]
    if not names:
        return ["ctest -N in %s lists no tests" % build]
    return ["%s: %d characters, more than %d" % (name, len(name), LONGEST)
            for name in names if len(name) > LONGEST]


def main():
    faults = parameter_faults(sys.argv[1]) + width_faults(sys.argv[2])
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print("every parameterised case is named and every test name fits")


if __name__ == "__main__":
    main()
