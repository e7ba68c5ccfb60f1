#!/bin/sh
# package_test.sh SOURCE_DIR BUILD_DIR STANDIN_DIR
#
# cpack -G DEB makes tarvell_<version>_<arch>.deb; unpacked with dpkg-deb -x
# into a temporary root, its program and stand-ins make the same catalogue of
# the sample area as the build tree's program with STANDIN_DIR. Also checks
# the control fields, the files, the units (systemd-analyze verify, where it
# exists) and lintian's verdict (where it exists): no error, no hardening tag.
set -u
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR STANDIN_DIR" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
standins=$(cd "$3" && pwd)
# mktemp's own name (tmp.XXXXXXXXXX): the sample area's DIR path holds a full
# stop, as a real one may.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
ok() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failed=1; }

# The package, made in a directory of its own so that parallel tests share nothing.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1; then
	cat "$work/cpack.log"
	echo "FAIL: cpack"
	exit 1
fi
version=$("$build/tarvell" --version) || fail "tarvell --version: exit code $?"
[ "${version%% *}" = tarvell ] || fail "--version names no program: $version"
version=${version#tarvell }
deb=$work/pkg/tarvell_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/pkg"; echo "FAIL: no $deb"; exit 1; }
ok "package $(basename "$deb")"

# field NAME EXPECTED: a control field, exactly.
field() {
	got=$(dpkg-deb -f "$deb" "$1")
	if [ "$got" = "$2" ]; then ok "$1: $got"; else fail "$1: '$got', expected '$2'"; fi
}
field Package tarvell
field Version "$version"
field Recommends "p7zip-full, libarchive-tools"
depends=$(dpkg-deb -f "$deb" Depends)
# The archivers, then what dpkg-shlibdeps found (the C and C++ libraries at least).
for dep in unzip arj lhasa 'libc6 (>= ' 'libstdc++6 (>= '; do
	case ", $depends," in
	*", $dep"*) ;;
	*) fail "Depends lacks $dep: $depends" ;;
	esac
done
ok "Depends: $depends"

root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
dpkg-deb -e "$deb" "$work/control" || { echo "FAIL: dpkg-deb -e"; exit 1; }
for f in usr/bin/tarvell usr/libexec/tarvell/pkunzip usr/libexec/tarvell/arj usr/libexec/tarvell/lha usr/libexec/tarvell/xdiz \
	usr/libexec/tarvell/attrib; do
	[ -x "$root/$f" ] || fail "missing or not executable: /$f"
done
for f in usr/share/man/man1/tarvell.1.gz usr/share/doc/tarvell/README.md usr/share/doc/tarvell/tarvell-json.schema.json usr/share/doc/tarvell/copyright \
	usr/share/doc/tarvell/changelog.gz usr/lib/systemd/system/tarvell@.service \
	usr/lib/systemd/system/tarvell@.timer usr/lib/sysusers.d/tarvell.conf etc/tarvell/example.cfg; do
	[ -f "$root/$f" ] || fail "missing: /$f"
done
grep -q '^License: Expat$' "$root/usr/share/doc/tarvell/copyright" &&
	grep -q '^Copyright: 2026 The Tarvell developers$' "$root/usr/share/doc/tarvell/copyright" ||
	fail "the copyright file does not give the MIT (Expat) licence of The Tarvell developers"
[ "$(cat "$work/control/conffiles")" = /etc/tarvell/example.cfg ] || fail "conffiles: $(cat "$work/control/conffiles")"
zcat "$root/usr/share/man/man1/tarvell.1.gz" | grep -q "^\.TH TARVELL 1 .*\"Tarvell $version\"" ||
	fail "the man page does not carry version $version"
zcat "$root/usr/share/doc/tarvell/changelog.gz" | head -1 | grep -q "^tarvell ($version) " ||
	fail "the changelog does not begin with version $version"
# Every line of the sample configuration ends with CR LF.
cfg=$root/etc/tarvell/example.cfg
cr=$(printf '\r')
if [ -s "$cfg" ] && ! grep -q -v "$cr\$" "$cfg" && [ "$(tail -c 1 "$cfg" | od -An -c | tr -d ' ')" = '\n' ]; then
	ok "example.cfg has CR LF line ends"
else
	fail "example.cfg: not every line ends with CR LF"
fi
unit=$root/usr/lib/systemd/system/tarvell@.service
for line in 'ExecStart=/usr/bin/tarvell /CFG=/etc/tarvell/%i.cfg' 'Environment=PATH=/usr/libexec/tarvell:' \
	'StateDirectory=tarvell/%i' 'User=tarvell' 'ProtectSystem=strict' 'PrivateTmp=yes' 'NoNewPrivileges=yes'; do
	grep -q "^$line" "$unit" || fail "tarvell@.service lacks $line"
