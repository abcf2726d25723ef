#!/usr/bin/env bash
# The BPS patch gfxrip --insert writes, against the baseline writer of
# SourceRead and TargetRead alone, on the same pairs in the same run: the
# stand-in image and the new image of a one-tile edit (tile 200, as
# bench/insert.sh edits it) of each of the 13 compressed sets, of all 13 at
# once, and of Ice Caves redrawn. No BPS creator is packaged by Debian, so
# the baseline is the writer gfxrip had before.
#   bash bench/patch_sizes.sh
# The build folder (build/, or $BUILD) must be configured with the tests and
# benchmarks; gfxrip, the stand-in image and patch_size are brought up to
# date there first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake --build "$build" -j2 --target gfxrip standin_image patch_size >/dev/null
image="$PWD/$build/standin/Donkey Kong Country (U) (V1.0) [!].smc"
gfxrip="$PWD/$build/gfxrip"
patch_size="$PWD/$build/bench/insert/patch_size"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$gfxrip" --yes -o "$scratch/out" "$image" >/dev/null

sets=(Jungles Caves "Mine Shafts" Mines Factories "Water Corals" Temples "Snow Glaciers"
  "Ice Caves" "Mine Carts" "Tree Towns" Forests "Boss Lairs")
edit_tile() {
  perl -e 'open(F, "+<", $ARGV[0]) or die; binmode F; seek(F, 200 * 32, 0);
    print F pack("C*", map { ($_ * 37 + 11) & 255 } 0 .. 31); close F' "$1"
}
redraw_set() {
  perl -e 'local $/; open(F, "+<", $ARGV[0]) or die; binmode F; my $d = <F>;
    for (my $t = 0; $t + 32 <= length $d; $t += 32) {
      my $n = ""; for my $h (0, 16) { $n .= substr($d, $t + $h + 2 * $_, 2) for reverse 0 .. 7 }
      substr($d, $t, 32) = $n }
    seek(F, 0, 0); print F $d; close F' "$1"
}
fresh_copy() {
  rm -rf "$scratch/edit"
  mkdir -p "$scratch/edit"
  cp -r "$scratch/out/manifest.json" "$scratch/out/GFX Files" "$scratch/out/PAL Files" \
    "$scratch/out/TIS Files" "$scratch/edit/"
}
# One pair: the edit made, the new image written, both patches measured.
measure() {
  local label=$1
  "$gfxrip" --insert "$scratch/edit" -o "$scratch/new.smc" "$image" >"$scratch/log" || {
    echo "$label: the insert failed:" >&2
    cat "$scratch/log" >&2
    return 0
  }
  "$patch_size" "$image" "$scratch/new.smc" "$label" | tee -a "$scratch/sizes"
  rm -f "$scratch/new.smc" "$scratch/new.bps"
}

printf '%-16s %8s %8s %8s\n' pair baseline writer ratio
: >"$scratch/sizes"
for s in "${sets[@]}"; do
  fresh_copy
  edit_tile "$scratch/edit/GFX Files/Levels/$s.GFX"
  measure "$s"
done
fresh_copy
for s in "${sets[@]}"; do edit_tile "$scratch/edit/GFX Files/Levels/$s.GFX"; done
measure "every set"
fresh_copy
redraw_set "$scratch/edit/GFX Files/Levels/Ice Caves.GFX"
measure "Ice Caves redrawn"
awk '{ b += $(NF - 2); w += $(NF - 1) }
  END { printf "total: baseline %d bytes, writer %d bytes, ratio %.3f\n", b, w, w / b }' \
  "$scratch/sizes"
