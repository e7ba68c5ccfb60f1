#!/bin/sh
# Harvest benchmark: Tarvell's whole run over N real ZIP archives, with one
# worker and with its default number of workers, side by side with what a user
# would write instead.
#
#   bench/harvest_bench.sh [BUILD_DIR] [ROUNDS] [N...]
#
# Defaults: build 3 1000 5000. Builds tarvell, the stand-ins and own_cpu in
# BUILD_DIR (configuring it when needed). For each N it makes N archives, each
# with a FILE_ID.DIZ of a few lines, and runs ROUNDS rounds of:
#   tarvell 1     Tarvell with TARVELL_JOBS=1 (one archiver at a time), the
#                 stand-ins of BUILD_DIR/standins first on PATH;
#   tarvell def   Tarvell with its default workers (one per processor, at
#                 most 16);
#   stand-in      a shell loop running the pkunzip stand-in on each archive;
#   unzip         the user's loop: for f in *.ZIP; do unzip -C -p "$f" file_id.diz; done
#   unzip x8      the same loop split over 8 shells (xargs -P8);
#   true          a loop that only starts /bin/true once per archive.
# It prints for each figure its median over the rounds and its best, the
# ratios to the user's loops, and Tarvell's own CPU time per archive (user +
# sys of the tarvell process, the archivers left out, measured by own_cpu).
#
# Every complete Tarvell run pauses 2 seconds before it ends; that pause is
# not work, so 2.0 s is taken off Tarvell's wall times before the comparison.
# Targets (8 processors): tarvell 1 at most 0.6 x unzip; tarvell def at most
# 0.15 x unzip and at most 0.6 x unzip x8.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
rounds=${2:-3}
[ $# -gt 2 ] && shift 2 || set -- 1000 5000
pause=2.0

for tool in python3 unzip xargs; do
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
mkdir "$work/tarvell" "$work/loop"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
# median FIELD: the median of a field of $work/rounds; best FIELD: its least.
median() { sort -n -k"$1" "$work/rounds" | awk -v f="$1" '{ v[NR] = $f }
	END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { sort -n -k"$1" "$work/rounds" | awk -v f="$1" 'NR == 1 { printf "%.3f", $f }'; }

run_path="$build/standins:/usr/bin:/bin"

# make_archives N: $work/files holds GAME0001.ZIP ... with a description of
# three or four lines and a few KiB of program bytes each, all dated 15 March
# 1995; the configuration names them.
make_archives() {
	rm -rf "$work/files"
	mkdir "$work/files"
	python3 - "$work/files" "$1" <<'EOF'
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
}

# run_tarvell JOBS: Tarvell's whole run (TARVELL_JOBS unset when JOBS is
# empty); sets wall (pause taken off) and own.
run_tarvell() {
	rm -f "$work/tarvell/FILES.LST" "$work/tarvell/tarvell.log"
	(cd "$work/tarvell" && if [ -n "$1" ]; then TARVELL_JOBS=$1; export TARVELL_JOBS; fi &&
		PATH=$run_path "$build/bench/own_cpu" "$build/tarvell" /CFG=tarvell.cfg \
			>/dev/null 2>"$work/own_cpu.out") || {
		echo "$0: tarvell failed: $(cat "$work/own_cpu.out")" >&2
		exit 1
	}
	set -- $(tail -n 1 "$work/own_cpu.out")
	[ "$1 $3" = "wall own" ] || { echo "$0: own_cpu: $*" >&2; exit 1; }
	wall=$(calc "$2 - $pause")
	own=$4
	described=$(grep -c ' BEN.$' "$work/tarvell/FILES.LST" || true)
	[ "$described" -eq "$count" ] ||
		{ echo "$0: tarvell described $described of $count archives" >&2; exit 1; }
}

# timed COMMAND: runs the shell command in $work/loop; sets took.
timed() {
	start=$(now)
	(cd "$work/loop" && PATH=$run_path sh -c "$1" loop "$work/files" "$build/standins" "$count") >/dev/null
	took=$(calc "$(now) - $start")
	[ -z "$(ls -A "$work/loop")" ] || { echo "$0: a loop left files behind" >&2; exit 1; }
}

standin_loop='for f in "$1"/*.ZIP; do "$2"/pkunzip "$f" file_id.diz; rm -f file_id.diz; done'
unzip_loop='for f in "$1"/*.ZIP; do unzip -C -p "$f" file_id.diz; done'
unzip_x8='printf "%s\n" "$1"/*.ZIP | xargs -P8 -n $((($3 + 7) / 8)) sh -c '\''for f; do unzip -C -p "$f" file_id.diz; done'\'' x8'
true_loop='for f in "$1"/*.ZIP; do /bin/true; done'

# One round: every figure once, in an order that turns with the round, so that
# a drift in the machine's load weighs on all alike. A line of $work/rounds:
# tarvell-1 tarvell-def own-1 own-def stand-in unzip unzip-x8 true.
run_round() {
	for step in 1 2 3 4 5 6; do
		case $(((step + $1) % 6)) in
		0) run_tarvell 1; t1=$wall; own1=$own ;;
		1) run_tarvell ""; tdef=$wall; owndef=$own ;;
		2) timed "$standin_loop"; standin=$took ;;
		3) timed "$unzip_loop"; unzip=$took ;;
		4) timed "$unzip_x8"; unzip8=$took ;;
		5) timed "$true_loop"; truth=$took ;;
		esac
	done
	echo "$t1 $tdef $own1 $owndef $standin $unzip $unzip8 $truth" >>"$work/rounds"
	printf 'round %d: tarvell 1 %ss, def %ss (+ %ss pause each); stand-in %ss; unzip %ss, x8 %ss; true %ss\n' \
		"$1" "$t1" "$tdef" "$pause" "$standin" "$unzip" "$unzip8" "$truth"
}

