#!/usr/bin/env bash
# Checks that every source file includes only its own folder and folders below
# it, in the order main -> run -> settings -> harvest | catalogue | outputs ->
# console -> state -> platform (harvest, catalogue and outputs do not include
# each other). Lists
# each include against the order and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"
rank() {
  case "$1" in
    main) echo 7 ;; run) echo 6 ;; settings) echo 5 ;; harvest | catalogue | outputs) echo 4 ;;
    console) echo 3 ;; state) echo 2 ;; platform) echo 1 ;; *) echo 0 ;;
  esac
}
status=0
while IFS=: read -r file _ included; do
  dir=${file%%/*}
  [ "$dir" = "$file" ] && dir=main
  target=${included#*\"}
  target=${target%%/*}
  if [ "$target" != "$dir" ] && [ "$(rank "$target")" -ge "$(rank "$dir")" ]; then
    echo "layering: $file includes $target/ (${included#*\"}" | sed 's/"$/)/'
    status=1
  fi
done < <(grep -rn '^#include "[a-z_]*/' --include='*.cpp' --include='*.h' .| sed 's|^\./||')
[ $status -eq 0 ] && echo "layering: every include goes down"
exit $status
