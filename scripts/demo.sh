#!/usr/bin/env bash
# Sets up, builds, writes the stand-in cartridge image into a fresh folder and
# runs gfxrip there, unattended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gfxrip make_standin standin_image

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/gfxrip-demo-XXXXXX")
build/tools/make_standin build/tools/decompress.bin "$run_dir" --image-only
cd "$run_dir"
status=0
"$OLDPWD/build/gfxrip" </dev/null || status=$?
echo
echo "gfxrip ended with status $status; its output is in $run_dir"
exit "$status"
