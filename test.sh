#!/usr/bin/env bash
# Builds everything and runs every test, in this order:
#  1. tools/deps.sh: installs the Debian packages the build and the tests need, if any are missing;
#  2. builds, with warnings as errors, build/ (RelWithDebInfo: the game, the tools and the data
#     files they generate, the unit tests, the benchmarks and the package's files), build-asan/
#     (Debug with the address and undefined-behaviour sanitizers) and build-fuzz/ (clang, the
#     core and the fuzz target);
#  3. cppcheck over src/ and tools/;
#  4. in build-asan/: the unit tests (ctest -L unit) and the sanitized whole-program runs
#     (-L sanitized: about 30 s of random play; ZARVEDEL_LONG_RUN_SECONDS=180 for the full run);
#  5. in build/: every ctest test but the package's: the unit tests with the test-name check
#     and the end-to-end tests (-L e2e, each test function its own entry, each under its own
#     Xvfb);
#  6. side by side: in build/, the package's tests (-L package: the Debian packages built twice,
#     checked and compared, and played unpacked), and the datafile check's fuzz target for 45
#     seconds (tests/fuzz/run.sh), which prints its runs per second and coverage; any finding
#     fails.
# Exits non-zero when anything fails; a second run with nothing changed since the last passing
# one does nothing.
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

# The datafile check's libFuzzer target, in a tree of its own built with clang (the core only).
[ -f build-fuzz/CMakeCache.txt ] ||
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVEDEL_FUZZ=ON >/dev/null
cmake -S . -B build-fuzz -DZARVEDEL_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs"

cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
  --inline-suppr --std=c++17 -I src src tools

export PYTHONDONTWRITEBYTECODE=1
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" -L "unit|sanitized")
(cd build && ctest --output-on-failure -j"$jobs" -LE package)

# The fuzz target runs 45 seconds from the corpus in tests/fuzz/corpus, one data file an input;
# it prints the runs per second and the coverage, and any finding fails. It takes one processor,
# so it runs beside the package's tests (two package builds side by side, each with half of the
# others), which come after the timed end-to-end tests so that their load does not slow those.
tests/fuzz/run.sh 45 >build-fuzz/run.log 2>&1 &
fuzzing=$!
trap 'kill "$fuzzing" 2>/dev/null || true' EXIT
packaged=0
(cd build && ctest --output-on-failure -j"$jobs" -L package) || packaged=$?
fuzzed=0
wait "$fuzzing" || fuzzed=$?
trap - EXIT
cat build-fuzz/run.log
if [ "$packaged" -ne 0 ] || [ "$fuzzed" -ne 0 ]; then exit 1; fi

echo "$current" > "$stamp"
echo "All tests passed."
