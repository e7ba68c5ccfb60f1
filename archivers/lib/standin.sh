# Shared part of the archiver stand-ins pkunzip, arj and lha. Sourced, not run.
#
# A stand-in lists the archive with a real tool, picks the description member
# from that listing itself, and has the tool write only that member's bytes
# into a file it creates afresh: ./file_id.diz itself when there is none (the
# usual case, as Tarvell deletes each one before the next archive), else a
# temporary file in the current directory that is then renamed to
# ./file_id.diz. Nothing else is ever written.
#
# A member is taken when it is a regular, unencrypted, non-empty file at the
# top level of the archive whose name is file_id.diz in any letter case, and
# it is at most DIZ_MAX bytes. Links, directories, paths like sub/FILE_ID.DIZ
# or ../file_id.diz, and a name that occurs twice are not taken. A member over
# the cap is not taken (not cut): the listed size rules it out, and the
# extraction runs under ulimit -f, so a member whose listed size lies gets the
# tool stopped and the result dropped.
#
# Exit status: 0 when ./file_id.diz was written, 1 when there was nothing to
# take, 2 for a usage error.

DIZ_MAX=1048576
DIZ_BLOCKS=2048		# DIZ_MAX in the 512-byte blocks of ulimit -f

diz_nl='
'
diz_ifs=$IFS
set -f		# no pathname expansion of listing lines or fields
set -C		# > never clobbers: the temporary file is created exclusively

# Fixed listing formats: no locale-dependent dates, no options from the
# environment (unzip reads UNZIP and ZIPINFO, bsdtar TAR_READER_OPTIONS).
LC_ALL=C
export LC_ALL
unset UNZIP UNZIPOPT ZIPINFO ZIPINFOOPT TAR_READER_OPTIONS

# A copy of the stand-ins elsewhere on PATH must not lead a stand-in back to
# itself either.
case " ${TARVELL_STANDINS-} " in
*" $diz_me "*)
	echo "$diz_me: would call itself" >&2
	exit 1 ;;
esac
TARVELL_STANDINS="${TARVELL_STANDINS-} $diz_me"
export TARVELL_STANDINS

diz_tmp=./.file_id.diz.$$
# Where the member is written: straight into a new ./file_id.diz, which saves
# running mv; through $diz_tmp when a file_id.diz (or a link of that name) is
# there already, so that it is kept when nothing is found and a link is
# replaced, never written through.
if [ -e file_id.diz ] || [ -h file_id.diz ]; then
	diz_out=$diz_tmp
else
	diz_out=./file_id.diz
fi
diz_junk=	# our own files to remove on exit
diz_cleanup() {
	[ -z "$diz_junk" ] || rm -f -- $diz_junk
}
trap diz_cleanup EXIT
trap 'exit 1' HUP INT TERM

diz_usage() {
	echo "usage: $diz_me $1" >&2
	exit 2
}

diz_none() {
	echo "$diz_me: $1" >&2
	exit 1
}

# diz_is_name NAME: NAME is file_id.diz in some letter case.
diz_is_name() {
	case $1 in
	[Ff][Ii][Ll][Ee]_[Ii][Dd].[Dd][Ii][Zz]) return 0 ;;
	esac
	return 1
}

