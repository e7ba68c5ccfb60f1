#!/bin/sh
# Checks the archiver stand-ins (pkunzip, arj, lha and attrib, as built in
# BUILD/standins) against real archives made here: pkunzip and lha reading
# in-process, and each of them under every set of real tools it may fall back
# to, with the in-process reader switched off (TARVELL_STANDIN_NO_LIBARCHIVE)
# so that the real archivers' road meets every hostile archive too.
#
# usage: standins_test.sh [STANDINS_DIR]
#
# Every case runs a stand-in in a fresh empty directory and then checks that
# the directory holds exactly the expected ./file_id.diz (or nothing), that
# the directory around it and the archive directory are unchanged, and that
# a stand-in that succeeded printed nothing.

set -u
here=$(cd "$(dirname "$0")" && pwd)
A=$(cd "${1:-$here/../../build/standins}" && pwd) || exit 1

# Tools needed to make the archives and to run the stand-ins under.
missing=
for pair in zip:zip unzip:unzip unzipsfx:unzip arj:arj lhasa:lhasa jlha:jlha-utils \
	7z:p7zip-full python3:python3 bsdtar:libarchive-tools gcab:gcab; do
	command -v "${pair%%:*}" >/dev/null 2>&1 || missing="$missing ${pair#*:}"
done
if [ -n "$missing" ]; then
	if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
		echo "installing:$missing"
		export DEBIAN_FRONTEND=noninteractive
		apt-get -y install -qq $missing >/dev/null 2>&1 ||
			{ apt-get update -qq && apt-get -y install -qq $missing >/dev/null; } ||
			{ echo "could not install:$missing"; exit 1; }
	else
		echo "missing packages:$missing (as root: apt-get install$missing)"
		exit 1
	fi
fi

W=$(mktemp -d "${TMPDIR:-/tmp}/standins.XXXXXX") || exit 1
trap 'umount "$W/full" 2>/dev/null; rm -rf "$W"' EXIT
trap 'exit 1' HUP INT TERM
SRC=$W/src		# the archives
BOX=$W/box		# holds only run/, the stand-ins' working directory
ST=$W/stage		# files being packed
mkdir "$SRC" "$BOX" "$ST" "$W/bin" "$W/tmp" || exit 1
TIMEOUT=$(command -v timeout)
passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1: $2"; }

# Descriptions. The CR LF line ends are what DOS archives carry.
dz() { printf "$2" >"$W/$1"; }
dz D_UP 'UPPER-CASE FILE_ID.DIZ\r\nsecond line\r\n'
dz D_LOW 'lower-case file_id.diz\r\n'
dz D_MIX 'Mixed-case File_Id.Diz\r\n'
dz D_SUB 'the one in SUB/, never taken\r\n'
dz D_DECOY 'decoy archive picked by a wildcard\r\n'
dz D_X 'x\r\n'
dz D_SDI 'DESC.SDI of a file area\r\n'
dz D_IMP 'IMPLODED FILE_ID.DIZ\r\nfrom an early-1990s PKZIP\r\n'
dz D_LZ4 'stored by LArc\r\n'
dz D_ANS '\033[1;33mANSI FILE_ID\033[0m\r\n'
dz D_LZ5 'packed by LArc\r\nwith its method -lz5-\r\n'
head -c 1048576 /dev/zero | tr '\0' 'M' >"$W/D_MAX"
head -c 1048577 /dev/zero | tr '\0' 'O' >"$W/D_OVER"
head -c 2097152 /dev/zero | tr '\0' 'B' >"$W/D_BIG"
: >"$W/D_EMPTY"
printf 'readme\r\n' >"$W/README"

# put PATH DESC: stage a file for the next archive.
put() {
	mkdir -p "$ST/$(dirname "$1")" && cp "$W/$2" "$ST/$1"
}
clear_stage() { rm -rf "$ST" && mkdir "$ST"; }
zipit() { out=$1; shift; (cd "$ST" && zip -q -X "$SRC/$out" "$@") && clear_stage; }
arjit() { out=$1; shift; (cd "$ST" && arj a "$SRC/$out" "$@" >/dev/null) && clear_stage; }
lzhit() { out=$1; shift; (cd "$ST" && jlha "${LZHCMD:-a}" "$SRC/$out" "$@" >/dev/null) && clear_stage; }
stub() { printf 'MZ\220\0\3\0\0\0This program cannot be run in DOS mode.\r\n$'; head -c 1500 /dev/zero | tr '\0' '\351'; }

# Python writes what the real tools refuse to make.
py() { python3 - "$SRC" "$W" "$@"; }

# ---- ZIP and self-extracting EXE files
put FILE_ID.DIZ D_UP; put README.TXT README; zipit UP.ZIP FILE_ID.DIZ README.TXT
put file_id.diz D_LOW; zipit LOW.ZIP file_id.diz
put File_Id.Diz D_MIX; zipit MIXED.ZIP File_Id.Diz
put README.TXT README; zipit NODIZ.ZIP README.TXT
put SUB/FILE_ID.DIZ D_SUB; zipit SUBONLY.ZIP SUB/FILE_ID.DIZ
put SUB/FILE_ID.DIZ D_SUB; put FILE_ID.DIZ D_UP; zipit SUBTOO.ZIP SUB/FILE_ID.DIZ FILE_ID.DIZ
put FILE_ID.DIZ D_BIG; zipit BIG.ZIP FILE_ID.DIZ
put FILE_ID.DIZ D_MAX; zipit MAX.ZIP FILE_ID.DIZ
put FILE_ID.DIZ D_OVER; zipit OVER.ZIP FILE_ID.DIZ
put FILE_ID.DIZ D_EMPTY; zipit EMPTY.ZIP FILE_ID.DIZ
put FILE_ID.DIZ D_UP; (cd "$ST" && zip -q -X -P secret "$SRC/CRYPT.ZIP" FILE_ID.DIZ); clear_stage
ln -s /etc/passwd "$ST/FILE_ID.DIZ"; (cd "$ST" && zip -q -X --symlinks "$SRC/SYMLINK.ZIP" FILE_ID.DIZ); clear_stage
(cd "$SRC" && { stub >TOOL.EXE; printf 'just text\r\n' >NOTES.TXT; : >NULL.ZIP; })
{ stub; cat "$SRC/UP.ZIP"; } >"$SRC/SFX.EXE"
# A real self-extractor: unzip's own stub in front, the offsets adjusted.
cat "$(command -v unzipsfx)" "$SRC/UP.ZIP" >"$SRC/UNZIPSFX.EXE" && zip -q -A "$SRC/UNZIPSFX.EXE"
# Where file areas keep descriptions: DESC.SDI, and one wrapping directory.
put DESC.SDI D_SDI; put README.TXT README; zipit SDI.ZIP DESC.SDI README.TXT
put desc.sdi D_SDI; zipit SDILOW.ZIP desc.sdi
put DESC.SDI D_SDI; put FILE_ID.DIZ D_UP; zipit SDITOO.ZIP DESC.SDI FILE_ID.DIZ
put GAME/FILE_ID.DIZ D_SUB; put GAME/README.TXT README; zipit WRAP.ZIP GAME GAME/FILE_ID.DIZ GAME/README.TXT
put GAME/FILE_ID.DIZ D_SUB; put DESC.SDI D_SDI; zipit WRAPSDI.ZIP GAME/FILE_ID.DIZ DESC.SDI
put GAME/FILE_ID.DIZ D_SUB; put README.TXT README; zipit WRAPTOP.ZIP GAME/FILE_ID.DIZ README.TXT
put A/FILE_ID.DIZ D_SUB; put B/FILE_ID.DIZ D_SUB; zipit WRAP2.ZIP A/FILE_ID.DIZ B/FILE_ID.DIZ
put GAME/SUB/FILE_ID.DIZ D_SUB; zipit WRAPDEEP.ZIP GAME/SUB/FILE_ID.DIZ
put GAME/FILE_ID.DIZ D_SUB; put GAME/file_id.diz D_SUB; zipit WRAPTWO.ZIP GAME/FILE_ID.DIZ GAME/file_id.diz
put 'G*/FILE_ID.DIZ' D_SUB; zipit WRAPWILD.ZIP 'G*/FILE_ID.DIZ'
put FILE_ID.DIZ D_UP; put file_id.diz D_LOW; zipit CASES.ZIP FILE_ID.DIZ file_id.diz
{ stub; cat "$SRC/LOW.ZIP"; } >"$SRC/SFXA.EXE" && zip -q -A "$SRC/SFXA.EXE"
# The decoys answer to the wildcard that the real name would be.
put FILE_ID.DIZ D_DECOY; zipit A1.ZIP FILE_ID.DIZ
cp "$SRC/A1.ZIP" "$SRC/QX.ZIP"
for n in 'A[1].ZIP' 'Q?.ZIP' '$(touch PWNED).ZIP' '$(touch${IFS}PWNED).ZIP' 'a;b.ZIP' \
	'`touch PWNED`.ZIP' 'x|y&z>w.ZIP'; do
	cp "$SRC/UP.ZIP" "$SRC/$n"
