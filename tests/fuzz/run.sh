#!/usr/bin/env bash
# Runs the data loader's fuzz target for some seconds (default 45) from the build-fuzz tree,
# further arguments going to libFuzzer,
# seeded with the generated data files in build/ (the large sprites.dat aside), their packings
# by Allegro's dat tool, and small files of every kind. The corpus grows in build-fuzz/corpus
# from run to run. Exits non-zero on any finding; the input that caused it is kept in
# build-fuzz/findings/ and can be replayed with build-fuzz/data_loader_fuzz <file>.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-45}
shift || true
seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds" build-fuzz/corpus build-fuzz/findings
build-fuzz/data_loader_seeds "$seeds"
for name in tileset gui sound; do
  cp "build/$name.dat" "$seeds/$name.dat"
  for packing in 1 2; do
    cp "build/$name.dat" "$seeds/$name-c$packing.dat"
    dat -n0 -c$packing "$seeds/$name-c$packing.dat" >/dev/null
  done
done
log=build-fuzz/fuzz.log
if ! ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/data_loader_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 "$@" build-fuzz/corpus "$seeds" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "The data loader's fuzz target found a fault (input kept in build-fuzz/findings/, log in $log)."
  exit 1
fi
grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "$log" || true
