#!/usr/bin/env bash
# What a form that inflates without end costs the way back, against the
# same folder without it, in turns: gfxrip --insert --dry-run on a copy of
# an extraction's folder as it was written, and on one whose level sheet of
# Jungles (512x1184, indexed) is the same picture in a deflate stream that
# runs on past its rows with 5.5 GiB of zeros (5.9 MB on disk, within what a
# form of that size may take); RUNS times each (default 5). Prints the
# median processor time of each and their ratio.
#   bash bench/runaway_form.sh [RUNS]
# The reader stops once the rows are complete, so the ratio stays near 1;
# libpng left to itself inflates the whole stream before it refuses it.
# The build folder (build/) must be configured with the tests (as
# scripts/test.sh leaves it); gfxrip and the stand-in image are brought up
# to date there first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake --build "$build" -j2 --target gfxrip standin_image >/dev/null
runs=${1:-5}
image="$PWD/$build/standin/Donkey Kong Country (U) (V1.0) [!].smc"
gfxrip="$PWD/$build/gfxrip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# "wall cpu" in seconds of one command, cpu being user plus system time.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null </dev/null || true; } 2>&1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$gfxrip" --yes -o "$scratch/out" "$image" >/dev/null
for kind in clean runaway; do
  mkdir -p "$scratch/$kind/Resources"
  cp -r "$scratch/out/manifest.json" "$scratch/out/GFX Files" "$scratch/out/PAL Files" \
    "$scratch/out/TIS Files" "$scratch/$kind/"
  for part in Palettes Tiles Sheets Maps; do
    cp -r "$scratch/out/Resources/$part" "$scratch/$kind/Resources/"
  done
done
# The sheet's rows, deflated and fully flushed, then one block of 64 MiB of
# zeros (the same bytes after every full flush) 88 times, an empty last
# block and the stream's checksum; in IDAT chunks of 64 KiB.
perl -MCompress::Raw::Zlib -e '
  open(F, "<:raw", $ARGV[0]) or die; local $/; my $png = <F>; close F;
  my ($at, @chunks, $packed) = (8);
  while ($at + 12 <= length $png) {
    my ($n, $type) = unpack("N a4", substr($png, $at, 8));
    push @chunks, [$type, substr($png, $at + 8, $n)];
    $packed .= $chunks[-1][1] if $type eq "IDAT";
    $at += 12 + $n;
  }
  my ($in) = Compress::Raw::Zlib::Inflate->new();
  my $rows; $in->inflate($packed, $rows) == Z_STREAM_END or die "no stream";
  my ($out) = Compress::Raw::Zlib::Deflate->new(-Level => 9, -AppendOutput => 1);
  my ($stream, $block) = ("", "");
  $out->deflate($rows, $stream); $out->flush($stream, Z_FULL_FLUSH);
  my $zeros = "\0" x (64 << 20);
  $out->deflate($zeros, $block); $out->flush($block, Z_FULL_FLUSH);
  my $count = 88;
  my $adler = Compress::Raw::Zlib::adler32($rows);
  my ($a, $b) = ($adler & 0xFFFF, $adler >> 16);
  $b = ($b + (($count * length $zeros) % 65521) * $a) % 65521;
  $stream .= $block x $count;
  $stream .= "\x03\x00" . pack("N", ($b << 16) | $a);
  my $chunk = sub { my ($t, $d) = @_;
    pack("N", length $d) . $t . $d . pack("N", Compress::Raw::Zlib::crc32($t . $d)) };
  my $new = substr($png, 0, 8);
  for my $c (@chunks) {
    next if $c->[0] eq "IDAT";
    if ($c->[0] eq "IEND") {
      for (my $i = 0; $i < length $stream; $i += 65536) {
        $new .= $chunk->("IDAT", substr($stream, $i, 65536));
      }
    }
    $new .= $chunk->($c->[0], $c->[1]);
  }
  open(F, ">:raw", $ARGV[0]) or die; print F $new; close F;
' "$scratch/runaway/Resources/Sheets/Jungles.png"
echo "the runaway form: $(stat -c %s "$scratch/runaway/Resources/Sheets/Jungles.png") bytes"
"$gfxrip" --insert "$scratch/runaway" --dry-run "$image" >"$scratch/runaway.log" || true
sed 's/^/  /' "$scratch/runaway.log"

: >"$scratch/clean.times"
: >"$scratch/runaway.times"
for ((i = 1; i <= runs; i++)); do
  for kind in clean runaway; do
    timed "$gfxrip" --insert "$scratch/$kind" --dry-run "$image" >>"$scratch/$kind.times"
  done
done
c=$(cut -d' ' -f2 "$scratch/clean.times" | median)
r=$(cut -d' ' -f2 "$scratch/runaway.times" | median)
echo "insert --dry-run, as written:     cpu $(cut -d' ' -f2 "$scratch/clean.times" | paste -sd' ') -> median $c s"
echo "insert --dry-run, runaway form:   cpu $(cut -d' ' -f2 "$scratch/runaway.times" | paste -sd' ') -> median $r s"
awk -v c="$c" -v r="$r" 'BEGIN { printf "cpu ratio runaway/as written: %.2f\n", r / c }'
