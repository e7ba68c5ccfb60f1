#!/usr/bin/env bash
# Runs every fuzz target for long: 10 million inputs each by default, shared out
# over parallel jobs (JOBS, all cores by default). The build goes to FUZZ_BUILD
# (build-fuzz by default); new inputs go to $FUZZ_BUILD/fuzz-corpus/<target>,
# crashes to $FUZZ_BUILD/crashes/, job logs to $FUZZ_BUILD/fuzz-logs/<target>/.
# tools/fuzz-merge.sh then folds the new inputs into fuzz/corpus.
# Usage: tools/fuzz-long.sh [runs] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
jobs=${JOBS:-$(nproc)}
per_job=$(( (runs + jobs - 1) / jobs ))
root=$PWD
build=$root/${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_FUZZ=ON -DTARVELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config description description_list index cache reader_answer)
mkdir -p "$build/crashes"
for name in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$name
  logs=$build/fuzz-logs/$name
  rm -rf "$logs"
  mkdir -p "$corpus" "$logs"
  echo "== $name: $jobs jobs of $per_job runs"
  start=$(date +%s)
  (cd "$logs" && "$build/fuzz/${name}_fuzzer" -jobs="$jobs" -workers="$jobs" -runs="$per_job" \
      -artifact_prefix="$build/crashes/$name-" "$corpus" "$root/fuzz/corpus/$name" >/dev/null 2>&1) || true
  done_runs=$(cat "$logs"/fuzz-*.log | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{s += $1} END {print s + 0}')
  failures=$( (grep -l -E 'ERROR: |deadly signal|Timeout' "$logs"/fuzz-*.log || true) | wc -l)
  echo "   $done_runs inputs in $(( $(date +%s) - start )) s, $failures job(s) with a finding"
done
ls "$build/crashes"
