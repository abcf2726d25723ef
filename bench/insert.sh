#!/usr/bin/env bash
# The way back against the way out, side by side on the stand-in image: a
# whole extraction run into a fresh folder, then gfxrip --insert on that
# folder with no edits, taken in turns, RUNS times each (default 5); prints
# the median of each and their ratio. An insert with nothing edited should
# cost at most a quarter of the run that wrote the folder.
#   bash bench/insert.sh [RUNS] [JOBS]
# JOBS is the extraction's -j (default: one per core, as a user runs it).
# The build folder (build/) must be configured with the tests (as
# scripts/test.sh leaves it); gfxrip and the stand-in image are brought up
# to date there first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j2 --target gfxrip standin_image >/dev/null
runs=${1:-5}
jobs=${2:-$(nproc)}
image="$PWD/build/standin/Donkey Kong Country (U) (V1.0) [!].smc"
gfxrip="$PWD/build/gfxrip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# "wall cpu" in seconds of one command, cpu being user plus system time.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null </dev/null; } 2>&1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$scratch/extract" && : >"$scratch/insert"
for ((i = 1; i <= runs; i++)); do
  rm -rf "$scratch/out"
  timed "$gfxrip" --yes -j "$jobs" -o "$scratch/out" "$image" >>"$scratch/extract"
  timed "$gfxrip" --insert "$scratch/out" "$image" >>"$scratch/insert"
  if ls "$scratch/out"/*.smc >/dev/null 2>&1; then
    echo "insert wrote an image with nothing edited" >&2
    exit 1
  fi
done
report() {
  echo "$1 wall $(cut -d' ' -f1 "$2" | paste -sd' ') -> median $(cut -d' ' -f1 "$2" | median) s;" \
    "cpu median $(cut -d' ' -f2 "$2" | median) s"
}
report "extraction (-j $jobs):" "$scratch/extract"
report "insert, no edits:   " "$scratch/insert"
for col in 1 2; do
  e=$(cut -d' ' -f$col "$scratch/extract" | median)
  n=$(cut -d' ' -f$col "$scratch/insert" | median)
  awk -v what="$([ $col = 1 ] && echo wall || echo cpu)" -v e="$e" -v n="$n" \
    'BEGIN { printf "%s ratio insert/extraction: %.3f (bar 0.25)\n", what, n / e }'
done
