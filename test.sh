#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, the sanitizer build of them, and the
# end-to-end tests under Xvfb. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARVEDEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"

cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
  --inline-suppr --std=c++17 -I src src tools

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" -L unit)
(cd build && ctest --output-on-failure -j"$jobs")
