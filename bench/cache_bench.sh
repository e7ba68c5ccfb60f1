#!/bin/sh
# Description cache benchmark: Tarvell's runs over N real ZIP archives (each
# with a FILE_ID.DIZ of three or four lines), with the stand-ins of
# BUILD_DIR/standins first on PATH:
#   fill     the first run, which reads every archive and writes tarvell.cache;
#   cached   a second run over the unchanged area, every outcome from the cache;
#   CACHE=N  the same run with the cache off.
# For each: wall time (the 2 s end pause taken off) and peak RSS of the tarvell
# process (/usr/bin/time), then the cache's size, and the RSS the cache costs
# (cached run minus CACHE=N run).
#
#   bench/cache_bench.sh [BUILD_DIR] [N...]     defaults: build 5000 50000
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
[ $# -gt 1 ] && shift || set -- 5000 50000
for tool in python3 /usr/bin/time; do
	command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is needed" >&2; exit 1; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvell standin >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cache-bench.XXXXXX")
trap '[ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
run_path="$build/standins:/usr/bin:/bin"
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

make_area() {
	rm -rf "$work/files" "$work/run"
	mkdir "$work/files" "$work/run"
	python3 - "$work/files" "$1" <<'PY'
import os, random, sys, time, zipfile
out, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(1995)
words = ('fast small arcade puzzle editor viewer utility shareware VGA sound '
         'modem terminal disk font picture music network registered').split()
stamp = time.mktime((1995, 3, 15, 12, 0, 0, 0, 0, -1))
for i in range(1, count + 1):
    name = 'G%07d' % i
    lines = ['%s v%d.%d - %s' % (name, rng.randint(1, 9), rng.randint(0, 9),
                                 ' '.join(rng.choice(words) for _ in range(5)))]
    for _ in range(rng.randint(2, 3)):
        lines.append(' '.join(rng.choice(words) for _ in range(rng.randint(5, 9))))
    diz = ''.join(line + '\r\n' for line in lines).encode()
    path = os.path.join(out, name + '.ZIP')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('FILE_ID.DIZ', (1995, 3, 15, 12, 0, 0)), diz)
    os.utime(path, (stamp, stamp))
PY
	printf '%s\r\n' 'FIRSTCODE = 78' 'HEADER = Cache benchmark' 'UNKNOWNCODE = ???' \
		'COMMENT = no description' 'DATE = E' 'FILE = FILES.LST' 'SORT = DN' 'FORCEDATE = N' \
		'ADD_REAL_DATE = N' 'SCANEXT = Y' 'LZHEXE = N' "MAXFILES = $(($1 + 1))" "$2" \
		"DIR = $work/files/*.ZIP BEN" >"$work/run/tarvell.cfg"
	# Files changed less than 2 s before a run are not kept in its cache.
	sleep 2.2
}

# run LABEL: one run; prints its wall time, pause taken off, and peak RSS.
run() {
	(cd "$work/run" && PATH=$run_path /usr/bin/time -f '%e %M' -o "$work/time" "$build/tarvell" /CFG=tarvell.cfg \
		>/dev/null) || { echo "$0: tarvell failed" >&2; exit 1; }
	set -- "$1" $(cat "$work/time")
	printf '  %-8s %7s s  %7s KiB peak RSS\n' "$1" "$(calc "$2 - 2.0")" "$3"
	rss=$3
}

echo "$(nproc) processors"
for count; do
	echo "$count ZIP archives:"
	make_area "$count" "; cache on"
	run fill
	run cached
	cached_rss=$rss
	sed -i 's/^; cache on/CACHE = N/' "$work/run/tarvell.cfg"
	run CACHE=N
	size=$(stat -c %s "$work/run/tarvell.cache")
	echo "  tarvell.cache: $size bytes, $(calc "$size / $count") per archive;" \
		"the cache's RSS: $((cached_rss - rss)) KiB ($(calc "($cached_rss - $rss) / 1024") MiB)"
done