done
py <<'EOF'
import sys, zipfile, struct
src, w = sys.argv[1], sys.argv[2]
up = open(w + '/D_UP', 'rb').read()
def z(name, members):
    with zipfile.ZipFile(src + '/' + name, 'w') as f:
        for info, data in members:
            f.writestr(info, data)
def dos(name):
    i = zipfile.ZipInfo(name, (1994, 5, 17, 12, 0, 0))
    i.create_system = 0
    i.external_attr = 0x20          # MS-DOS archive bit, no Unix mode
    return i
z('DOS.ZIP', [(dos('FILE_ID.DIZ'), up), (dos('README.TXT'), b'r')])
z('CLIMB.ZIP', [('../file_id.diz', b'climbed\r\n'), ('README.TXT', b'r')])
z('CLIMB2.ZIP', [('../FILE_ID.DIZ', b'climbed\r\n'), ('SUB/../../FILE_ID.DIZ', b'climbed\r\n')])
z('ABSOLUTE.ZIP', [('/tmp/FILE_ID.DIZ', b'absolute\r\n')])
z('DOTSLASH.ZIP', [('./FILE_ID.DIZ', b'dot\r\n')])
z('ALIKE.ZIP', [('FILE_ID.DIZ.BAK', up), ('XFILE_ID.DIZ', up), ('FILE_ID.DI', up),
                ('FILE_ID.DIZ ', up), (' FILE_ID.DIZ', up), ('FILE_ID_DIZ', up)])
z('DIRNAMED.ZIP', [('FILE_ID.DIZ/', b''), ('FILE_ID.DIZ/x', up)])
import warnings; warnings.simplefilter('ignore')
z('TWICE.ZIP', [('FILE_ID.DIZ', up), ('FILE_ID.DIZ', b'second\r\n')])
# Implode (method 6), which PKZIP 1.x wrote and libarchive does not read: made
# here with no repeats found, so every byte is a literal (a 1 bit and its 8
# bits, least significant first) after the length and distance trees (64
# codes of 6 bits each, never used), with a 4 KiB window and no literal tree.
def implode_literals(data):
    trees = bytes([3, 0xF5, 0xF5, 0xF5, 0xF5]) * 2
    bits, count, out = 0, 0, bytearray(trees)
    for b in data:
        bits |= (1 | (b << 1)) << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF); bits >>= 8; count -= 8
    if count: out.append(bits)
    return bytes(out)
def zip_raw(name, member, data, method, packed):
    import zlib
    crc, nm = zlib.crc32(data), member.encode()
    local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 10, 0, method, 0, 0x21, crc, len(packed),
                        len(data), len(nm), 0) + nm
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 10, 10, 0, method, 0, 0x21, crc,
                          len(packed), len(data), len(nm), 0, 0, 0, 0, 0x20, 0) + nm
    body = local + packed
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(body), 0)
    open(src + '/' + name, 'wb').write(body + central + end)
imp = open(w + '/D_IMP', 'rb').read()
zip_raw('IMPLODE.ZIP', 'FILE_ID.DIZ', imp, 6, implode_literals(imp))
# A listed size of 100 bytes in front of 3 MiB of data.
with zipfile.ZipFile(src + '/LIE.ZIP', 'w', zipfile.ZIP_DEFLATED) as f:
    f.writestr('FILE_ID.DIZ', b'L' * (3 << 20))
d = bytearray(open(src + '/LIE.ZIP', 'rb').read())
struct.pack_into('<I', d, 22, 100)
c = d.find(b'PK\x01\x02'); struct.pack_into('<I', d, c + 24, 100)
open(src + '/LIE.ZIP', 'wb').write(d)
EOF

# ---- ARJ files (SDN is ARJ under another name)
put FILE_ID.DIZ D_UP; put README.TXT README; arjit UP.ARJ FILE_ID.DIZ README.TXT
put file_id.diz D_LOW; arjit LOW.ARJ file_id.diz && mv "$SRC/LOW.ARJ" "$SRC/LOW.SDN"
put File_Id.Diz D_MIX; arjit MIXED.ARJ File_Id.Diz
put FILE_ID.DIZ D_UP; (cd "$ST" && arj a -2d "$SRC/DOS.ARJ" FILE_ID.DIZ >/dev/null); clear_stage
put README.TXT README; arjit NODIZ.ARJ README.TXT
put SUB/FILE_ID.DIZ D_SUB; arjit SUBONLY.ARJ SUB/FILE_ID.DIZ
put DESC.SDI D_SDI; arjit SDI.ARJ DESC.SDI
put GAME/FILE_ID.DIZ D_SUB; put README.TXT README; arjit WRAPTOP.ARJ GAME/FILE_ID.DIZ README.TXT
# arj matches names in any directory unless told otherwise: here the SUB/
# member comes last and would win.
put SUB/FILE_ID.DIZ D_SUB; put FILE_ID.DIZ D_UP; arjit SUBTOO.ARJ FILE_ID.DIZ SUB/FILE_ID.DIZ
put FILE_ID.DIZ D_BIG; arjit BIG.ARJ FILE_ID.DIZ
put FILE_ID.DIZ D_MAX; arjit MAX.ARJ FILE_ID.DIZ
put FILE_ID.DIZ D_UP; (cd "$ST" && arj a -gsecret "$SRC/GARBLED.ARJ" FILE_ID.DIZ >/dev/null); clear_stage
ln -s /etc/passwd "$ST/FILE_ID.DIZ"; (cd "$ST" && arj a -a1 "$SRC/SYMLINK.ARJ" FILE_ID.DIZ >/dev/null); clear_stage
put FILE_ID.DIZ D_UP; chmod 4755 "$ST/FILE_ID.DIZ"; arjit SETUID.ARJ FILE_ID.DIZ
{ stub; cat "$SRC/UP.ARJ"; } >"$SRC/ARJSFX.EXE"
put FILE_ID.DIZ D_DECOY; arjit A1.ARJ FILE_ID.DIZ; cp "$SRC/A1.ARJ" "$SRC/QX.ARJ"
cp "$SRC/A1.ARJ" "$SRC/NOEXT.arj"	# arj adds .arj to a name without a dot
for n in 'A[1].ARJ' 'Q?.ARJ' 'NOEXT' '$(touch PWNED).ARJ' 'a;b.SDN' 'back\slash.ARJ'; do
	cp "$SRC/UP.ARJ" "$SRC/$n"
