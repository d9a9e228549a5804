#!/usr/bin/env bash
# Builds what changed and starts the game from the folder that holds its data files.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
exec ./zarvedel "$@"
