#!/usr/bin/env bash
# Sets up, builds, writes the stand-in cartridge image into a fresh folder and
# runs gfxrip there, unattended. Needs no test toolchain: its build folder,
# build-demo, has the tests turned off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --demo
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGFXRIP_TESTS=OFF -DGFXRIP_STANDIN=ON \
  >/dev/null
cmake --build build-demo -j"$(nproc)" --target gfxrip make_standin standin_routine

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/gfxrip-demo-XXXXXX")
build-demo/tools/make_standin build-demo/tools/decompress.bin "$run_dir" --image-only
cd "$run_dir"
status=0
"$OLDPWD/build-demo/gfxrip" </dev/null || status=$?
echo
echo "gfxrip ended with status $status; its output is in $run_dir"
exit "$status"