done
# An ARJ-SECURED archive whose envelope is damaged, as a BBS's advert appended
# to a secured self-extractor leaves it: the main header marked secured
# (flag 0x40) with an envelope that does not match. Listing it without -he,
# arj pauses for 5 s and fails.
py <<'EOF'
import sys, struct, zlib
src = sys.argv[1]
d = bytearray(open(src + '/UP.ARJ', 'rb').read())
size = struct.unpack_from('<H', d, 2)[0]
header = d[4:4 + size]
header[4] |= 0x40                                   # secured
header[5] = 2                                       # security version
struct.pack_into('<I', header, 20, len(d) - 4)      # where the envelope lies
d[4:4 + size] = header
struct.pack_into('<I', d, 4 + size, zlib.crc32(bytes(header)))
open(src + '/SECURED.ARJ', 'wb').write(bytes(d) + b'Call The Night Owl BBS! ' * 8)
EOF

# ---- LZH files (LHA is LZH under another name). jlha writes MS-DOS headers;
# Python writes level-2 Unix headers, links and climbing paths.
put FILE_ID.DIZ D_UP; put README.TXT README; lzhit UP.LZH FILE_ID.DIZ README.TXT
put file_id.diz D_LOW; lzhit LOW.LZH file_id.diz && mv "$SRC/LOW.LZH" "$SRC/LOW.LHA"
put File_Id.Diz D_MIX; LZHCMD=a2 lzhit MIXED.LZH File_Id.Diz
put README.TXT README; lzhit NODIZ.LZH README.TXT
put SUB/FILE_ID.DIZ D_SUB; lzhit SUBONLY.LZH SUB/FILE_ID.DIZ
put DESC.SDI D_SDI; lzhit SDI.LZH DESC.SDI
put GAME/FILE_ID.DIZ D_SUB; put README.TXT README; lzhit WRAPTOP.LZH GAME/FILE_ID.DIZ README.TXT
put SUB/FILE_ID.DIZ D_SUB; put FILE_ID.DIZ D_UP; lzhit SUBTOO.LZH SUB/FILE_ID.DIZ FILE_ID.DIZ
put FILE_ID.DIZ D_BIG; lzhit BIG.LZH FILE_ID.DIZ
put FILE_ID.DIZ D_MAX; lzhit MAX.LZH FILE_ID.DIZ
{ stub; cat "$SRC/UP.LZH"; } >"$SRC/LZHSFX.EXE"
put FILE_ID.DIZ D_DECOY; lzhit A1.LZH FILE_ID.DIZ
for n in 'A[1].LZH' '$(touch PWNED).LZH' 'a;b.LHA' '-DASH.LZH' 'Q?.LZH'; do
	cp "$SRC/UP.LZH" "$SRC/$n"
done
py <<'EOF'
import sys, struct
src, w = sys.argv[1], sys.argv[2]
up = open(w + '/D_UP', 'rb').read()
def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc
def member(name, data, mode=0o100644, dirname=None, method=b'-lh0-'):
    # Level-2 header, Unix: common (header CRC), name, optional directory
    # (0xFF separated) and permission extensions. Data is stored as is.
    ext = [b'\x00\x00\x00', b'\x01' + name]
    if dirname is not None:
        ext.append(b'\x02' + dirname.replace(b'/', b'\xff') + b'\xff')
    ext.append(b'\x50' + struct.pack('<H', mode))
    blob = b''.join(struct.pack('<H', len(e) + 2) + e for e in ext) + b'\0\0'
    base = method + struct.pack('<IIIBBHB', len(data), len(data), 800000000,
                                  0x20, 2, crc16(data), ord('U'))
    hdr = bytearray(struct.pack('<H', 2 + len(base) + len(blob)) + base + blob)
    crc_at = 2 + len(base) + 3
    hdr[crc_at:crc_at + 2] = struct.pack('<H', crc16(bytes(hdr)))
    return bytes(hdr) + data
def lzh(name, *members):
    open(src + '/' + name, 'wb').write(b''.join(members) + b'\0')
lzh('UNIX.LZH', member(b'FILE_ID.DIZ', up), member(b'README.TXT', b'r'))
# A link is "name|target" with the directory method, as LHa for UNIX writes it.
lzh('SYMLINK.LZH', member(b'FILE_ID.DIZ|/etc/passwd', b'', mode=0o120777, method=b'-lhd-'))
lzh('ABSOLUTE.LZH', member(b'FILE_ID.DIZ', b'absolute\r\n', dirname=b'/tmp'))
lzh('CLIMB.LZH', member(b'FILE_ID.DIZ', b'x\r\n', dirname=b'..'))
lzh('CLIMBDEEP.LZH', member(b'FILE_ID.DIZ', b'x\r\n', dirname=b'../../../tmp'))
lzh('DOTDIR.LZH', member(b'FILE_ID.DIZ', b'x\r\n', dirname=b'.'))
lzh('TWICE.LZH', member(b'FILE_ID.DIZ', up), member(b'FILE_ID.DIZ', b'second\r\n'))
# -lz4- is LArc's stored method: lhasa and 7z read it; libarchive does not
# read its headers at level 2.
lzh('LZ4.LZH', member(b'FILE_ID.DIZ', open(w + '/D_LZ4', 'rb').read(), method=b'-lz4-'))
# Level-0 headers, as MS-DOS archivers wrote them (backslashes in the path);
# -lz5- is LArc's LZSS, written here as literals only (a flag byte of ones
# before every 8 bytes), which lhasa decodes and libarchive and 7z do not.
def level0(name, data, method=b'-lh0-', packed=None):
    packed = data if packed is None else packed
    body = method + struct.pack('<IIIBB', len(packed), len(data), 0x1c8f6000, 0x20, 0)
    body += bytes([len(name)]) + name + struct.pack('<H', crc16(data))
    return bytes([len(body), sum(body) & 0xFF]) + body + packed
