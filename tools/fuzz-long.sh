#!/usr/bin/env bash
# Runs every fuzz target for long: 10 million inputs each by default, shared out
# over parallel jobs. New inputs go to build-fuzz/fuzz-corpus/<target>, crashes
# to build-fuzz/crashes/, job logs to build-fuzz/fuzz-logs/<target>/.
# Usage: tools/fuzz-long.sh [runs] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
jobs=${JOBS:-$(nproc)}
per_job=$(( (runs + jobs - 1) / jobs ))
root=$PWD
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_FUZZ=ON -DTARVELL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config description index)
mkdir -p build-fuzz/crashes
for name in "${targets[@]}"; do
  corpus=$root/build-fuzz/fuzz-corpus/$name
  logs=$root/build-fuzz/fuzz-logs/$name
  rm -rf "$logs"
  mkdir -p "$corpus" "$logs"
  echo "== $name: $jobs jobs of $per_job runs"
  start=$(date +%s)
  (cd "$logs" && "$root/build-fuzz/fuzz/${name}_fuzzer" -jobs="$jobs" -workers="$jobs" -runs="$per_job" \
      -artifact_prefix="$root/build-fuzz/crashes/$name-" "$corpus" "$root/fuzz/corpus/$name" >/dev/null 2>&1) || true
  done_runs=$(cat "$logs"/fuzz-*.log | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{s += $1} END {print s + 0}')
  failures=$( (grep -l -E 'ERROR: |deadly signal|Timeout' "$logs"/fuzz-*.log || true) | wc -l)
  echo "   $done_runs inputs in $(( $(date +%s) - start )) s, $failures job(s) with a finding"
done
ls build-fuzz/crashes
