#!/bin/sh
# Harvest benchmark: Tarvell's whole run over N real ZIP archives, side by side
# with the floors of the work (reading the descriptions in-process, looking at
# the files) and with what a user would write instead.
#
#   bench/harvest_bench.sh [BUILD_DIR] [ROUNDS] [N...]
#
# Defaults: build 3 1000 5000. Builds tarvell, the stand-ins, own_cpu and
# harvest_floor in BUILD_DIR (configuring it when needed). For each N it makes
# N archives, each with a FILE_ID.DIZ of a few lines, and runs ROUNDS rounds of
# (default settings unless said):
#   tarvell 1     TARVELL_JOBS=1, the stand-ins of BUILD_DIR/standins first on
#                 PATH (so Tarvell's long-lived readers read the archives), no
#                 tarvell.cache yet;
#   tarvell def   the default workers and readers, no tarvell.cache yet;
#   tarvell off   the same with a copy of the stand-ins on PATH, which gets no
#                 reader: one stand-in process per archive, as before the
#                 readers;
#   tarvell 2nd   a second run over the unchanged area: every description in
#                 tarvell.cache;
#   floor         harvest_floor read 8: the stand-in's own libarchive code in
#                 one process, 8 threads, TZ=UTC;
#   stat          harvest_floor stat: the directory listed, each file's status;
#   stand-in      a shell loop running the pkunzip stand-in on each archive;
#   unzip         the user's loop: for f in *.ZIP; do unzip -C -p "$f" file_id.diz; done
#   unzip x8      the same loop split over 8 shells (xargs -P8);
#   true          a loop that only starts /bin/true once per archive.
# It prints for each figure its median over the rounds and its best, and the
# median over the rounds of each ratio (each ratio taken within one round), and
# Tarvell's CPU time per archive: its own (user + sys of the tarvell process)
# and that of the programs it started (readers or stand-ins), measured by
# own_cpu.
#
# Every complete Tarvell run pauses 2 seconds before it ends; that pause is
# not work, so 2.0 s is taken off Tarvell's wall times before the comparison.
# Targets at 5000 archives: tarvell def at most 4 x floor; the reading part
# (tarvell def - tarvell 2nd) at most 2 x floor; tarvell 2nd at most 2.5 x
# floor and 4 x stat; tarvell 1 at most 0.6 x unzip; the older targets as
# sanity checks: tarvell def at most 0.15 x unzip and 0.6 x unzip x8.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
rounds=${2:-3}
[ $# -gt 2 ] && shift 2 || set -- 1000 5000
pause=2.0
floor_threads=8

for tool in python3 unzip xargs; do
	command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is needed" >&2; exit 1; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvell standin own_cpu harvest_floor >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/harvest-bench.XXXXXX")
trap '[ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
case $work in
*[[:space:]]*) echo "$0: the temporary directory must not hold blanks: $work" >&2; exit 1 ;;
esac
mkdir "$work/cold" "$work/warm" "$work/loop"
# The same stand-ins, not beside Tarvell: no reader.
cp -R "$build/standins" "$work/copy"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
# median FIELD: the median of a field of $work/rounds; best FIELD: its least.
median() { sort -g -k"$1" "$work/rounds" | awk -v f="$1" '{ v[NR] = $f }
	END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { sort -g -k"$1" "$work/rounds" | awk -v f="$1" 'NR == 1 { printf "%.3f", $f }'; }

with_readers="$build/standins:/usr/bin:/bin"
without_readers="$work/copy:/usr/bin:/bin"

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
	for dir in cold warm; do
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
			"DIR = $work/files/*.ZIP BEN" >"$work/$dir/tarvell.cfg"
		rm -f "$work/$dir/tarvell.cache"
	done
}