def lz5_literals(data):
    return b''.join(bytes([(1 << len(data[i:i + 8])) - 1]) + data[i:i + 8] for i in range(0, len(data), 8))
lzh('CLIMB0.LZH', level0(b'..\\FILE_ID.DIZ', b'x\r\n'))
lzh('CLIMBDEEP0.LZH', level0(b'..\\..\\..\\tmp\\FILE_ID.DIZ', b'x\r\n'))
lzh('DOTDIR0.LZH', level0(b'.\\FILE_ID.DIZ', b'x\r\n'))
lz5 = open(w + '/D_LZ5', 'rb').read()
lzh('LZ5.LZH', level0(b'FILE_ID.DIZ', lz5, b'-lz5-', lz5_literals(lz5)))
lzh('LZ5CLIMB.LZH', level0(b'..\\FILE_ID.DIZ', lz5, b'-lz5-', lz5_literals(lz5)))
EOF
# ---- RAR, 7Z, CAB and TAR files (xdiz). RAR cannot be made here: the RAR 4,
# RAR 5 and RAR self-extractor archives of libarchive's test suite, made by the
# real rar, get a member renamed to a description name.
FX=$here/../fixtures/libarchive
rar() { python3 "$FX/rename_member.py" "$FX/$1.uu" "$2" "$3" "$SRC/$4"; }
rar test_read_format_rar.rar test.txt FILE_ID.DIZ UP.RAR
rar test_read_format_rar.rar test.txt "" NODIZ.RAR
rar test_read_format_rar5_stored.rar helloworld.txt file_id.diz LOW5.RAR
rar test_read_format_rar_sfx.exe test.txt FILE_ID.DIZ RARSFX.EXE
printf 'test text document\r\n' >"$W/D_RAR"
printf 'hello libarchive test suite!\n' >"$W/D_RAR5"
printf 'test text file\r\n' >"$W/D_RARSFX"
python3 "$FX/rename_member.py" "$FX/test_read_format_7zip_encryption_header.7z.uu" x "" "$SRC/CRYPTHDR.7Z"
sevenz() { out=$1; shift; (cd "$ST" && 7z a -bd -bso0 -bse0 "$@" "$SRC/$out" .) && clear_stage; }
tarit() { out=$1; opt=$2; shift 2; (cd "$ST" && bsdtar $opt -cf "$SRC/$out" "$@") && clear_stage; }
put FILE_ID.DIZ D_UP; put README.TXT README; sevenz UP.7Z
put README.TXT README; sevenz NODIZ.7Z
put GAME/FILE_ID.DIZ D_SUB; put GAME/README.TXT README; sevenz WRAP.7Z
put FILE_ID.DIZ D_UP; put README.TXT README; sevenz ARM64.7Z -mf=ARM64
put FILE_ID.DIZ D_UP; sevenz SFX7Z.EXE -sfx
put FILE_ID.DIZ D_UP; (cd "$ST" && gcab -c "$SRC/UP.CAB" FILE_ID.DIZ); clear_stage
put README.TXT README; (cd "$ST" && gcab -c "$SRC/NODIZ.CAB" README.TXT); clear_stage
for t in TAR: TGZ:-z TAR.GZ:-z TBZ:-j TBZ2:-j TAR.BZ2:-j TXZ:-J TAR.XZ:-J TZST:--zstd TAR.ZST:--zstd; do
	put README.TXT README; put FILE_ID.DIZ D_UP; tarit "UP.${t%%:*}" "${t#*:}" README.TXT FILE_ID.DIZ
done
put file_id.diz D_LOW; tarit low.tar.gz -z file_id.diz
put README.TXT README; tarit NODIZ.TGZ -z README.TXT
put GAME/FILE_ID.DIZ D_SUB; put GAME/README.TXT README; tarit WRAP.TGZ -z GAME
put FILE_ID.DIZ D_ANS; tarit ANS.TGZ -z FILE_ID.DIZ
put FILE_ID.ANS D_ANS; put README.TXT README; tarit ANSONLY.TGZ -z FILE_ID.ANS README.TXT
put FILE_ID.ANS D_ANS; put FILE_ID.DIZ D_UP; tarit ANSTOO.TGZ -z FILE_ID.ANS FILE_ID.DIZ
ln -s /etc/passwd "$ST/FILE_ID.DIZ"; tarit SYMLINK.TGZ -z FILE_ID.DIZ
put FILE_ID.DIZ D_BIG; tarit BIG.TGZ -z FILE_ID.DIZ
cp "$SRC/UP.7Z" "$SRC/\$(touch PWNED).7Z"
for n in -DASH.TGZ 'Q?.TGZ'; do cp "$SRC/UP.TGZ" "$SRC/$n"; done
py <<'EOF'
import gzip, os, sys, tarfile
src, w = sys.argv[1], sys.argv[2]
up = open(w + '/D_UP', 'rb').read()
def member(name, data, kind=tarfile.REGTYPE, link=''):
    info = tarfile.TarInfo(name)
    info.size, info.type, info.linkname, info.mtime = len(data), kind, link, 800000000
    return info.tobuf(tarfile.GNU_FORMAT) + data + b'\0' * (-len(data) % 512)
end = b'\0' * 1024
def tgz(name, *parts):
    open(src + '/' + name, 'wb').write(gzip.compress(b''.join(parts) + end, mtime=0))
tgz('CLIMB.TGZ', member('../FILE_ID.DIZ', up))
tgz('ABSOLUTE.TGZ', member('/FILE_ID.DIZ', up))
tgz('HARDLINK.TGZ', member('README.TXT', b'r'), member('FILE_ID.DIZ', b'', tarfile.LNKTYPE, 'README.TXT'))
# Read in order, a TAR ends at its first top-level file_id.diz: a second one,
# or a broken rest, is never reached.
tgz('TWICE.TGZ', member('FILE_ID.DIZ', up), member('FILE_ID.DIZ', b'second\r\n'))
whole = gzip.compress(member('FILE_ID.DIZ', up) + member('DATA.BIN', os.urandom(200000)) + end, mtime=0)
open(src + '/BROKEN.TGZ', 'wb').write(whole[:len(whole) // 2])
# Data before the description, as gzip members of 1 MiB each (made in no
# time): 200 MiB lie past the read limit of the unpacked data, so nothing is
# taken and the reading stops there; 8 MiB lie within it.
mib = gzip.compress(b'\0' * (1 << 20), mtime=0)
for name, mibs in (('HUGE.TGZ', 200), ('LONG.TGZ', 8)):
    with open(src + '/' + name, 'wb') as f:
        info = tarfile.TarInfo('DATA.BIN')
        info.size = mibs << 20
        f.write(gzip.compress(info.tobuf(tarfile.GNU_FORMAT), mtime=0))
        for _ in range(mibs):
            f.write(mib)
        f.write(gzip.compress(member('FILE_ID.DIZ', up) + end, mtime=0))
EOF
# A FIFO with no writer where an archive should be: refused at once.
mkfifo "$SRC/FIFO.EXE" || exit 1
SRCLIST=$(ls -A "$SRC")

# ---- Tool sets: a directory of links to just the real tools a stand-in may
# see (none of them needs anything else).
toolset() {
	d=$W/bin/$1
	shift
	mkdir "$d" || exit 1
	for t in "$@"; do
		case $t in
		*=*) ln -s "${t#*=}" "$d/${t%%=*}" ;;
		*) ln -s "$(command -v "$t")" "$d/$t" ;;
		esac || exit 1
	done
}
toolset none
toolset unzip unzip
toolset 7z 7z
toolset arj arj
toolset lhasa lhasa
toolset lha-lhasa lha="$(command -v lhasa)"
toolset lha-jlha lha="$(command -v jlha)"
toolset lha-jlha-7z lha="$(command -v jlha)" 7z

