#!/bin/sh
# What the outputs beside the list cost: whole runs over N files without
# description (no archiver runs), alternately without the output keys and with
# all five, each with its wall time and peak memory (GNU time).
#   bench/outputs_bench.sh [BUILD_DIR] [N] [ROUNDS]
# Defaults: build 20000 3. Every run includes the program's closing pause of 2 s.
set -eu
build=$(cd "${1:-build}" && pwd)
count=${2:-20000}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files" "$work/bin"
i=0
while [ "$i" -lt "$count" ]; do i=$((i + 1)); : > "$work/files/F$(printf %07d "$i").TXT"; done
for name in pkunzip arj lha attrib; do printf '#!/bin/sh\nexit 0\n' > "$work/bin/$name"; chmod +x "$work/bin/$name"; done
printf '%s\n' "FIRSTCODE = 78" "HEADER = Files of the week" "UNKNOWNCODE = ???" "COMMENT = no description" \
  "DATE = E" "FILE = FILES.LST" "SORT = DN" "FORCEDATE = N" "ADD_REAL_DATE = N" "SCANEXT = N" "LZHEXE = N" \
  "MAXFILES = 1000000" "DIR = $work/files BIG" > "$work/without.cfg"
cp "$work/without.cfg" "$work/with.cfg"
printf '%s\n' "UTF8FILE = FILES.TXT" "HTMLFILE = files.html" "JSONFILE = files.json" "NEWDAYS = 7" \
  "NEWFILE = NEW.LST" >> "$work/with.cfg"
cd "$work"
round=0
while [ "$round" -lt "$rounds" ]; do
  round=$((round + 1))
  for keys in without with; do
    /usr/bin/time -f "$keys outputs: %e s, %M KB peak" env PATH="$work/bin" "$build/tarvell" "/CFG=$keys.cfg" \
      > /dev/null
  done
done