# run_tarvell DIR PATH JOBS: Tarvell's whole run in $work/DIR (a cold run
# starts without tarvell.cache; TARVELL_JOBS unset when JOBS is empty); sets
# wall (pause taken off), own and children.
run_tarvell() {
	dir=$work/$1
	[ "$1" = warm ] || rm -f "$dir/tarvell.cache"
	rm -f "$work/$1/FILES.LST" "$work/$1/tarvell.log"
	(cd "$work/$1" && if [ -n "$3" ]; then TARVELL_JOBS=$3; export TARVELL_JOBS; fi &&
		PATH=$2 "$build/bench/own_cpu" "$build/tarvell" /CFG=tarvell.cfg \
			>/dev/null 2>"$work/own_cpu.out") || {
		echo "$0: tarvell failed: $(cat "$work/own_cpu.out")" >&2
		exit 1
	}
	set -- $(tail -n 1 "$work/own_cpu.out")
	[ "$1 $3 $5" = "wall own children" ] || { echo "$0: own_cpu: $*" >&2; exit 1; }
	wall=$(calc "$2 - $pause")
	own=$4
	children=$6
	described=$(grep -c ' BEN.$' "$dir/FILES.LST" || true)
	[ "$described" -eq "$count" ] ||
		{ echo "$0: tarvell described $described of $count archives" >&2; exit 1; }
}

# floor MODE...: harvest_floor's own time; sets took.
floor() {
	set -- $("$build/bench/harvest_floor" "$@")
	[ "$1" = seconds ] || { echo "$0: harvest_floor: $*" >&2; exit 1; }
	took=$2
}

# timed COMMAND: runs the shell command in $work/loop; sets took.
timed() {
	start=$(now)
	(cd "$work/loop" && PATH=$with_readers sh -c "$1" loop "$work/files" "$build/standins" "$count") >/dev/null
	took=$(calc "$(now) - $start")
	[ -z "$(ls -A "$work/loop")" ] || { echo "$0: a loop left files behind" >&2; exit 1; }
}

standin_loop='for f in "$1"/*.ZIP; do "$2"/pkunzip "$f" file_id.diz; rm -f file_id.diz; done'
unzip_loop='for f in "$1"/*.ZIP; do unzip -C -p "$f" file_id.diz; done'
unzip_x8='printf "%s\n" "$1"/*.ZIP | xargs -P8 -n $((($3 + 7) / 8)) sh -c '\''for f; do unzip -C -p "$f" file_id.diz; done'\'' x8'
true_loop='for f in "$1"/*.ZIP; do /bin/true; done'

# The fields of a line of $work/rounds.
F_T1=1 F_TDEF=2 F_TOFF=3 F_T2ND=4 F_FLOOR=5 F_STAT=6 F_STANDIN=7 F_UNZIP=8 F_UNZIP8=9 F_TRUE=10
F_OWN1=11 F_KIDS1=12 F_OWNDEF=13 F_KIDSDEF=14 F_OWNOFF=15 F_KIDSOFF=16 F_OWN2ND=17
F_R_DEF_FLOOR=18 F_R_READ_FLOOR=19 F_R_2ND_FLOOR=20 F_R_2ND_STAT=21 F_R_1_UNZIP=22 F_R_DEF_UNZIP=23
F_R_DEF_UNZIP8=24 F_R_OFF_FLOOR=25

# One round: every figure once, in an order that turns with the round, so that
# a drift in the machine's load weighs on all alike.
run_round() {
	steps=10
	for step in $(seq 0 $((steps - 1))); do
		case $(((step + $1) % steps)) in
		0) run_tarvell cold "$with_readers" 1; t1=$wall; own1=$own; kids1=$children ;;
		1) run_tarvell cold "$with_readers" ""; tdef=$wall; owndef=$own; kidsdef=$children ;;
		2) run_tarvell cold "$without_readers" ""; toff=$wall; ownoff=$own; kidsoff=$children ;;
		3) run_tarvell warm "$with_readers" ""; t2nd=$wall; own2nd=$own ;;
		4) floor read "$floor_threads" "$work/files"; floor=$took ;;
		5) floor stat "$work/files"; stat=$took ;;
		6) timed "$standin_loop"; standin=$took ;;
		7) timed "$unzip_loop"; unzip=$took ;;
		8) timed "$unzip_x8"; unzip8=$took ;;
		9) timed "$true_loop"; truth=$took ;;
		esac
	done
	echo "$t1 $tdef $toff $t2nd $floor $stat $standin $unzip $unzip8 $truth" \
		"$own1 $kids1 $owndef $kidsdef $ownoff $kidsoff $own2nd" \
		"$(calc "$tdef / $floor") $(calc "($tdef - $t2nd) / $floor") $(calc "$t2nd / $floor")" \
		"$(calc "$t2nd / $stat") $(calc "$t1 / $unzip") $(calc "$tdef / $unzip") $(calc "$tdef / $unzip8")" \
		"$(calc "$toff / $floor")" >>"$work/rounds"
	printf 'round %d: tarvell 1 %ss, def %ss, off %ss, 2nd %ss (+ %ss pause each); floor %ss, stat %ss;' \
		"$1" "$t1" "$tdef" "$toff" "$t2nd" "$pause" "$floor" "$stat"
	printf ' stand-in %ss; unzip %ss, x8 %ss; true %ss\n' "$standin" "$unzip" "$unzip8" "$truth"
}