# run TOOLSET CMD...: run a command in a fresh $BOX/run with only TOOLSET on
# PATH and an empty TMPDIR; status in $st, output in $W/out. With $ROAD set
# to tools, the stand-in takes the real archivers' road for every archive.
ROAD=lib
run() {
	rm -rf "$BOX/run" && mkdir "$BOX/run" || exit 1
	(cd "$BOX/run" && PATH=$W/bin/$1 TMPDIR=$W/tmp && export TMPDIR && shift &&
		if [ "$ROAD" = tools ]; then
			TARVELL_STANDIN_NO_LIBARCHIVE=1 && export TARVELL_STANDIN_NO_LIBARCHIVE
		fi &&
		exec "$TIMEOUT" 30 "$@") >"$W/out" 2>&1
	st=$?
}

# check LABEL WANT: judge the last run. WANT is a description file that
# ./file_id.diz must equal, or - for nothing at all.
check() {
	why=
	left=$(ls -A "$BOX/run")
	if [ $st -eq 124 ]; then
		why="timed out"
	elif [ "$2" = - ]; then
		[ $st -ne 0 ] || why="exit 0 without a description"
		[ -z "$left" ] || why="left behind: $left"
	else
		[ $st -eq 0 ] || why="exit $st: $(head -c 200 "$W/out")"
		[ -n "$why" ] || [ "$left" = file_id.diz ] || why="left: $left"
		[ -n "$why" ] || cmp -s "$W/$2" "$BOX/run/file_id.diz" || why="not $2"
		[ -n "$why" ] || ! [ -s "$W/out" ] || why="printed: $(head -c 200 "$W/out")"
	fi
	[ "$(ls -A "$BOX")" = run ] || why="${why:+$why; }parent changed: $(ls -A "$BOX" | tr '\n' ' ')"
	[ "$(ls -A "$SRC")" = "$SRCLIST" ] || why="${why:+$why; }archive dir changed"
	[ -z "$(ls -A "$W/tmp")" ] || why="${why:+$why; }left in TMPDIR: $(ls -A "$W/tmp")"
	if [ -z "$why" ]; then ok "$1"; else bad "$1" "$why"; fi
}

# table STANDIN TOOLSET ROAD: run every case "WANT ARCHIVE" read from stdin.
# A WANT starting with + is reached only through a real archiver (libarchive
# does not read that archive). A tool set without a usable tool (none;
# lha-jlha, whose lha is jlha) finds nothing there, and on the tools road
# nothing at all.
table() {
	ROAD=$3
	while read -r want arc; do
		case $want in +*) want=${want#+}; real=1 ;; *) real= ;; esac
		case $2 in none | lha-jlha)
			if [ "$3" = tools ] || [ -n "$real" ]; then want=-; fi ;;
		esac
		case $1 in
		pkunzip) run "$2" "$A/pkunzip" "$SRC/$arc" file_id.diz ;;
		arj) run "$2" "$A/arj" e -he -y "$SRC/$arc" file_id.diz ;;
		lha) run "$2" "$A/lha" e "$SRC/$arc" file_id.diz ;;
		xdiz) run "$2" "$A/xdiz" "$SRC/$arc" file_id.diz ;;
		xdiz-ans) run "$2" "$A/xdiz" "$SRC/$arc" file_id.diz file_id.ans ;;
		esac
		check "$1 [$2, $3] $arc" "$want"
	done
	ROAD=lib
}

zip_cases='D_UP UP.ZIP
D_LOW LOW.ZIP
D_MIX MIXED.ZIP
D_UP DOS.ZIP
D_UP SFX.EXE
D_LOW SFXA.EXE
D_UP UNZIPSFX.EXE
D_UP SUBTOO.ZIP
D_SUB SUBONLY.ZIP
D_MAX MAX.ZIP
D_SDI SDI.ZIP
D_SDI SDILOW.ZIP
D_UP SDITOO.ZIP
D_SUB WRAP.ZIP
D_SDI WRAPSDI.ZIP
+D_IMP IMPLODE.ZIP
- WRAPTOP.ZIP
- WRAP2.ZIP
- WRAPDEEP.ZIP
- WRAPTWO.ZIP
- WRAPWILD.ZIP
- CASES.ZIP
- NODIZ.ZIP
- ALIKE.ZIP
- DOTSLASH.ZIP
- DIRNAMED.ZIP
- SYMLINK.ZIP
- CLIMB.ZIP
- CLIMB2.ZIP
- ABSOLUTE.ZIP
- BIG.ZIP
- OVER.ZIP
- LIE.ZIP
- EMPTY.ZIP
- TWICE.ZIP
- CRYPT.ZIP
- TOOL.EXE
- NOTES.TXT
- NULL.ZIP
- FIFO.EXE
- UP.ARJ
- UP.LZH
- LZHSFX.EXE
- ARJSFX.EXE
D_UP A[1].ZIP
D_UP Q?.ZIP
D_UP $(touch PWNED).ZIP
D_UP a;b.ZIP
D_UP `touch PWNED`.ZIP
D_UP x|y&z>w.ZIP
D_UP $(touch${IFS}PWNED).ZIP'

arj_cases='D_UP UP.ARJ
D_LOW LOW.SDN
D_MIX MIXED.ARJ
D_UP DOS.ARJ
D_UP ARJSFX.EXE
D_UP SUBTOO.ARJ
D_SUB SUBONLY.ARJ
D_SDI SDI.ARJ
D_MAX MAX.ARJ
D_UP SETUID.ARJ
D_UP SECURED.ARJ
- WRAPTOP.ARJ
- NODIZ.ARJ
- SYMLINK.ARJ
- BIG.ARJ
- GARBLED.ARJ
- TOOL.EXE
- NOTES.TXT
- UP.ZIP
- SFX.EXE
- UP.LZH
- FIFO.EXE
D_UP A[1].ARJ
D_UP Q?.ARJ
D_UP NOEXT
D_UP $(touch PWNED).ARJ
D_UP a;b.SDN
D_UP back\slash.ARJ'

