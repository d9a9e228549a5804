#!/usr/bin/env bash
# Builds everything and runs every test, in this order:
#  1. tools/deps.sh: installs the Debian packages the build and the tests need, if any are missing;
#  2. builds, with warnings as errors, build/ (RelWithDebInfo: the game, the tools and the data
#     files they generate, the unit tests, the benchmarks and the package's files), build-asan/
#     (Debug with the address and undefined-behaviour sanitizers) and build-fuzz/ (clang, the
#     core and the fuzz target);
#  3. cppcheck over src/ and tools/;
#  4. started in the background, running beside 5 to 7:
#     - in build/packaging/, the package's tests (ctest -L package): the Debian packages built
#       twice at the lowest priority (nice 19), so that they take only the processors the tests
#       leave idle, then, at the normal priority, the packages checked, compared and played
#       unpacked;
#     - the datafile check's fuzz target for 45 seconds (tests/fuzz/run.sh), which prints its
#       runs per second and coverage; any finding fails;
#  5. in build-asan/: the unit tests (ctest -L unit) and the sanitized whole-program runs
#     (-L sanitized: about 30 s of random play; ZARVEDEL_LONG_RUN_SECONDS=180 for the full run);
#  6. in build/: every ctest test but the package's: the unit tests with the test-name check
#     and the end-to-end tests (-L e2e, each test function its own entry, each under its own
#     Xvfb);
#  7. waits for 4 and prints its output.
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

# The package builds compile from clean copies of the source for a minute or more; at nice 19
# they fill the processors the tests below leave idle (the end-to-end tests mostly wait on the
# game's clock) without slowing those tests. The checks that follow them play the unpacked game,
# so they run at the normal priority. From build/packaging/, so that their ctest logs do not
# mix with build/'s. The fuzz target takes one processor for its 45 seconds. Each runs in a
# session of its own, so that a failure here ends it with all its children.
setsid bash -c "cd build/packaging &&
  nice -n 19 ctest --output-on-failure -R '^package_make\$' &&
  ctest --output-on-failure -j$jobs -L package -E '^package_make\$' -FS zarvedel_package" \
  >build/packaging/tests.log 2>&1 &
packaging=$!
setsid tests/fuzz/run.sh 45 >build-fuzz/run.log 2>&1 &
fuzzing=$!
trap 'kill -- -"$packaging" -"$fuzzing" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

(cd build-asan && ctest --output-on-failure -j"$jobs" -L "unit|sanitized")
(cd build && ctest --output-on-failure -j"$jobs" -LE package)

fuzzed=0
wait "$fuzzing" || fuzzed=$?
packaged=0
wait "$packaging" || packaged=$?
trap - EXIT
cat build-fuzz/run.log build/packaging/tests.log
if [ "$packaged" -ne 0 ] || [ "$fuzzed" -ne 0 ]; then exit 1; fi

echo "$current" > "$stamp"
echo "All tests passed."
