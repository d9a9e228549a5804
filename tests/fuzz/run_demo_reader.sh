#!/usr/bin/env bash
# Runs the recording reader's fuzz target from the build-fuzz tree for some seconds (default
# 15), further arguments going to libFuzzer. Each input is one recording file, gzip or plain.
# It starts from the seeds in tests/fuzz/demo_corpus (small recordings, whole and cut) and keeps
# what it finds new in build-fuzz/demo_corpus from run to run. Prints the runs, the runs per
# second and the coverage. Exits non-zero on any finding; the input that caused it is kept in
# build-fuzz/demo_findings/ and can be replayed with build-fuzz/demo_reader_fuzz <file>.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-15}
shift || true
mkdir -p build-fuzz/demo_corpus build-fuzz/demo_findings
log=build-fuzz/demo_fuzz.log
status=0
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/demo_reader_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix=build-fuzz/demo_findings/ -print_final_stats=1 "$@" build-fuzz/demo_corpus \
  tests/fuzz/demo_corpus >"$log" 2>&1 || status=$?

last=$(grep -E '^#[0-9]+:?[[:space:]].*cov:?[[:space:]]' "$log" | tail -n 1 || true)
runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
cov=$(sed -nE 's/.*cov:?[[:space:]]+([0-9]+).*/\1/p' <<<"$last")
rate=$(sed -nE 's/.*exec\/s:?[[:space:]]+([0-9]+).*/\1/p' <<<"$last")
echo "Fuzzed the recording reader for ${seconds} s: ${runs:-?} runs, ${rate:-?} runs per second," \
     "coverage ${cov:-?} edges."
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "The recording reader's fuzz target found a fault (input kept in build-fuzz/demo_findings/, log in $log)."
  exit 1
fi