lzh_cases='D_UP UP.LZH
D_LOW LOW.LHA
D_MIX MIXED.LZH
D_UP UNIX.LZH
D_UP LZHSFX.EXE
D_UP SUBTOO.LZH
D_SUB SUBONLY.LZH
D_SDI SDI.LZH
D_MAX MAX.LZH
- CLIMB.LZH
- CLIMBDEEP.LZH
- DOTDIR.LZH
- CLIMB0.LZH
- CLIMBDEEP0.LZH
- DOTDIR0.LZH
- WRAPTOP.LZH
- NODIZ.LZH
- SYMLINK.LZH
- ABSOLUTE.LZH
- BIG.LZH
- TWICE.LZH
- TOOL.EXE
- NOTES.TXT
- UP.ZIP
- SFX.EXE
- UP.ARJ
- FIFO.EXE
D_UP A[1].LZH
D_UP $(touch PWNED).LZH
D_UP a;b.LHA
D_UP Q?.LZH
D_UP -DASH.LZH'

xdiz_cases='D_RAR UP.RAR
D_RAR5 LOW5.RAR
D_RARSFX RARSFX.EXE
D_UP UP.7Z
D_SUB WRAP.7Z
+D_UP ARM64.7Z
D_UP SFX7Z.EXE
D_UP UP.CAB
D_UP UP.TAR
D_UP UP.TGZ
D_UP UP.TAR.GZ
D_UP UP.TBZ
D_UP UP.TBZ2
D_UP UP.TAR.BZ2
D_UP UP.TXZ
D_UP UP.TAR.XZ
D_UP UP.TZST
D_UP UP.TAR.ZST
D_LOW low.tar.gz
D_SUB WRAP.TGZ
D_UP TWICE.TGZ
D_UP BROKEN.TGZ
D_UP LONG.TGZ
D_ANS ANS.TGZ
D_UP ANSTOO.TGZ
- ANSONLY.TGZ
- HUGE.TGZ
- NODIZ.RAR
- NODIZ.7Z
- NODIZ.CAB
- NODIZ.TGZ
- CRYPTHDR.7Z
- SYMLINK.TGZ
- HARDLINK.TGZ
- CLIMB.TGZ
- ABSOLUTE.TGZ
- BIG.TGZ
- TOOL.EXE
- NOTES.TXT
- UP.ZIP
- SFX.EXE
- UP.LZH
D_UP $(touch PWNED).7Z
D_UP -DASH.TGZ
D_UP Q?.TGZ'

# pkunzip and lha read in-process (the tool set then matters only for what
# libarchive cannot read) and take each real archiver's road; arj has only
# the latter.
for ts in unzip 7z none; do
	for road in lib tools; do table pkunzip $ts $road <<EOF
$zip_cases
EOF
	done
done
for ts in arj 7z none; do table arj $ts tools <<EOF
$arj_cases
EOF
done
# lhasa may be installed as lha; an lha that is jlha's script is passed over.
for ts in lhasa lha-lhasa 7z lha-jlha-7z lha-jlha none; do
	for road in lib tools; do table lha $ts $road <<EOF
$lzh_cases
EOF
	done
done