# find_tool NAME...: set $tool to the first NAME found on PATH, skipping the
# stand-ins' own directory (compared by inode, so symlinked or relative
# spellings of it are skipped too), any other copy of the stand-ins (a
# directory with lib/standin.sh) and anything that is this very script.
# Relative PATH entries, including the empty one, are skipped: the current
# directory is where archive data is written.
find_tool() {
	tool=
	for diz_name; do
		IFS=:
		for diz_d in $PATH; do
			case $diz_d in /*) ;; *) continue ;; esac
			diz_t=$diz_d/$diz_name
			if [ -f "$diz_t" ] && [ -x "$diz_t" ] &&
			   ! [ "$diz_d" -ef "$diz_home" ] && ! [ "$diz_t" -ef "$0" ] &&
			   ! [ -f "$diz_d/lib/standin.sh" ]; then
				tool=$diz_t
				break
			fi
		done
		IFS=$diz_ifs
		[ -z "$tool" ] || return 0
	done
	return 1
}

# diz_open ARCHIVE: open the archive as fd 3 and set $src to /dev/fd/3. The
# tools never see the real name, so [ ] * ? in it are not taken as wildcards
# (unzip and 7z do that) and a leading - is not taken as an option.
diz_open() {
	[ -f "$1" ] && [ -r "$1" ] || diz_none "cannot read $1"
	exec 3<"$1"
	if [ -e /dev/fd/3 ]; then
		src=/dev/fd/3
	else
		case $1 in -*) src=./$1 ;; *) src=$1 ;; esac
	fi
}

# diz_list CMD...: run a listing command, output in $diz_list.
diz_list() {
	diz_list=$("$@" 2>/dev/null </dev/null)
}

# Choosing the member: the parsers call diz_consider for every listed entry
# whose name is a description name, then diz_chosen tells whether one can be
# taken; its name is in $member.
member=
diz_seen=/
diz_dup=
# diz_consider NAME OK SIZE: OK is 1 for a regular unencrypted file.
diz_consider() {
	case $diz_seen in *"/$1/"*) diz_dup=1 ;; esac
	diz_seen=$diz_seen$1/
	[ -z "$member" ] && [ "$2" = 1 ] || return 0
	case $3 in
	'' | *[!0-9]* | 0 | ????????*) return 0 ;;	# no size, empty, or 8+ digits
	esac
	[ "$3" -le $DIZ_MAX ] && member=$1
}

diz_chosen() {
	[ -n "$member" ] && [ -z "$diz_dup" ]
}

# diz_extract OKCODES HOW CMD...: create $diz_out anew (it must not exist), run
# CMD so that it writes the member there (HOW is "stdout", or "byname" when CMD
# opens $diz_out itself, as arj does), and keep the result as ./file_id.diz
# when CMD exited with one of OKCODES and left a non-empty regular file;
# otherwise remove it.
diz_extract() {
	diz_ok=$1
	diz_how=$2
	shift 2
	[ -d file_id.diz ] && diz_none "file_id.diz is a directory"
	{ command exec 4>"$diz_out"; } 2>/dev/null ||
		diz_none "cannot create $diz_out"
	diz_junk="$diz_junk $diz_out"
	[ "$diz_how" = stdout ] || exec 4>/dev/null
	# stderr is parked on fd 5 meanwhile, which also silences the shell's own
	# note on a tool stopped by SIGXFSZ.
	exec 5>&2 2>/dev/null
	(ulimit -c 0; ulimit -f $DIZ_BLOCKS; exec "$@") >&4 4>&- 5>&- </dev/null
	diz_st=$?
	exec 2>&5 5>&- 4>&-
	case " $diz_ok " in *" $diz_st "*) ;; *) diz_none "could not extract $member" ;; esac
	[ -f "$diz_out" ] && ! [ -h "$diz_out" ] && [ -s "$diz_out" ] ||
		diz_none "could not extract $member"
	[ "$diz_out" = ./file_id.diz ] || mv -f -- "$diz_out" file_id.diz || exit 1
	diz_junk=${diz_junk% "$diz_out"}
	exit 0
}

# Listing parsers. Each reads $diz_list; fields are split at blanks only.

# unzip -Z -s: "-rw-r--r--  3.0 unx  20 tx defN 26-Dec-22 17:50 NAME".
# Type '?' is a zip without file type bits, extracted as a plain file; an
# upper-case T/B in the fifth field marks an encrypted member.
diz_parse_zipinfo() {
	IFS=$diz_nl
	for diz_l in $diz_list; do
		case $diz_l in
		*[0-9]:[0-9][0-9]\ [Ff][Ii][Ll][Ee]_[Ii][Dd].[Dd][Ii][Zz]) ;;
		*) continue ;;
		esac
		IFS=' '
		set -- $diz_l
		IFS=$diz_nl
		[ $# -eq 9 ] || continue
		diz_k=0
		case $1:$5 in [-?]*:[tb]?) diz_k=1 ;; esac
		diz_consider "$9" $diz_k "$4"
	done
	IFS=$diz_ifs
}

# 7z l -slt: after the "----------" line, one "Key = value" block per entry.
diz_parse_7z() {
	diz_in=
	diz_p=
	IFS=$diz_nl
	for diz_l in $diz_list; do
		case $diz_l in
		----------) diz_in=1; continue ;;
		esac
		[ -n "$diz_in" ] || continue
		case $diz_l in
		'Path = '*)
			diz_7z_entry
			diz_p=${diz_l#Path = } diz_f= diz_s= diz_a= diz_e= diz_ln= ;;
		'Folder = '*) diz_f=${diz_l#Folder = } ;;
		'Size = '*) diz_s=${diz_l#Size = } ;;
		'Attributes = '*) diz_a=${diz_l#Attributes = } ;;
		'Encrypted = '*) diz_e=${diz_l#Encrypted = } ;;
		'Symbolic Link = '?* | 'Hard Link = '?* | 'Link = '?*) diz_ln=1 ;;
		esac
	done
	diz_7z_entry
	IFS=$diz_ifs
}

diz_7z_entry() {
	diz_is_name "$diz_p" || return 0
	diz_k=0
	[ "$diz_f" = - ] && [ "$diz_e" != + ] && [ -z "$diz_ln" ] && diz_k=1
	# The attributes end in a Unix mode when there is one, e.g. "A_ -rw-r--r--";
	# its first letter is the file type ('0' when unset).
	case ${diz_a##* } in
	??????????) case ${diz_a##* } in [-0]*) ;; *) diz_k=0 ;; esac ;;
	esac
	diz_consider "$diz_p" $diz_k "$diz_s"
}

# bsdtar -tvv: ls-style lines ("-rw-r--r--  0 0 0  20 Dec 22 17:50 NAME"),
# then "Archive Format: ..."; only a format starting with $1 counts.
diz_parse_bsdtar() {
	diz_want=$1
	diz_fmt=
	IFS=$diz_nl
	for diz_l in $diz_list; do
		case $diz_l in
		"Archive Format: $diz_want"*) diz_fmt=1; continue ;;
		*[0-9]\ [Ff][Ii][Ll][Ee]_[Ii][Dd].[Dd][Ii][Zz]) ;;
		*) continue ;;
		esac
		IFS=' '
		set -- $diz_l
		IFS=$diz_nl
		[ $# -eq 9 ] || continue
		diz_k=0
		case $1 in -*) diz_k=1 ;; esac
		diz_consider "$9" $diz_k "$5"
	done
	IFS=$diz_ifs
	[ -n "$diz_fmt" ] || member=
}


# arj v: "001) NAME" opens an entry; the next line holding a date and time
# ("yy-mm-dd hh:mm:ss") has the original size three fields before the date
# and the attributes right after the time: a Unix mode such as -rw-r--r--
# ('u' first for a symlink or other non-regular file), or none for MS-DOS.
diz_parse_arj() {
	diz_p=
	diz_wait=
	IFS=$diz_nl
	for diz_l in $diz_list; do
		case $diz_l in
		[0-9]*') '*)
			case ${diz_l%%') '*} in
			*[!0-9]*) ;;
			*) diz_p=${diz_l#*') '}; diz_wait=1; continue ;;
			esac ;;
		esac
		[ -n "$diz_wait" ] || continue
		IFS=' '
		set -- $diz_l
		IFS=$diz_nl
		diz_a= diz_b= diz_c=
		while [ $# -ge 2 ]; do
			case $1:$2 in
			[0-9][0-9]-[0-9][0-9]-[0-9][0-9]:[0-9][0-9]:[0-9][0-9]:[0-9][0-9])
				diz_wait=
				diz_is_name "$diz_p" || break
				diz_k=1
				case ${3-} in ??????????) case $3 in -*) ;; *) diz_k=0 ;; esac ;; esac
				diz_consider "$diz_p" $diz_k "$diz_a"
				break ;;
			esac
			diz_a=$diz_b diz_b=$diz_c diz_c=$1
			shift
		done
	done
	IFS=$diz_ifs
}

# lhasa l: "PERMS [UID/GID] SIZE RATIO Mon dd hh:mm|yyyy NAME". PERMS is a
# Unix mode, or "[generic]", "[MS-DOS]" and the like when the archive keeps
# none. lhasa lists an all-upper-case MS-DOS name in lower case, and matches
# that spelling when extracting, so the listed name is the one to ask for.
diz_parse_lhasa() {
	IFS=$diz_nl
	for diz_l in $diz_list; do
		case $diz_l in
		*[0-9]\ [Ff][Ii][Ll][Ee]_[Ii][Dd].[Dd][Ii][Zz]) ;;
		*) continue ;;
		esac
		IFS=' '
		set -- $diz_l
		IFS=$diz_nl
		diz_k=0
		case $1 in -* | \[*\]) diz_k=1 ;; esac
		case $# in 8) shift ;; 7) ;; *) continue ;; esac
		case $3 in *% | '******') ;; *) continue ;; esac
		diz_consider "$7" $diz_k "$2"
	done
	IFS=$diz_ifs
}

# diz_arj_src ARCHIVE: set $src to a name arj takes literally. arj reads
# * ? [ ] in an archive name as wildcards and \ as a path separator, and adds
# .arj to a name without a dot (so /dev/fd/3 is no way out); such names are
# reached through a symlink in the current directory.
diz_arj_src() {
	[ -f "$1" ] && [ -r "$1" ] || diz_none "cannot read $1"
	src=$1
	case $1 in
	*[][*?\\]*) src= ;;
	-*) src=./$1 ;;
	esac
	case ${1##*/} in *.*) ;; *) src= ;; esac
	[ -n "$src" ] && return 0
	src=./.arj$$.arj
	ln -s -- "$1" "$src" 2>/dev/null || diz_none "cannot link $src"
	diz_junk="$diz_junk $src"
}
