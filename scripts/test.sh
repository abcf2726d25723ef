#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test. Two trees:
#   build       g++, optimised as shipped: the program, the stand-in builder
#               and the benchmarks, and the checks of what ships (install,
#               package, room boundaries);
#   build-asan  clang under AddressSanitizer and UBSan: every target, and
#               every test, the released binary's run among them; then the
#               fuzz targets briefly.
# Each test runs once: in the sanitized tree a fault shows as a failed check
# and as a sanitizer report alike.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
jobs=$(nproc)

# Tracked files only, so that build folders are never scanned.
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 clang-format --dry-run --Werror

# One unit per target: the shared headers are read once a target, not once a
# file. The sanitized tree below compiles each of the program's files alone,
# so one that does not compile on its own still fails.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j"$jobs" --target gfxrip_shipped
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs" -L shipped

# clang compiles unoptimised code about twice as fast as g++, and the fuzz
# targets need it anyway; lld links its twenty programs in a third of the
# time. Line tables are all a sanitizer report needs of the debug
# information. A tree left configured with another compiler cannot be
# switched in place.
if [ -f build-asan/CMakeCache.txt ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_UNITY_BUILD=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
  -DGFXRIP_SANITIZE=ON -DGFXRIP_FUZZ=ON -DGFXRIP_BENCH=OFF \
  -DGFXRIP_SHIPPED_BINARY="$PWD/build/gfxrip" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE shipped

# The fuzz targets for 30 seconds each from their seeds: a crash, leak,
# sanitizer report or hang fails the run.
bash scripts/fuzz.sh --fresh --tree build-asan 30
