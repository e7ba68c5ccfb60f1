#!/usr/bin/env bash
# Folds the inputs a long fuzz run found ($FUZZ_BUILD/fuzz-corpus/<target>, see
# tools/fuzz-long.sh) into fuzz/corpus/<target>: libFuzzer's merge keeps the
# smallest set of inputs, old and new, that reaches all the coverage of both,
# and that set replaces the inputs named by their SHA-1 in fuzz/corpus/<target>;
# the hand-written seeds (any other name) stay as they are. Prints the coverage
# figures of the merge.
# Usage: tools/fuzz-merge.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${FUZZ_BUILD:-build-fuzz}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config description description_list index cache reader_answer)
for name in "${targets[@]}"; do
  merged=$build/fuzz-merged/$name
  rm -rf "$merged"
  mkdir -p "$merged" "$build/fuzz-corpus/$name"
  (cd "$merged/.." && "$build/fuzz/${name}_fuzzer" -merge=1 "$merged" "$root/fuzz/corpus/$name" \
      "$build/fuzz-corpus/$name" > "$build/fuzz-merged/$name.log" 2>&1)
  corpus=$root/fuzz/corpus/$name
  for seed in "$corpus"/*; do
    base=${seed##*/}
    if [[ $base =~ ^[0-9a-f]{40}$ ]]; then
      rm "$seed"
    else
      rm -f "$merged/$(sha1sum < "$seed" | cut -c1-40)"  # the seed under its own name only
    fi
  done
  cp "$merged"/* "$corpus"/
  echo "== $name: $(ls "$corpus" | wc -l) inputs; $(grep -m1 'MERGE-OUTER: .* new files' "$build/fuzz-merged/$name.log" || true)"
  grep -E '^#[0-9]+.*(INITED|DONE)' "$build/fuzz-merged/$name.log" | tail -2 | sed 's/^/   /'
done
