#!/usr/bin/env bash
# Runs every fuzz target for a long time (10 million inputs each by default).
# New inputs go to build-fuzz/fuzz-corpus/<target>; crashes to build-fuzz/.
# Usage: tools/fuzz-long.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_FUZZ=ON -DTARVELL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
for fuzzer in build-fuzz/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "build-fuzz/fuzz-corpus/$name"
  echo "== $name: $runs runs"
  (cd build-fuzz && "../$fuzzer" -runs="$runs" -print_final_stats=1 "fuzz-corpus/$name" "../fuzz/corpus/$name" 2>&1 | tail -n 12)
done
