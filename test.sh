#!/usr/bin/env bash
# Builds everything and runs every test, in this order:
#  1. tools/deps.sh: installs the Debian packages the build and the tests need, if any are missing;
#  2. builds, with warnings as errors, build/ (RelWithDebInfo: the game, the tools and the data
#     files they generate, the unit tests, the benchmarks and the package's files), build-asan/
#     (Debug with the address and undefined-behaviour sanitizers) and build-fuzz/ (clang, the
#     core and the fuzz target); after build/, a check that touching a game source and
#     building again leaves the generated data files and the window icon as they were;
#  3. cppcheck over src/ and tools/;
#  4. started in the background, beside 5 and 6: in build/packaging/, the package's tests
#     (ctest -L package): the Debian packages built twice from clean copies of the source,
#     through ccache (so that from built trees they compile nothing again), then checked,
#     compared and played unpacked;
#  5. in build-asan/: the unit tests (ctest -L unit) and the sanitized whole-program runs
#     (-L sanitized: about 30 s of random play; ZARVEDEL_LONG_RUN_SECONDS=180 for the full run);
#  6. in build/: the unit tests with the test-name check (ctest -L unit);
#  7. waits for the package's tests and prints their output;
#  8. side by side: in build/, the end-to-end tests but the package's (-L e2e, each test
#     function its own entry, each under its own Xvfb), the datafile check's fuzz target for
#     45 seconds (tests/fuzz/run.sh) and the recording reader's for 20 (tests/fuzz/
#     run_demo_reader.sh), each printing its runs per second and coverage; any finding fails.
# Exits non-zero when anything fails, and lists the skipped tests at the end. With
# ZARVEDEL_NO_SKIPS=1 (the machines CI uses, where tools/deps.sh installed everything the tests
# wait for) a test that would skip fails instead. A second run with nothing changed since the last
# passing one does nothing.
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
# A pass with skips allowed says nothing about a run that forbids them.
current="$(fingerprint) no-skips=${ZARVEDEL_NO_SKIPS:-0}"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$current" ]; then
  echo "Nothing changed since the last passing run."
  exit 0
fi

# Configured every time, so a tree first made by ./run.sh also gets -Werror.
cmake -S . -B build -DZARVEDEL_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
# An edit to the game's code must leave the art and the data files as they are.
(cd build && ctest --output-on-failure -L build -O ctest-build.log)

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

# The package's tests go beside the unit tests, which are not timed, and end before the timed
# end-to-end tests start, so that they do not slow those. From built trees the package builds
# take every object from the cache and spend most of their time running the unit tests and
# packing. They run from build/packaging/, so that their ctest logs do not mix with build/'s.
(cd build/packaging &&
  ctest --output-on-failure -R '^package_make$' &&
  ctest --output-on-failure -j"$jobs" -L package -E '^package_make$' -FS zarvedel_package) \
  >build/packaging/tests.log 2>&1 &
packaging=$!
# When a test fails, the script stops there and ends what still runs in the background, with
# every process it started.
running=("$packaging")
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
stop_background() {
  local pid pids=()
  for pid in "${running[@]}"; do
    pids+=("$pid" $(descendants "$pid"))
  done
  if [ ${#pids[@]} -gt 0 ]; then kill "${pids[@]}" 2>/dev/null || true; fi
}
trap stop_background EXIT
trap 'exit 130' INT TERM

(cd build-asan && ctest --output-on-failure -j"$jobs" -L "unit|sanitized" -O ctest-unit.log)
(cd build && ctest --output-on-failure -j"$jobs" -L unit -O ctest-unit.log)

packaged=0
wait "$packaging" || packaged=$?
running=()
cat build/packaging/tests.log

# The end-to-end tests hold keys for set times and watch the game's clock, so nothing that keeps
# the processors busy runs beside them but the fuzz targets, which take one processor each (of
# many the end-to-end tests leave idle, waiting on the game), the second within the first's 45 s.
tests/fuzz/run.sh 45 >build-fuzz/run.log 2>&1 &
fuzzing=$!
tests/fuzz/run_demo_reader.sh 20 >build-fuzz/demo_run.log 2>&1 &
demo_fuzzing=$!
running=("$fuzzing" "$demo_fuzzing")
(cd build && ctest --output-on-failure -j"$jobs" -L e2e -LE package -O ctest-e2e.log)

fuzzed=0
wait "$fuzzing" || fuzzed=$?
wait "$demo_fuzzing" || fuzzed=$?
trap - EXIT
cat build-fuzz/run.log build-fuzz/demo_run.log
if [ "$packaged" -ne 0 ] || [ "$fuzzed" -ne 0 ]; then exit 1; fi

# A skipped test passed nothing: name every one, last, where nobody overlooks them.
skipped=$(cat build/ctest-build.log build-asan/ctest-unit.log build/ctest-unit.log \
  build/packaging/tests.log build/ctest-e2e.log | grep -E '^\s+[0-9]+ - .* \(Skipped\)$' || true)
if [ -n "$skipped" ]; then
  echo "Skipped (ZARVEDEL_NO_SKIPS=1 makes these fail):"
  echo "$skipped"
fi

echo "$current" > "$stamp"
echo "All tests passed."
