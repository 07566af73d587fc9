#!/usr/bin/env bash
# Renders the two ANSI pictures as the program holds them to docs/intro.png,
# docs/menu.png and docs/menu-captions.png (the menu with its captions, as
# the user sees it). Needs Debian's ansilove.
#   scripts/render-pictures.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-pictures}
command -v ansilove >/dev/null || { echo "ansilove is missing: apt-get install ansilove" >&2; exit 1; }

cmake -S "$root" -B "$build" -DBoardDialNumber='[555]555-0100' \
  -DBoardSystemPassword=SYSPASS -DBoardNewUserPassword=NEWUSERPW >/dev/null
cmake --build "$build" --target wurp_picture_dump -j4 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/console/tools/wurp_picture_dump" "$work"

# The captions as the kind menu writes them, the first one highlighted.
{
  cat "$work/menu.ans"
  row=12
  attr='\033[0;1m'
  for caption in "   Apply for Artist" "  Apply for Couriers" "   Apply for Coders" \
                 " Apply for Distro Site" " Apply for Other Member"; do
    printf "\033[%d;1H\033[28C$attr%s" "$row" "$caption"
    attr='\033[0m'
    row=$((row + 1))
  done
  printf '\033[0m'
} >"$work/menu-captions.ans"

mkdir -p "$root/docs"
for name in intro menu menu-captions; do
  ansilove -q -r -o "$root/docs/$name.png" "$work/$name.ans" >/dev/null
done
echo "docs/intro.png docs/menu.png docs/menu-captions.png"