# per_archive FIELD: the median of a field in milliseconds per archive.
per_archive() { calc "1000 * $(median "$1") / $count"; }

processors=$(nproc)
workers=$((processors < 16 ? processors : 16))
echo "$processors processors; Tarvell's default: $workers workers"
for count; do
	make_archives "$count"
	: >"$work/rounds"
	echo
	round=1
	while [ $round -le "$rounds" ]; do
		run_round $round
		round=$((round + 1))
	done
	echo
	echo "$count ZIP archives, $rounds rounds: median (best), and per archive"
	echo "  tarvell 1:   $(median 1) s ($(best 1) s), $(per_archive 1) ms; TARVELL_JOBS=1, its ${pause} s end pause taken off"
	echo "  tarvell def: $(median 2) s ($(best 2) s), $(per_archive 2) ms; $workers workers, its ${pause} s end pause taken off"
	echo "  stand-in:    $(median 5) s ($(best 5) s), $(per_archive 5) ms; standins/pkunzip ARCHIVE file_id.diz in a loop"
	echo "  unzip:       $(median 6) s ($(best 6) s), $(per_archive 6) ms; for f in *.ZIP; do unzip -C -p \"\$f\" file_id.diz; done"
	echo "  unzip x8:    $(median 7) s ($(best 7) s), $(per_archive 7) ms; the same loop over 8 shells (xargs -P8)"
	echo "  true:        $(median 8) s ($(best 8) s), $(per_archive 8) ms; /bin/true once per archive"
	echo "  tarvell 1 / unzip:      $(calc "$(median 1) / $(median 6)"), target at most 0.6"
	echo "  tarvell def / unzip:    $(calc "$(median 2) / $(median 6)"), target at most 0.15"
	echo "  tarvell def / unzip x8: $(calc "$(median 2) / $(median 7)"), target at most 0.6"
	echo "  tarvell's own CPU (user + sys of tarvell itself): $(per_archive 3) ms per archive with 1 worker," \
		"$(per_archive 4) ms with $workers"
done
