#!/bin/sh
# cmake --install puts the program, the four stand-ins, the man page, the
# systemd units and the sample configuration in place.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
for f in bin/tarvell libexec/tarvell/pkunzip libexec/tarvell/arj libexec/tarvell/lha libexec/tarvell/xdiz libexec/tarvell/attrib; do
  if [ -x "$prefix/$f" ]; then echo "ok: $f"; else echo "missing or not executable: $f"; failed=1; fi
done
man=$prefix/share/man/man1/tarvell.1.gz
if [ -f "$man" ] && zcat "$man" | grep -q '^\.SH EXIT STATUS'; then echo "ok: man page"; else echo "missing: man page"; failed=1; fi
# Outside /usr the units name the paths under the prefix, the configuration too.
[ -f "$prefix/etc/tarvell/example.cfg" ] && echo "ok: example.cfg" || { echo "missing: etc/tarvell/example.cfg"; failed=1; }
unit=$prefix/lib/systemd/system/tarvell@.service
if grep -q "^ExecStart=$prefix/bin/tarvell /CFG=$prefix/etc/tarvell/%i.cfg\$" "$unit" &&
   grep -q "^Environment=PATH=$prefix/libexec/tarvell:" "$unit" && [ -f "$prefix/lib/systemd/system/tarvell@.timer" ]; then
  echo "ok: units"
else
  echo "units: wrong or missing paths"; failed=1
fi
# An installed stand-in works from its new place: a zip without description
# leaves nothing and says so by its exit code.
if command -v zip >/dev/null 2>&1; then
  dir=$(mktemp -d)
  (cd "$dir" && printf 'x' > README && zip -q a.zip README && PATH=/usr/bin:/bin "$prefix/libexec/tarvell/pkunzip" a.zip file_id.diz)
  code=$?
  if [ "$code" -eq 1 ] && [ ! -e "$dir/file_id.diz" ]; then echo "ok: installed pkunzip runs"; else echo "installed pkunzip: $code"; failed=1; fi
  rm -rf "$dir"
fi
# The installed program runs: no argument shows the help and ends with 1.
dir=$(mktemp -d)
(cd "$dir" && "$prefix/bin/tarvell" >/dev/null); code=$?
rm -rf "$dir"
if [ "$code" -eq 1 ]; then echo "ok: help exit code"; else echo "help exit code $code"; failed=1; fi
exit $failed
