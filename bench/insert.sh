#!/usr/bin/env bash
# The way back against the way out, side by side on the stand-in image: a
# whole extraction run into a fresh folder, then gfxrip --insert on a copy of
# that folder with no edits and with three edits of the compressed sets,
# taken in turns, RUNS times each (default 5); prints the median of each and
# its ratio to the extraction run in the same turns.
#   bash bench/insert.sh [RUNS] [JOBS]
# The edits: one tile of the largest compressed set (Forests); one tile of
# every compressed set at once; every tile of Ice Caves redrawn (each turned
# upside down, so that the set is new but as compressible as before).
# An insert with nothing edited should cost at most a quarter of the run
# that wrote the folder. JOBS is the extraction's -j (default: one per core,
# as a user runs it); the insert re-encodes on every core. The build folder
# (build/) must be configured with the tests (as scripts/test.sh leaves it);
# gfxrip and the stand-in image are brought up to date there first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake --build "$build" -j2 --target gfxrip standin_image >/dev/null
runs=${1:-5}
jobs=${2:-$(nproc)}
image="$PWD/$build/standin/Donkey Kong Country (U) (V1.0) [!].smc"
gfxrip="$PWD/$build/gfxrip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# "wall cpu" in seconds of one command, cpu being user plus system time
# (of its worker processes too).
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null </dev/null; } 2>&1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

sets=(Jungles Caves "Mine Shafts" Mines Factories "Water Corals" Temples "Snow Glaciers"
  "Ice Caves" "Mine Carts" "Tree Towns" Forests "Boss Lairs")
# Tile 200 of a set's .GFX, 32 bytes of a pattern no set has there.
edit_tile() {
  perl -e 'open(F, "+<", $ARGV[0]) or die; binmode F; seek(F, 200 * 32, 0);
    print F pack("C*", map { ($_ * 37 + 11) & 255 } 0 .. 31); close F' "$1"
}
# Every tile of a .GFX upside down: its rows in the other order, in both
# halves (planes 0-1 and 2-3) of its 32 bytes.
redraw_set() {
  perl -e 'local $/; open(F, "+<", $ARGV[0]) or die; binmode F; my $d = <F>;
    for (my $t = 0; $t + 32 <= length $d; $t += 32) {
      my $n = ""; for my $h (0, 16) { $n .= substr($d, $t + $h + 2 * $_, 2) for reverse 0 .. 7 }
      substr($d, $t, 32) = $n }
    seek(F, 0, 0); print F $d; close F' "$1"
}
# The folder as the insert reads it (the tile images left out), edited.
fresh_copy() {
  rm -rf "$scratch/edit"
  mkdir -p "$scratch/edit/Resources"
  cp -r "$scratch/out/manifest.json" "$scratch/out/GFX Files" "$scratch/out/PAL Files" \
    "$scratch/out/TIS Files" "$scratch/edit/"
  for part in Palettes Tiles Sheets Maps; do
    cp -r "$scratch/out/Resources/$part" "$scratch/edit/Resources/"
  done
  case "$1" in
    none) ;;
    one-tile) edit_tile "$scratch/edit/GFX Files/Levels/Forests.GFX" ;;
    every-set) for s in "${sets[@]}"; do edit_tile "$scratch/edit/GFX Files/Levels/$s.GFX"; done ;;
    redrawn) redraw_set "$scratch/edit/GFX Files/Levels/Ice Caves.GFX" ;;
  esac
}

modes=(none one-tile every-set redrawn)
: >"$scratch/extract"
for mode in "${modes[@]}"; do : >"$scratch/$mode"; done
for ((i = 1; i <= runs; i++)); do
  rm -rf "$scratch/out"
  timed "$gfxrip" --yes -j "$jobs" -o "$scratch/out" "$image" >>"$scratch/extract"
  for mode in "${modes[@]}"; do
    fresh_copy "$mode"
    status=0
    "$gfxrip" --insert "$scratch/edit" -o "$scratch/new.smc" "$image" >"$scratch/$mode.log" ||
      status=$?
    if [ "$status" -ne 0 ] || { [ "$mode" = none ] && [ -e "$scratch/new.smc" ]; } ||
      { [ "$mode" != none ] && [ ! -e "$scratch/new.smc" ]; }; then
      echo "insert ($mode) did not do what it should:" >&2
      cat "$scratch/$mode.log" >&2
      exit 1
    fi
    rm -f "$scratch/new.smc" "$scratch/new.bps"
    fresh_copy "$mode"
    timed "$gfxrip" --insert "$scratch/edit" -o "$scratch/new.smc" "$image" >>"$scratch/$mode"
    rm -f "$scratch/new.smc" "$scratch/new.bps"
  done
done
report() {
  echo "$1 wall $(cut -d' ' -f1 "$2" | paste -sd' ') -> median $(cut -d' ' -f1 "$2" | median) s;" \
    "cpu median $(cut -d' ' -f2 "$2" | median) s"
}
report "extraction (-j $jobs):          " "$scratch/extract"
report "insert, no edits:               " "$scratch/none"
report "insert, one tile of Forests:    " "$scratch/one-tile"
report "insert, one tile of every set:  " "$scratch/every-set"
report "insert, Ice Caves redrawn:      " "$scratch/redrawn"
e=$(cut -d' ' -f1 "$scratch/extract" | median)
for mode in "${modes[@]}"; do
  n=$(cut -d' ' -f1 "$scratch/$mode" | median)
  awk -v what="$mode" -v e="$e" -v n="$n" \
    'BEGIN { printf "wall ratio insert (%s)/extraction: %.3f\n", what, n / e }'
done
grep -h "re-encoded" "$scratch"/one-tile.log "$scratch"/every-set.log "$scratch"/redrawn.log |
  sed 's/^/  /' || true
