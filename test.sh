#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: unit tests, the sanitizer
# build of them, the end-to-end tests under Xvfb, and the Debian packages built twice, checked
# and compared. Exits non-zero when anything fails; a second run with nothing changed since the
# last passing one does nothing.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
jobs=$(nproc)

# Fingerprint of every file the build and the tests read (build trees and git's own files aside).
fingerprint() {
  find . \( -path ./build -o -path ./build-asan -o -path ./build-fuzz -o -path ./.git -o -name __pycache__ \
    -o -path './obj-*' -o -path ./debian/tmp -o -path ./debian/.debhelper -o -path ./debian/zarvedel \
    -o -path ./debian/zarvedel-data -o -path ./debian/files -o -name '*.substvars' \
    -o -name debhelper-build-stamp -o -name '*.debhelper.log' \) -prune \
    -o -type f -print0 |
    LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1
}
stamp=build/.tests-passed
current=$(fingerprint)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$current" ]; then
  echo "Nothing changed since the last passing run."
  exit 0
fi

# Configured every time, so a tree first made by ./run.sh also gets -Werror.
cmake -S . -B build -DZARVEDEL_WERROR=ON >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARVEDEL_SANITIZE=ON -DZARVEDEL_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"

cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
  --inline-suppr --std=c++17 -I src src tools

export PYTHONDONTWRITEBYTECODE=1
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" -L "unit|sanitized")
(cd build && ctest --output-on-failure -j"$jobs" -LE package)
# The two package builds run side by side, each with half the processors; alone, so that their
# load does not slow the timed end-to-end tests above.
(cd build && ctest --output-on-failure -j"$jobs" -L package)

# The datafile check's libFuzzer target, in a tree of its own built with clang (the core only),
# run for 45 seconds from the corpus in tests/fuzz/corpus, one data file an input; it prints
# the runs per second and the coverage, and any finding fails.
[ -f build-fuzz/CMakeCache.txt ] ||
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVEDEL_FUZZ=ON >/dev/null
cmake -S . -B build-fuzz -DZARVEDEL_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
tests/fuzz/run.sh 45

echo "$current" > "$stamp"
echo "All tests passed."
