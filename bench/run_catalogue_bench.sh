#!/bin/sh
# Times index building, sort and sorted writing on a generated catalogue.
#   bench/run_catalogue_bench.sh [BUILD_DIR] [N] [sorted|random|reverse] [D|N|DN] [long]
# Defaults: build 5000 reverse D; "long" gives one entry in five a long name.
set -eu
build=$(cd "${1:-build}" && pwd)
count=${2:-5000}
order=${3:-reverse}
mode=${4:-D}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/generate_catalogue" "$count" "$order" "$work/FILES.LST" ${5:-}
cd "$work"
"$build/bench/catalogue_bench" FILES.LST "$mode"
