#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test: once as a normal
# build with g++, once with clang under AddressSanitizer and UBSan; then runs
# the fuzz targets of that second build briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
jobs=$(nproc)

# Tracked files only, so that build folders are never scanned.
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 clang-format --dry-run --Werror

# The normal build compiles each target as one unit: the shared headers
# (GoogleTest, nlohmann/json) are read once a target, not once a file, which
# takes about 45 % less processor time. The sanitizer build below keeps one
# unit per file, so a file that does not compile on its own still fails.
# Optimised as RelWithDebInfo, without the debug information nobody reads here.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

# clang compiles unoptimised code about twice as fast as g++, and the fuzz
# targets need it anyway: one tree holds the sanitized tests and the fuzz
# targets, so the program's sources are compiled twice in all, not three times.
# Line tables are all a sanitizer report needs of the debug information. A
# tree left configured with another compiler cannot be switched in place.
if [ -f build-asan/CMakeCache.txt ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_UNITY_BUILD=OFF \
  -DGFXRIP_SANITIZE=ON -DGFXRIP_FUZZ=ON -DGFXRIP_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

# The fuzz targets for 30 seconds each from their seeds: a crash, leak,
# sanitizer report or hang fails the run.
bash scripts/fuzz.sh --fresh --tree build-asan 30
