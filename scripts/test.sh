#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test: once as a normal
# build, once under AddressSanitizer and UBSan (without the benchmarks, which
# the normal build already compiles); then runs the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)

# Tracked files only, so that build folders are never scanned.
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGFXRIP_SANITIZE=ON -DGFXRIP_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

# The fuzz targets (clang, libFuzzer) for 30 seconds each from their seeds:
# a crash, leak, sanitizer report or hang fails the run.
bash scripts/fuzz.sh --fresh 30
