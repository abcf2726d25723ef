#!/usr/bin/env bash
# The encoder on every test format's image (the stand-in remade with the
# format's routine and streams): each set re-encoded whole, then a tile of
# each set edited and put back. Sizes against the image's own streams,
# image bytes changed and seconds; needs build/ configured with tests and
# benchmarks (GFXRIP_TESTS=ON, GFXRIP_BENCH=ON).
#   bench/encode_formats.sh [FORMAT ...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j"$(nproc)" --target make_format_image encode_ratio tile_edit >/dev/null
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(standin second command_bits flag_bits long_form nibbles outside_table)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for format in "${formats[@]}"; do
  build/tests/encode/make_format_image "$format" "$work/$format.smc" >/dev/null
  echo "== $format: each set re-encoded whole"
  build/bench/encode/encode_ratio "$work/$format.smc"
  echo "== $format: a tile of each set edited"
  build/bench/encode/tile_edit "$work/$format.smc"
done
