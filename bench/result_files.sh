#!/usr/bin/env bash
# Whole runs on the stand-in image, this build's binary against one built
# beside it from another revision, taken in turns, 5 runs each; prints the
# median of each and their ratio. Made for the cost of the sheets, palette
# exports, overview page and manifest; with another baseline it times any
# change of a whole run (the flush of the files to the disk, say).
#   bash bench/result_files.sh [BASELINE-REVISION] [RUNS] [JOBS]
# BASELINE-REVISION defaults to the commit before the sheets came in; JOBS,
# the -j of every run, to 1. The build folder (build/) must be configured
# with the tests (as scripts/test.sh leaves it); gfxrip and the stand-in
# image are brought up to date there first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j2 --target gfxrip standin_image >/dev/null
rev=${1:-$(git log --format=%H -1 --grep='^render: a sheet per tile set')^}
runs=${2:-5}
jobs=${3:-1}
image="$PWD/build/standin/Donkey Kong Country (U) (V1.0) [!].smc"
new="$PWD/build/gfxrip"
base_dir="$PWD/build-bench-base"

# Built as scripts/test.sh builds this side, from that revision's files only.
rm -rf "$base_dir/src"
mkdir -p "$base_dir/src"
git archive "$rev" | tar -x -C "$base_dir/src"
cmake -S "$base_dir/src" -B "$base_dir/bin" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON -DGFXRIP_TESTS=OFF >/dev/null
cmake --build "$base_dir/bin" -j2 --target gfxrip >/dev/null
base="$base_dir/bin/gfxrip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One whole run into a fresh folder: "wall cpu" in seconds, cpu being user
# plus system time (less disturbed by other work on the machine).
run() {
  rm -rf "$scratch/out"
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$1" --yes -j "$jobs" -o "$scratch/out" "$image" >/dev/null </dev/null; } 2>&1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$scratch/base" && : >"$scratch/new"
for ((i = 1; i <= runs; i++)); do
  run "$base" >>"$scratch/base"
  run "$new" >>"$scratch/new"
done
report() {
  local wall cpu
  wall=$(cut -d' ' -f1 "$2" | median)
  cpu=$(cut -d' ' -f2 "$2" | median)
  echo "$1 wall $(cut -d' ' -f1 "$2" | paste -sd' ') -> median $wall s; cpu median $cpu s"
}
report "baseline $(git rev-parse --short "$rev"):" "$scratch/base"
report "this build:      " "$scratch/new"
for col in 1 2; do
  b=$(cut -d' ' -f$col "$scratch/base" | median)
  n=$(cut -d' ' -f$col "$scratch/new" | median)
  awk -v what="$([ $col = 1 ] && echo wall || echo cpu)" -v b="$b" -v n="$n" \
    'BEGIN { printf "%s ratio: %.3f (%+.1f %%)\n", what, n / b, (n / b - 1) * 100 }'
done
