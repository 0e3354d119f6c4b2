#!/usr/bin/env bash
# Checks that the game's folders are layers: a file includes headers of its own folder and of the
# folders below it only. From the top: game, frontend, render, race, net, core; physics and
# platform at the ground, apart from each other. Prints every include that breaks it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A below=(
  [game]="frontend render race net core physics platform"
  [frontend]="render race net core physics platform"
  [render]="race net core physics platform"
  [race]="net core physics platform"
  [net]="core physics platform"
  [core]="physics platform"
  [physics]=""
  [platform]=""
)

status=0
for folder in "${!below[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] || continue
    while IFS= read -r used; do
      [ "$used" = "$folder" ] && continue
      if [[ " ${below[$folder]} " != *" $used "* ]]; then
        echo "$file includes a header of $used/, which is not below $folder/" >&2
        status=1
      fi
    done < <(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file")
  done
done
[ "$status" -eq 0 ] && echo "Every folder includes only the layers below it."
exit "$status"