done
grep -q '^Persistent=true$' "$root/usr/lib/systemd/system/tarvell@.timer" || fail "tarvell@.timer is not persistent"
grep -q '^u tarvell ' "$root/usr/lib/sysusers.d/tarvell.conf" || fail "sysusers.d does not make the user tarvell"

# The sample configuration reads without a key error: the run gets as far as
# creating its catalogue (in /srv/files, which is not there: exit code 4).
mkdir "$work/sample-run"
(cd "$work/sample-run" && PATH="$root/usr/libexec/tarvell:/usr/bin:/bin" "$root/usr/bin/tarvell" \
	/CFG="$cfg" >/dev/null)
code=$?
if [ "$code" -eq 4 ]; then ok "example.cfg is read whole"; else fail "example.cfg: exit code $code"; tr -d '\r' <"$work/sample-run/tarvell.log"; fi

# The same catalogue from the unpacked package as from the build tree.
"$source_dir/tools/make-sample-area.sh" "$work/area" || { echo "FAIL: make-sample-area.sh"; exit 1; }
mkdir "$work/from-build" "$work/from-package"
(cd "$work/from-build" && PATH="$standins:$PATH" "$build/tarvell" /CFG="$work/area/tarvell.cfg" >/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "build tree run: exit code $code"
(cd "$work/from-package" && PATH="$root/usr/libexec/tarvell:/usr/bin:/bin" "$root/usr/bin/tarvell" \
	/CFG="$work/area/tarvell.cfg" >/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "package run: exit code $code"
if [ -s "$work/from-build/FILES.LST" ] && cmp "$work/from-build/FILES.LST" "$work/from-package/FILES.LST"; then
	ok "same catalogue ($(wc -l <"$work/from-build/FILES.LST") lines)"
else
	fail "catalogues differ"
	diff "$work/from-build/FILES.LST" "$work/from-package/FILES.LST"
fi
# The package's stand-ins found the four descriptions of the area.
described=$(grep -c " DEM$cr\$" "$work/from-package/FILES.LST")
[ "$described" -eq 4 ] || fail "package run: $described entries with a description, expected 4"

# The units as an instance, with the program of the unpacked root and its man
# page; systemd-analyze reports every fault it ignores on its output.
if command -v systemd-analyze >/dev/null 2>&1; then
	mkdir "$work/units"
	sed "s|^ExecStart=/|ExecStart=$root/|" "$unit" >"$work/units/tarvell@example.service"
	cp "$root/usr/lib/systemd/system/tarvell@.timer" "$work/units/tarvell@example.timer"
	man_check=--man=yes
	command -v man >/dev/null 2>&1 || { man_check=--man=no; echo "not checked: Documentation= (no man here)"; }
	if MANPATH="$root/usr/share/man" systemd-analyze verify $man_check "$work/units/tarvell@example.service" \
		"$work/units/tarvell@example.timer" >"$work/verify.log" 2>&1 && [ ! -s "$work/verify.log" ]; then
		ok "systemd-analyze verify"
	else
		fail "systemd-analyze verify"
		cat "$work/verify.log"
	fi
else
	echo "skipped: systemd-analyze verify (no systemd-analyze here)"
fi

# The shipped sysusers.d file makes the user and its group, in a copy of /etc.
if command -v systemd-sysusers >/dev/null 2>&1; then
	mkdir -p "$work/sysroot/etc"
	cp /etc/passwd /etc/group "$work/sysroot/etc/"
	if systemd-sysusers --root="$work/sysroot" "$root/usr/lib/sysusers.d/tarvell.conf" >"$work/sysusers.log" 2>&1 &&
		grep -q '^tarvell:x:[0-9]*:[0-9]*:.*:/usr/sbin/nologin$' "$work/sysroot/etc/passwd" &&
		grep -q '^tarvell:' "$work/sysroot/etc/group"; then
		ok "systemd-sysusers makes the user tarvell"
	else
		fail "systemd-sysusers: no user tarvell"
		cat "$work/sysusers.log"
	fi
else
	echo "skipped: systemd-sysusers (not here)"
fi

if command -v lintian >/dev/null 2>&1; then
	lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
	if grep -q '^E: ' "$work/lintian.log"; then
		fail "lintian reports errors"
	else
		ok "lintian: no error"
	fi
	# The program and the stand-in are built hardened (fortified functions,
	# stack protector, PIE, read-only relocations bound at start), except in
	# the sanitizer builds (ctest sets TARVELL_HARDENED to what the build did).
	if [ "${TARVELL_HARDENED-ON}" != ON ]; then
		echo "not checked: hardening (a build without it)"
	elif grep -q '^[EWI]: .* hardening-' "$work/lintian.log"; then
		fail "lintian finds hardening missing"
	else
		ok "lintian: no hardening tag"
	fi
	grep '^[EW]: \|hardening-' "$work/lintian.log"
else
	echo "skipped: lintian (not installed)"
fi
exit $failed
