#!/usr/bin/env bash
# Builds Tarvell, makes the sample file area and catalogues it with the
# stand-in archivers first on PATH; then shows the catalogue and the log.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${ARCHIVER_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tarvell standin >/dev/null

area=build/demo
rm -rf "$area"
tools/make-sample-area.sh "$area"
code=0
(cd "$area" && PATH="$OLDPWD/build/standins:$PATH" "$OLDPWD/build/tarvell" /CFG=tarvell.cfg) || code=$?
echo
echo "Exit code: $code"
if [ -f "$area/FILES.LST" ]; then
  echo "--- $area/FILES.LST ---"
  tr -d '\r' < "$area/FILES.LST"
fi
echo "--- $area/tarvell.log ---"
tr -d '\r' < "$area/tarvell.log"
