# Fails when a value-parameterised unit test has no readable case name or prints its value as bytes.
"""Run as `python3 check_parameter_names.py <unit_tests>`.

GoogleTest names cases /0, /1 ... without a name generator and shows a parameter it cannot print
as "48-byte object <CF-65 ...>"; either way a failing case cannot be told from its neighbours.
"""

import re
import subprocess
import sys

BYTES = re.compile(r"\d+-byte object <")
NUMBERED = re.compile(r"/\d+$")


def main():
    listing = subprocess.run([sys.argv[1], "--gtest_list_tests"], stdout=subprocess.PIPE,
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
    for fault in faults:
        print(fault)
    if faults:
        print("Give these a name generator (4th argument of INSTANTIATE_TEST_SUITE_P) and a PrintTo.")
        sys.exit(1)
    print("every parameterised case is named")


if __name__ == "__main__":
    main()