# per_archive FIELD: the median of a field in milliseconds per archive.
per_archive() { calc "1000 * $(median "$1") / $count"; }
figure() { # LABEL FIELD TEXT
	printf '  %-13s %s s (%s s), %s ms; %s\n' "$1" "$(median "$2")" "$(best "$2")" "$(per_archive "$2")" "$3"
}
ratio() { # LABEL FIELD TARGET
	printf '  %-32s %s%s\n' "$1" "$(median "$2")" "${3:+, target at most $3}"
}

processors=$(nproc)
workers=$((processors < 16 ? processors : 16))
readers=$((workers < 8 ? workers : 8))
echo "$processors processors; Tarvell's default: $workers workers, $readers readers"
for count; do
	make_archives "$count"
	# The warm directory's cache, from a run at least 2 s after the archives
	# were made (an entry whose change time is closer to the run is not kept).
	sleep 2
	run_tarvell warm "$with_readers" ""
	: >"$work/rounds"
	echo
	round=1
	while [ $round -le "$rounds" ]; do
		run_round $round
		round=$((round + 1))
	done
	echo
	echo "$count ZIP archives, $rounds rounds: median (best), and per archive"
	figure "tarvell 1:" $F_T1 "TARVELL_JOBS=1, no cache yet, its ${pause} s end pause taken off"
	figure "tarvell def:" $F_TDEF "$workers workers, $readers readers, no cache yet"
	figure "tarvell off:" $F_TOFF "$workers workers, no reader (one stand-in per archive), no cache yet"
	figure "tarvell 2nd:" $F_T2ND "a second run: every description in tarvell.cache"
	figure "floor:" $F_FLOOR "libarchive in one process, $floor_threads threads, TZ=UTC"
	figure "stat:" $F_STAT "the directory listed and every file's status read"
	figure "stand-in:" $F_STANDIN "standins/pkunzip ARCHIVE file_id.diz in a loop"
	figure "unzip:" $F_UNZIP "for f in *.ZIP; do unzip -C -p \"\$f\" file_id.diz; done"
	figure "unzip x8:" $F_UNZIP8 "the same loop over 8 shells (xargs -P8)"
	figure "true:" $F_TRUE "/bin/true once per archive"
	echo "  ratios (medians of the ratios of each round):"
	ratio "tarvell def / floor:" $F_R_DEF_FLOOR 4
	ratio "(tarvell def - 2nd) / floor:" $F_R_READ_FLOOR 2
	ratio "tarvell 2nd / floor:" $F_R_2ND_FLOOR 2.5
	ratio "tarvell 2nd / stat:" $F_R_2ND_STAT 4
	ratio "tarvell 1 / unzip:" $F_R_1_UNZIP 0.6
	ratio "tarvell def / unzip:" $F_R_DEF_UNZIP 0.15
	ratio "tarvell def / unzip x8:" $F_R_DEF_UNZIP8 0.6
	ratio "tarvell off / floor:" $F_R_OFF_FLOOR
	echo "  CPU per archive, Tarvell itself + the programs it started:"
	echo "    tarvell 1:   $(per_archive $F_OWN1) + $(per_archive $F_KIDS1) ms (readers)"
	echo "    tarvell def: $(per_archive $F_OWNDEF) + $(per_archive $F_KIDSDEF) ms (readers)"
	echo "    tarvell off: $(per_archive $F_OWNOFF) + $(per_archive $F_KIDSOFF) ms (stand-ins)"
	echo "    tarvell 2nd: $(per_archive $F_OWN2ND) ms"
done
