#!/usr/bin/env bash
# Runs the datafile check's fuzz target from the build-fuzz tree for some seconds (default 45),
# further arguments going to libFuzzer (for example `run.sh 3600 -fork=4`). Each input is one
# data file of up to 64 KB. It starts from the small minimised corpus in tests/fuzz/corpus and
# keeps what it finds new in build-fuzz/corpus from run to run. Prints the runs, the runs per
# second and the coverage in every mode. Exits non-zero on any finding; the input that caused
# it is kept in build-fuzz/findings/ and can be replayed with build-fuzz/data_loader_fuzz <file>.
#
# To remake the committed corpus: build-fuzz/data_loader_seeds <folder>, then
# build-fuzz/data_loader_fuzz -merge=1 -max_len=65536 tests/fuzz/corpus <folder>.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-45}
shift || true
mkdir -p build-fuzz/corpus build-fuzz/findings
log=build-fuzz/fuzz.log
status=0
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/data_loader_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 "$@" build-fuzz/corpus tests/fuzz/corpus \
  >"$log" 2>&1 || status=$?

# The last progress line holds the totals, in the single-process form ("#N ... cov: C ...
# exec/s: E") and in the forked one ("#N: cov: C ... exec/s E ... time: Ts").
last=$(grep -E '^#[0-9]+:?[[:space:]].*cov:?[[:space:]]' "$log" | tail -n 1 || true)
runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
cov=$(sed -nE 's/.*cov:?[[:space:]]+([0-9]+).*/\1/p' <<<"$last")
rate=$(sed -nE 's/.*exec\/s:?[[:space:]]+([0-9]+).*/\1/p' <<<"$last")
corpus=$(find build-fuzz/corpus tests/fuzz/corpus -type f | wc -l)
echo "Fuzzed the datafile check for ${seconds} s: ${runs:-?} runs, ${rate:-?} runs per second," \
     "coverage ${cov:-?} edges, ${corpus} inputs in the corpora."
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "The datafile check's fuzz target found a fault (input kept in build-fuzz/findings/, log in $log)."
  exit 1
fi