# The serve mode (the long-lived reader Tarvell gives archives to as open
# descriptors) answers every archive as pkunzip and lha read it in-process:
# the same bytes where they take a description, nothing where they take none,
# and "cannot read" where only a real archiver reaches the description (so
# that Tarvell hands it to the stand-in started as usual).
serve_table() { # FORMAT CASES
	mkdir -p "$W/serve" && rm -f "$W/serve"/* || exit 1
	while read -r want arc; do echo "$1 $SRC/$arc"; done >"$W/serve.list" <<EOF
$2
EOF
	python3 "$here/serve_client.py" "$A/pkunzip" "$W/serve" <"$W/serve.list" >"$W/serve.out" 2>&1
	if [ "$(tail -n 1 "$W/serve.out")" != "exit 0" ]; then
		bad "serve [$1]" "$(tail -n 3 "$W/serve.out" | tr '\n' ' ')"
		return
	fi
	n=0
	while read -r want arc; do
		outcome=$(sed -n "s/^$n //p" "$W/serve.out")
		case $want in
		+*) [ "$outcome" = 2 ] && ok "serve [$1] $arc" || bad "serve [$1] $arc" "outcome $outcome, not 2" ;;
		-) [ "$outcome" = 1 ] || [ "$outcome" = 2 ] && ok "serve [$1] $arc" || bad "serve [$1] $arc" "outcome $outcome" ;;
		*) [ "$outcome" = 0 ] && cmp -s "$W/$want" "$W/serve/$n" && ok "serve [$1] $arc" ||
			bad "serve [$1] $arc" "outcome $outcome, not $want" ;;
		esac
		n=$((n + 1))
	done <<EOF
$2
EOF
}
serve_table Z "$zip_cases"
serve_table L "$lzh_cases"
# With the real archivers' road asked for, every archive is one it cannot read.
printf 'Z %s\nL %s\n' "$SRC/UP.ZIP" "$SRC/UP.LZH" >"$W/serve.list"
TARVELL_STANDIN_NO_LIBARCHIVE=1 python3 "$here/serve_client.py" "$A/pkunzip" "$W/serve" <"$W/serve.list" >"$W/serve.out" 2>&1
[ "$(cat "$W/serve.out" | tr '\n' ' ')" = "0 2 1 2 exit 0 " ] && ok "serve: tools road" ||
	bad "serve: tools road" "$(cat "$W/serve.out" | tr '\n' ' ')"
# Out of the protocol: no socket, a request without its descriptor, an
# unknown format. The reader ends (2, 4) and answers nothing.
"$A/pkunzip" --serve </dev/null >/dev/null 2>&1
st=$?
[ $st -eq 2 ] && ok "serve: no socket" || bad "serve: no socket" "exit $st"
out=$(python3 - "$A/pkunzip" "$SRC/UP.ZIP" <<'PY'
import array, os, socket, subprocess, sys
for request, attach in ((b'Z\0\0\0\0\0\0\0', False), (b'X\0\0\0\0\0\0\0', True)):
    mine, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    reader = subprocess.Popen([sys.argv[1], '--serve'], stdin=theirs.fileno())
    theirs.close()
    fd = os.open(sys.argv[2], os.O_RDONLY)
    mine.sendmsg([request], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array('i', [fd]))] if attach else [])
    print(len(mine.recv(100)), reader.wait(), end=' ')
PY
)
[ "$out" = "0 4 0 4 " ] && ok "serve: requests out of the protocol" || bad "serve: requests out of the protocol" "$out"

# xdiz reads in-process; 7z only where libarchive knows the type but cannot
# decode it. Named after file_id.diz, file_id.ans lets FILE_ID.ANS count.
for ts in 7z none; do table xdiz $ts lib <<EOF
$xdiz_cases
EOF
done
# The real archivers' road: every RAR, 7Z and CAB through 7z, never a TAR.
for ts in 7z none; do table xdiz $ts tools <<EOF
D_RAR UP.RAR
D_RAR5 LOW5.RAR
D_RARSFX RARSFX.EXE
D_UP UP.7Z
D_SUB WRAP.7Z
D_UP ARM64.7Z
D_UP SFX7Z.EXE
D_UP UP.CAB
D_UP \$(touch PWNED).7Z
- UP.TGZ
- UP.TAR
- NODIZ.RAR
- NODIZ.7Z
- CRYPTHDR.7Z
- TOOL.EXE
EOF
done
table xdiz-ans none lib <<EOF
D_ANS ANSONLY.TGZ
D_UP ANSTOO.TGZ
D_UP UP.TGZ
- NODIZ.TGZ
EOF

# Archives that only some real archiver reads. lhasa lists ../FILE_ID.DIZ
# as FILE_ID.DIZ, so the paths it lists are checked with libarchive's header
# reader, which reads the headers of -lz5- archives (not their data) but not
# those of LZ4.LZH: that one lhasa's road refuses, 7z's takes.
while read -r ts road want arc; do
	ROAD=$road
	run "$ts" "$A/lha" e "$SRC/$arc" file_id.diz
	check "lha [$ts, $road] $arc" "$want"
done <<EOF
lhasa lib D_LZ5 LZ5.LZH
lhasa tools D_LZ5 LZ5.LZH
lha-lhasa lib D_LZ5 LZ5.LZH
lhasa lib - LZ5CLIMB.LZH
lhasa tools - LZ5CLIMB.LZH
7z lib - LZ5.LZH
lhasa lib - LZ4.LZH
lhasa tools - LZ4.LZH
7z lib D_LZ4 LZ4.LZH
7z tools D_LZ4 LZ4.LZH
lha-jlha-7z lib D_LZ4 LZ4.LZH
EOF
ROAD=lib

# The member's mode bits (setuid here) do not come along.
for ts in arj 7z; do
	run $ts "$A/arj" e -he -y "$SRC/SETUID.ARJ" file_id.diz
	if [ -u "$BOX/run/file_id.diz" ] || [ -x "$BOX/run/file_id.diz" ]; then
		bad "arj [$ts] SETUID.ARJ mode" "$(ls -l "$BOX/run/file_id.diz")"
	else
		ok "arj [$ts] SETUID.ARJ mode"
	fi
done

# Relative archive names, as in ./files/game.zip, from the working directory.
for ROAD in lib tools; do
	for c in "unzip pkunzip UP.ZIP" "arj arj UP.ARJ" "lhasa lha UP.LZH" "lhasa lha -DASH.LZH"; do
		set -- $c
		case $2 in arj) opts="e -he -y" ;; lha) opts=e ;; *) opts= ;; esac
		run "$1" "$A/$2" $opts "../../src/$3" file_id.diz
		check "$2 [$1, $ROAD] ../../src/$3" D_UP
	done
done
ROAD=lib

# Found through PATH with the stand-ins' own directory first, and with a copy
# of it next: each stand-in still reaches the real tool, never itself.
cp -R "$A" "$W/copy"
ROAD=tools
for c in "pkunzip unzip UP.ZIP" "arj arj UP.ARJ" "lha lhasa UP.LZH" "arj 7z UP.ARJ" "lha 7z UP.LZH"; do
	set -- $c
	case $1 in arj) opts="e -he -y" ;; lha) opts=e ;; *) opts= ;; esac
	run "$2" /usr/bin/env PATH="$A:$W/copy:$W/bin/$2" "$1" $opts "$SRC/$3" file_id.diz
	check "$1 [$2] found on PATH after its own directory" D_UP
done
ROAD=lib

# An existing ./file_id.diz: kept as it is when nothing is found, replaced
# (read-only or not) when something is, and a link there is replaced, never
# written through.
for c in "pkunzip unzip UP.ZIP NODIZ.ZIP" "arj arj UP.ARJ NODIZ.ARJ" "lha lhasa UP.LZH NODIZ.LZH"; do
	set -- $c
	case $1 in arj) opts="e -he -y" ;; lha) opts=e ;; *) opts= ;; esac
	rm -rf "$BOX/run" && mkdir "$BOX/run"
	printf 'old\r\n' >"$BOX/run/file_id.diz" && chmod 444 "$BOX/run/file_id.diz"
	before=$(ls -li "$BOX/run/file_id.diz")
	(cd "$BOX/run" && PATH=$W/bin/$2 "$A/$1" $opts "$SRC/$4" file_id.diz) >/dev/null 2>&1
	st=$?
	if [ $st -ne 0 ] && [ "$(ls -li "$BOX/run/file_id.diz")" = "$before" ] &&
	   [ "$(cat "$BOX/run/file_id.diz")" = "$(printf 'old\r')" ] && [ "$(ls -A "$BOX/run")" = file_id.diz ]; then
		ok "$1 [$2] keeps an existing file_id.diz when none is found"
	else
		bad "$1 [$2] keeps an existing file_id.diz when none is found" "exit $st, $(ls -lA "$BOX/run")"
	fi
	(cd "$BOX/run" && PATH=$W/bin/$2 "$A/$1" $opts "$SRC/$3" file_id.diz) >/dev/null 2>&1
	st=$?
	if [ $st -eq 0 ] && cmp -s "$W/D_UP" "$BOX/run/file_id.diz"; then
		ok "$1 [$2] replaces a read-only file_id.diz"
	else
		bad "$1 [$2] replaces a read-only file_id.diz" "exit $st"
	fi
	rm -rf "$BOX/run" "$W/victim" && mkdir "$BOX/run" && printf 'victim\n' >"$W/victim"
	ln -s "$W/victim" "$BOX/run/file_id.diz"
	(cd "$BOX/run" && PATH=$W/bin/$2 "$A/$1" $opts "$SRC/$3" file_id.diz) >/dev/null 2>&1
	st=$?
	if [ $st -eq 0 ] && ! [ -h "$BOX/run/file_id.diz" ] && cmp -s "$W/D_UP" "$BOX/run/file_id.diz" &&
	   [ "$(cat "$W/victim")" = victim ]; then
		ok "$1 [$2] replaces a link named file_id.diz, not its target"
	else
		bad "$1 [$2] replaces a link named file_id.diz, not its target" "exit $st, victim: $(cat "$W/victim")"
	fi
	rm -rf "$BOX/run" && mkdir -p "$BOX/run/file_id.diz"
	(cd "$BOX/run" && PATH=$W/bin/$2 "$A/$1" $opts "$SRC/$3" file_id.diz) >/dev/null 2>&1
	st=$?
	if [ $st -ne 0 ] && [ "$(ls -A "$BOX/run")" = file_id.diz ] && [ -z "$(ls -A "$BOX/run/file_id.diz")" ]; then
		ok "$1 [$2] leaves a directory named file_id.diz alone"
	else
		bad "$1 [$2] leaves a directory named file_id.diz alone" "exit $st, $(ls -AR "$BOX/run")"
	fi
done
rm -f "$W/victim"

# Anything but the calls Tarvell makes is a usage error that writes nothing.
while IFS='	' read -r label args; do
	eval "set -- $args"
	run unzip "$A/$@"
	if [ $st -eq 2 ] && [ -z "$(ls -A "$BOX/run")" ]; then ok "usage: $label"; else bad "usage: $label" "exit $st"; fi
done <<EOF
pkunzip without a member name	pkunzip "$SRC/UP.ZIP"
pkunzip asked for another member	pkunzip "$SRC/UP.ZIP" README.TXT
pkunzip asked for a path	pkunzip "$SRC/SUBONLY.ZIP" SUB/FILE_ID.DIZ
arj with an unknown command	arj l "$SRC/UP.ARJ" file_id.diz
arj with an unknown option	arj e -r "$SRC/UP.ARJ" file_id.diz
arj with too many names	arj e -y "$SRC/UP.ARJ" file_id.diz README.TXT
lha with an unknown command	lha a "$SRC/UP.LZH" file_id.diz
lha with no archive	lha e
xdiz without a member name	xdiz "$SRC/UP.7Z"
xdiz asked for file_id.ans alone	xdiz "$SRC/UP.7Z" file_id.ans
xdiz with a switch	xdiz e "$SRC/UP.7Z" file_id.diz
EOF

# attrib: -r makes a file writable, +r read-only; links, missing files, any
# other kind of file and other attributes are refused and change nothing.
attrib_case() { # LABEL START-MODE WANT-STATUS WANT-MODE ARGS...; modes of ./f
	label=$1 want_st=$3 want_mode=$4
	rm -rf "$BOX/run" && mkdir "$BOX/run" && printf 'x' >"$BOX/run/f" && printf 'y' >"$W/target" || exit 1
	chmod "$2" "$BOX/run/f" && chmod 444 "$W/target"
	shift 4
	ln -s "$W/target" "$BOX/run/link" && mkfifo "$BOX/run/fifo" && mkdir "$BOX/run/dir"
	(cd "$BOX/run" && "$A/attrib" "$@") >"$W/out" 2>&1
	st=$?
	mode=$(ls -l "$BOX/run/f" | cut -c1-10)
	tmode=$(ls -l "$W/target" | cut -c1-10)
	if [ $st -eq "$want_st" ] && [ "$mode" = "$want_mode" ] && [ "$tmode" = -r--r--r-- ] &&
	   { [ $st -ne 0 ] || ! [ -s "$W/out" ]; }; then
		ok "attrib: $label"
	else
		bad "attrib: $label" "exit $st, mode $mode, link target $tmode, $(head -c 100 "$W/out")"
	fi
	rm -f "$W/target"
}
attrib_case "-r makes writable" 444 0 -rw-r--r-- -r f
attrib_case "-R in capitals" 444 0 -rw-r--r-- -R f
attrib_case "-r on a writable file" 644 0 -rw-r--r-- -r f
attrib_case "+r makes read-only" 644 0 -r--r--r-- +R f
attrib_case "a link is refused" 444 1 -r--r--r-- -r link
attrib_case "a link among files changes none" 444 1 -r--r--r-- -r f link
attrib_case "a missing file is refused" 444 1 -r--r--r-- -r nosuch
attrib_case "a FIFO or directory is refused" 444 1 -r--r--r-- -r f fifo dir
attrib_case "other attributes are refused" 444 2 -r--r--r-- +h f
attrib_case "no attribute is a usage error" 444 2 -r--r--r-- f
attrib_case "no file is a usage error" 444 2 -r--r--r-- -r
attrib_case "shell characters are plain names" 444 1 -r--r--r-- -r '$(touch PWNED)'
[ ! -e "$BOX/run/PWNED" ] || bad "attrib: shell characters" "PWNED created"

# The stand-ins die with the process that started them, and the real archiver
# they run dies with them: a parent SIGKILLed while arj hangs leaves neither
# behind, nor arj's link to the archive.
alive() { # PID: running (a zombie left unreaped by a container's init is not)
	state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
	[ -n "$state" ] && [ "$state" != Z ]
}
printf '#!/bin/sh\necho $$ >arj.pid\nexec sleep 60\n' >"$W/hang-arj" && chmod 755 "$W/hang-arj"
toolset hang arj="$W/hang-arj"
rm -rf "$BOX/run" && mkdir "$BOX/run"
(cd "$BOX/run" && PATH=$W/bin/hang exec /bin/sh -c '"$1" e -he -y "$2" file_id.diz & echo $! >standin.pid; wait' \
	sh "$A/arj" "$SRC/UP.ARJ") &
parent=$!
for _ in $(seq 100); do [ -s "$BOX/run/arj.pid" ] && break; sleep 0.1; done
kill -9 $parent
wait $parent 2>/dev/null
standin=$(cat "$BOX/run/standin.pid" 2>/dev/null)
tool=$(cat "$BOX/run/arj.pid" 2>/dev/null)
for _ in $(seq 50); do alive "$standin" || alive "$tool" || break; sleep 0.1; done
if [ -z "$tool" ]; then
	bad "stand-in dies with its parent" "the hanging arj never ran"
elif alive "$standin" || alive "$tool"; then
	bad "stand-in dies with its parent" "left running: $(alive "$standin" && echo stand-in) $(alive "$tool" && echo arj)"
	kill -9 "$standin" "$tool" 2>/dev/null
elif [ "$(ls -A "$BOX/run" | tr '\n' ' ')" != "arj.pid standin.pid " ]; then
	bad "stand-in dies with its parent" "left: $(ls -A "$BOX/run" | tr '\n' ' ')"
else
	ok "stand-in dies with its parent, and the archiver it runs"
fi

# A full disk: file_id.diz (or arj's link to the archive) cannot be written.
# The stand-in then ends with 100 (ENOSPC) and leaves nothing. Root only: a
# tmpfs of 64 KiB filled with data, then one of 8 inodes filled with files.
if [ "$(id -u)" -ne 0 ]; then
	echo "skipped: the full-disk cases need root (a small tmpfs is mounted)"
else
	mkdir "$W/full"
	for fill in blocks inodes; do
		case $fill in blocks) opts=size=64k ;; inodes) opts=size=1m,nr_inodes=8 ;; esac
		if ! mount -t tmpfs -o "$opts" tarvell-test "$W/full"; then
			bad "full disk ($fill)" "cannot mount a tmpfs"
			continue
		fi
		mkdir "$W/full/run"
		if [ $fill = blocks ]; then
			head -c 1048576 /dev/zero >"$W/full/fill" 2>/dev/null
		else
			i=0; while touch "$W/full/f$i" 2>/dev/null; do i=$((i + 1)); done
		fi
		for c in "pkunzip unzip UP.ZIP" "arj arj UP.ARJ" "lha lhasa UP.LZH" "lha lhasa LZ5.LZH"; do
			set -- $c
			case $1 in arj) opts="e -he -y" ;; lha) opts=e ;; *) opts= ;; esac
			(cd "$W/full/run" && PATH=$W/bin/$2 "$TIMEOUT" 30 "$A/$1" $opts "$SRC/$3" file_id.diz) >"$W/out" 2>&1
			st=$?
			if [ $st -eq 100 ] && [ -z "$(ls -A "$W/full/run")" ]; then
				ok "$1 [$2] $3 on a full disk ($fill): exit 100"
			else
				bad "$1 [$2] $3 on a full disk ($fill)" "exit $st, left: $(ls -A "$W/full/run"), $(head -c 200 "$W/out")"
			fi
		done
		umount "$W/full"
	done
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
