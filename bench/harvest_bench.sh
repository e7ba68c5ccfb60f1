#!/bin/sh
# Harvest benchmark: Tarvell's whole run over N real ZIP archives against a
# plain shell loop that runs the same pkunzip stand-in on each of them.
#
#   bench/harvest_bench.sh [BUILD_DIR] [N] [ROUNDS]
#
# Defaults: build 1000 5. Builds tarvell and own_cpu in BUILD_DIR (configuring
# it when needed), makes N archives, each with a FILE_ID.DIZ of a few lines,
# then runs ROUNDS rounds of (a) Tarvell with the stand-ins (BUILD_DIR/standins)
# first on PATH and (b) the loop, and prints for each figure its median over the rounds and its
# best: both wall times, their ratio, and Tarvell's own CPU time (user + sys
# of the tarvell process, its children left out, measured by own_cpu).
#
# Every complete Tarvell run pauses 2 seconds before it ends; that pause is
# not work, so 2.0 s is taken off Tarvell's wall time before the comparison.
# Targets: ratio at most 0.95, Tarvell's own CPU at most 2% of its run.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
count=${2:-1000}
rounds=${3:-5}
pause=2.0

for tool in python3 unzip; do
	command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is needed" >&2; exit 1; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvell standin own_cpu >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/harvest-bench.XXXXXX")
trap '[ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
case $work in
*[[:space:]]*) echo "$0: the temporary directory must not hold blanks: $work" >&2; exit 1 ;;
esac
mkdir "$work/files" "$work/tarvell" "$work/loop"

# The archives: GAME0001.ZIP ... with a description of three or four lines and
# a few KiB of program bytes each, all dated 15 March 1995.
python3 - "$work/files" "$count" <<'EOF'
import os, random, sys, time, zipfile
out, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(1995)
words = ('fast small arcade puzzle editor viewer utility shareware VGA sound '
         'modem terminal disk font picture music network registered').split()
stamp = time.mktime((1995, 3, 15, 12, 0, 0, 0, 0, -1))
for i in range(1, count + 1):
    name = 'GAME%04d' % i
    lines = ['%s v%d.%d - %s' % (name, rng.randint(1, 9), rng.randint(0, 9),
                                 ' '.join(rng.choice(words) for _ in range(5)))]
    for _ in range(rng.randint(2, 3)):
        lines.append(' '.join(rng.choice(words) for _ in range(rng.randint(5, 9))))
    diz = ''.join(line + '\r\n' for line in lines).encode()
    path = os.path.join(out, name + '.ZIP')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('FILE_ID.DIZ', (1995, 3, 15, 12, 0, 0)), diz)
        z.writestr(zipfile.ZipInfo(name + '.EXE', (1995, 3, 15, 12, 0, 0)),
                   b'MZ' + rng.randbytes(4096))
    os.utime(path, (stamp, stamp))
EOF

printf '%s\r\n' \
	'FIRSTCODE = 78' \
	'HEADER = Harvest benchmark' \
	'UNKNOWNCODE = ???' \
	'COMMENT = no description' \
	'DATE = E' \
	'FILE = FILES.LST' \
	'SORT = DN' \
	'FORCEDATE = N' \
	'ADD_REAL_DATE = N' \
	'SCANEXT = Y' \
	'LZHEXE = N' \
	"DIR = $work/files/*.ZIP BEN" >"$work/tarvell/tarvell.cfg"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
# median FIELD: the median of a field of $work/rounds; best FIELD: its least.
median() { sort -n -k"$1" "$work/rounds" | awk -v f="$1" '{ v[NR] = $f }
	END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { sort -n -k"$1" "$work/rounds" | awk -v f="$1" 'NR == 1 { printf "%.3f", $f }'; }

run_path="$build/standins:/usr/bin:/bin"

# (a) Tarvell's whole run: sets wall (pause taken off), own and children.
run_tarvell() {
	rm -f "$work/tarvell/FILES.LST" "$work/tarvell/tarvell.log"
	(cd "$work/tarvell" && PATH=$run_path "$build/bench/own_cpu" "$build/tarvell" /CFG=tarvell.cfg \
		>/dev/null 2>"$work/own_cpu.out") || {
		echo "$0: tarvell failed: $(cat "$work/own_cpu.out")" >&2
		exit 1
	}
	set -- $(tail -n 1 "$work/own_cpu.out")
	[ "$1 $3 $5" = "wall own children" ] || { echo "$0: own_cpu: $*" >&2; exit 1; }
	wall=$(calc "$2 - $pause")
	own=$4
	children=$6
	described=$(grep -c ' BEN.$' "$work/tarvell/FILES.LST" || true)
	[ "$described" -eq "$count" ] ||
		{ echo "$0: tarvell described $described of $count archives" >&2; exit 1; }
}

# (b) The same stand-in in a plain shell loop: sets loop.
run_loop() {
	start=$(now)
	(cd "$work/loop" && PATH=$run_path sh -c '
		for f in "$1"/*.ZIP; do "$2"/pkunzip "$f" file_id.diz; rm -f file_id.diz; done
		' loop "$work/files" "$build/standins")
	loop=$(calc "$(now) - $start")
	[ -z "$(ls -A "$work/loop")" ] || { echo "$0: the loop left files behind" >&2; exit 1; }
}

# Rounds alternate which of the two runs first, so that a drift in the
# machine's load weighs on both alike.
: >"$work/rounds"
round=1
while [ $round -le "$rounds" ]; do
	if [ $((round % 2)) -eq 1 ]; then run_tarvell; run_loop; else run_loop; run_tarvell; fi
	ratio=$(calc "$wall / $loop")
	share=$(calc "100 * $own / $wall")
	echo "$wall $loop $ratio $own $share $children" >>"$work/rounds"
	printf 'round %d: tarvell %ss (+ %ss pause), own CPU %ss (%s%%), children %ss; loop %ss; ratio %s\n' \
		"$round" "$wall" "$pause" "$own" "$share" "$children" "$loop" "$ratio"
	round=$((round + 1))
done

echo
echo "$count ZIP archives, $rounds rounds: median (best)"
echo "  tarvell:  $(median 1) s ($(best 1) s) wall, its fixed ${pause} s end-of-run pause taken off"
echo "  loop:     $(median 2) s ($(best 2) s) wall: standins/pkunzip ARCHIVE file_id.diz; rm -f file_id.diz"
echo "  ratio:    $(median 3) ($(best 3)) tarvell / loop, target at most 0.95"
echo "  own CPU:  $(median 4) s ($(best 4) s) user + sys of tarvell itself," \
	"$(median 5)% ($(best 5)%) of its run, target at most 2%"
echo "  children: $(median 6) s ($(best 6) s) user + sys of the archivers it ran"
