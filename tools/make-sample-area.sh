#!/bin/sh
# make-sample-area.sh OUTDIR
#
# Makes a small sample file area for the Tarvell demo: OUTDIR/files/ with a
# ZIP, an ARJ, an LZH and a self-extracting EXE (a DOS stub followed by a
# zip) that carry FILE_ID.DIZ descriptions, a zip without one and a plain
# README.TXT, all with fixed 1990s dates; and OUTDIR/tarvell.cfg listing that
# directory. OUTDIR/files and OUTDIR/tarvell.cfg are replaced.
#
# Needs zip, arj and jlha (from jlha-utils); installs them when run as root.

set -eu

[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
mkdir -p -- "$1"
out=$(cd -- "$1" && pwd -P)
case $out in
*[[:space:]]*) echo "$0: OUTDIR must not contain blanks: $out" >&2; exit 2 ;;
esac

missing=
command -v zip >/dev/null 2>&1 || missing="$missing zip"
command -v arj >/dev/null 2>&1 || missing="$missing arj"
command -v jlha >/dev/null 2>&1 || missing="$missing jlha-utils"
if [ -n "$missing" ]; then
	if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
		export DEBIAN_FRONTEND=noninteractive
		apt-get -y install -qq $missing >/dev/null 2>&1 ||
			{ apt-get update -qq && apt-get -y install -qq $missing >/dev/null; }
	else
		echo "$0: missing packages:$missing (as root: apt-get install$missing)" >&2
		exit 1
	fi
fi

# Fixed zone and locale, so the DOS times inside the archives are the same
# wherever this runs.
TZ=UTC0
LC_ALL=C
export TZ LC_ALL

work=$(mktemp -d "${TMPDIR:-/tmp}/sample-area.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"

# crlf FILE LINE...: a DOS text file.
crlf() {
	f=$1
	shift
	printf '%s\r\n' "$@" >"$f"
}

# program FILE SEED: a few KiB of stand-in program bytes behind an MZ header.
program() {
	{
		printf 'MZ\220\0\3\0\0\0This program cannot be run in DOS mode.\r\n$'
		i=0
		while [ $i -lt 64 ]; do
			printf '%s %s %s\r\n' "$2" "$i" 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij'
			i=$((i + 1))
		done
	} >"$1"
}

# stamp DIR STAMP: give every staged file the same date before it is packed.
stamp() {
	for f in "$1"/*; do touch -t "$2" "$f"; done
}

# STARFALL.ZIP: a game.
s=$work/starfall
mkdir "$s"
crlf "$s/FILE_ID.DIZ" \
	'STARFALL v1.2 - Arcade space shooter' \
	'Blast waves of alien raiders across eight' \
	'sectors. VGA, Sound Blaster and joystick.' \
	'Shareware from Nebula Soft - register for' \
	'the four bonus sectors!'
program "$s/STARFALL.EXE" starfall
crlf "$s/ORDER.FRM" 'STARFALL registration form' 'Name: ____________________'
stamp "$s" 199403151200
(cd "$s" && zip -q -X "$work/files/STARFALL.ZIP" FILE_ID.DIZ STARFALL.EXE ORDER.FRM)

# QUILL.ARJ: an editor.
s=$work/quill
mkdir "$s"
crlf "$s/FILE_ID.DIZ" \
	'QUILL 3.0 - Fast full-screen text editor' \
	'Windows, macros, column blocks and a' \
	'built-in calculator. Runs in 64K.'
program "$s/QUILL.COM" quill
stamp "$s" 199211021630
(cd "$s" && arj a "$work/files/QUILL.ARJ" FILE_ID.DIZ QUILL.COM >/dev/null)

# DIALUP.LZH: a terminal program; its first line is long enough to wrap (lines
# of file_id.diz are read up to 82 characters, so none is longer).
s=$work/dialup
mkdir "$s"
crlf "$s/FILE_ID.DIZ" \
	'DIALUP/2 1.05 - BBS terminal with ZMODEM batch transfers and ANSI music' \
	'A 200-entry dialing directory. Needs a Hayes-compatible modem.'
program "$s/DIALUP.EXE" dialup
stamp "$s" 199507210915
(cd "$s" && jlha a "$work/files/DIALUP.LZH" FILE_ID.DIZ DIALUP.EXE >/dev/null)

# DISKMAP.EXE: self-extracting, a DOS stub with a zip after it.
s=$work/diskmap
mkdir "$s"
crlf "$s/FILE_ID.DIZ" \
	'DISKMAP 2.1 - Disk space explorer' \
	'Shows which directories eat your disk.' \
	'Self-extracting: run DISKMAP to unpack.'
program "$s/DISKMAP.COM" diskmap
stamp "$s" 199305090800
(cd "$s" && zip -q -X "$work/diskmap.zip" FILE_ID.DIZ DISKMAP.COM)
program "$work/stub" "self-extractor"
cat "$work/stub" "$work/diskmap.zip" >"$work/files/DISKMAP.EXE"
zip -q -A "$work/files/DISKMAP.EXE"

# VGAFONTS.ZIP: no description.
s=$work/vgafonts
mkdir "$s"
program "$s/THIN.FNT" thin
program "$s/BOLD.FNT" bold
crlf "$s/FONTS.TXT" 'Two 8x16 screen fonts. Load with FONTLOAD.'
stamp "$s" 199109301400
(cd "$s" && zip -q -X "$work/files/VGAFONTS.ZIP" THIN.FNT BOLD.FNT FONTS.TXT)

crlf "$work/files/README.TXT" \
	'Sample file area for the Tarvell demo.' \
	'All programs here are made up.'

touch -t 199403151200 "$work/files/STARFALL.ZIP"
touch -t 199211021630 "$work/files/QUILL.ARJ"
touch -t 199507210915 "$work/files/DIALUP.LZH"
touch -t 199305090800 "$work/files/DISKMAP.EXE"
touch -t 199109301400 "$work/files/VGAFONTS.ZIP"
touch -t 199601101000 "$work/files/README.TXT"

# A DOS-made configuration: CR LF line ends (a lone LF would do as well).
crlf "$work/tarvell.cfg" \
	'; sample file area' \
	'FIRSTCODE = 78' \
	'HEADER = Sample file area - Tarvell demo' \
	'UNKNOWNCODE = ???' \
	'COMMENT = no description' \
	'DATE = E' \
	'FILE = FILES.LST' \
	'SORT = DN' \
	'FORCEDATE = N' \
	'ADD_REAL_DATE = N' \
	'SCANEXT = N' \
	'LZHEXE = N' \
	"DIR = $out/files DEM"

rm -rf -- "$out/files"
mv "$work/files" "$out/files"
mv -f "$work/tarvell.cfg" "$out/tarvell.cfg"
