#!/bin/sh
# Index building, sort and sorted writing at the sizes MAXFILES allows: random
# catalogues of 100 000 and 1 000 000 entries (one in five with a long name,
# ten entries to a date), under SORT D and DN, in ROUNDS rounds that take the
# cases in turn. Prints each run's CPU times and peak resident size.
#   bench/catalogue_scale.sh [BUILD_DIR] [ROUNDS] [N...]
# Defaults: build 3 100000 1000000. Targets at 100 000 entries: at most 1 s of
# CPU and 64 MiB peak resident size.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
[ $# -gt 2 ] && shift 2 || set -- 100000 1000000
cmake --build "$build" --target generate_catalogue catalogue_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for count; do
	"$build/bench/generate_catalogue" "$count" random "$work/catalogue.$count" long
done
round=1
while [ "$round" -le "$rounds" ]; do
	for count; do
		for mode in D DN; do
			cp "$work/catalogue.$count" "$work/FILES.LST"
			result=$(cd "$work" && "$build/bench/catalogue_bench" FILES.LST "$mode" | tr '\n' ' ')
			echo "round $round: $result"
		done
	done
	round=$((round + 1))
done
