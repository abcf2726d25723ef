#!/usr/bin/env bash
# Sets up, builds, writes the stand-in cartridge image into a fresh folder and
# runs gfxrip there, unattended; then names the image and the folder, and
# shows how to put an edit back. Needs no test toolchain: its build folder,
# build-demo, has the tests turned off, and every option it needs is given
# here, whatever its cache holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --demo
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGFXRIP_TESTS=OFF -DGFXRIP_STANDIN=ON \
  -DGFXRIP_BENCH=OFF -DGFXRIP_FUZZ=OFF -DGFXRIP_SANITIZE=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target gfxrip make_standin standin_routine

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/gfxrip-demo-XXXXXX")
build-demo/tools/make_standin build-demo/tools/decompress.bin "$run_dir" --image-only
gfxrip="$PWD/build-demo/gfxrip"
image="Donkey Kong Country (U) (V1.0) [!].smc"
cd "$run_dir"
status=0
"$gfxrip" </dev/null || status=$?

# In single quotes, as the shell gives back the text itself.
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
edited="${image%.smc} (edited)"
echo
echo "gfxrip ended with status $status."
echo "The stand-in image: $run_dir/$image"
echo "Its files, overview page (index.html) and record (manifest.json): $run_dir"
echo
echo "To put an edit back, change one colour of a palette and write it into a new"
echo "image:"
echo "  cd $(quoted "$run_dir")"
echo "  sed -i '6s/.*/255 0 0 sub-palette 0 colour 1/' Resources/Palettes/Levels/Jungles.gpl"
echo "  $(quoted "$gfxrip") --insert . $(quoted "$image")"
echo "The new image and its patch are then, in the same folder:"
echo "  $edited.smc"
echo "  $edited.bps"
exit "$status"
