#!/bin/sh
# A whole run over large areas: N small ZIP archives (a FILE_ID.DIZ of three
# lines and 512 program bytes each, names of 12 characters) in one directory,
# catalogued with Tarvell's default workers and MAXFILES = 1000000. For each N
# it prints the wall time (the 2 s end pause taken off), Tarvell's own CPU, the
# CPU of the archivers it ran, the peak resident size of the largest process
# (Tarvell), and the cost per archive next to that of the first N.
#   bench/large_area_bench.sh [BUILD_DIR] [N...]
# Defaults: build 1000 100000. Target: the wall time and the CPU per archive
# stay within 10% of those of the first N.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
[ $# -gt 1 ] && shift 1 || set -- 1000 100000
for tool in python3 /usr/bin/time; do
	command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is needed (Debian: python3, time)" >&2; exit 1; }
done
cmake --build "$build" -j"$(nproc)" --target tarvell standin own_cpu >/dev/null
build=$(cd "$build" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/large-area-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
pause=2.0
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

first=
for count; do
	rm -rf "$work/files" "$work/run"
	mkdir "$work/files" "$work/run"
	python3 - "$work/files" "$count" <<'PY'
import os, random, sys, time, zipfile
out, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(19)
stamp = time.mktime((1995, 3, 15, 12, 0, 0, 0, 0, -1))
for i in range(1, count + 1):
    name = 'G%07d' % i
    diz = ('%s - a small archive\r\nnumber %d of the area\r\nthird line\r\n' % (name, i)).encode()
    path = os.path.join(out, name + '.ZIP')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('FILE_ID.DIZ', (1995, 3, 15, 12, 0, 0)), diz)
        z.writestr(zipfile.ZipInfo(name + '.EXE', (1995, 3, 15, 12, 0, 0)), b'MZ' + rng.randbytes(512))
    os.utime(path, (stamp, stamp))
PY
	printf '%s\r\n' 'FIRSTCODE = 78' 'HEADER = Large area' 'UNKNOWNCODE = ???' 'COMMENT = no description' \
		'DATE = E' 'FILE = FILES.LST' 'SORT = DN' 'FORCEDATE = N' 'ADD_REAL_DATE = N' 'SCANEXT = Y' \
		'LZHEXE = N' 'MAXFILES = 1000000' "DIR = $work/files BEN" >"$work/run/tarvell.cfg"
	(cd "$work/run" && PATH="$build/standins:/usr/bin:/bin" /usr/bin/time -f 'peak %M' -o "$work/time.out" \
		"$build/bench/own_cpu" "$build/tarvell" /CFG=tarvell.cfg >/dev/null 2>"$work/own_cpu.out") || {
		echo "$0: tarvell failed: $(cat "$work/own_cpu.out")" >&2
		exit 1
	}
	described=$(grep -c ' BEN.$' "$work/run/FILES.LST" || true)
	[ "$described" -eq "$count" ] || { echo "$0: $described of $count archives described" >&2; exit 1; }
	set -- $(tail -n 1 "$work/own_cpu.out")
	wall=$(calc "$2 - $pause")
	own=$4
	children=$6
	peak=$(awk '/^peak/ { print $2 }' "$work/time.out")
	wallper=$(calc "1000 * $wall / $count")
	cpuper=$(calc "1000 * ($own + $children) / $count")
	[ -n "$first" ] || first="$wallper $cpuper"
	set -- $first
	echo "$count archives: wall $wall s, tarvell's CPU $own s, archivers' CPU $children s, peak $peak KiB;" \
		"per archive: wall $wallper ms ($(calc "$wallper / $1")x), CPU $cpuper ms ($(calc "$cpuper / $2")x)"
done
