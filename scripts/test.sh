#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test. Two trees, built
# side by side:
#   build       g++, optimised as it ships: the program, and the checks of
#               what ships (install, package, room boundaries); the
#               encoder's whole table of formats (label optimised), whose
#               searches are long under the sanitizers; the other tests'
#               code checked by g++ too, not built;
#   build-asan  clang under AddressSanitizer and UBSan: every other target
#               (the benchmarks only compiled) and every other test, whose
#               end-to-end comparisons run build's optimised program and
#               a core the sanitized one, and the encoder's tile edits;
#               the fuzz targets briefly beside.
# Each test runs once: in the sanitized tree a fault shows as a failed check
# and as a sanitizer report alike.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
jobs=$(nproc)

# Tracked files only, so that build folders are never scanned.
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 -P"$jobs" -n 32 clang-format --dry-run --Werror

# The shipped tree compiles one unit per target; the sanitized tree below
# compiles each of the program's files alone, as a plain cmake build does, so
# one that does not compile on its own still fails. The g++ build runs
# beside the clang one, its output kept for when it fails: each build has
# stretches (configuring, linking, making the stand-in) that leave a core
# idle.
# The README's own steps configure build/ too (with the tests off, say): each
# option this tree needs is given here, whatever the cache holds, and a tree
# made with another compiler or generator is made again.
shipped_compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null || true)
if [ -f build/CMakeCache.txt ] &&
  ! { "$shipped_compiler" --version 2>/dev/null | grep -q 'Free Software Foundation' &&
    grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' build/CMakeCache.txt; }; then
  rm -rf build
fi
compiler=()
[ -f build/CMakeCache.txt ] || compiler=(-DCMAKE_CXX_COMPILER=g++)
cmake -G "Unix Makefiles" -S . -B build "${compiler[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DGFXRIP_TESTS=ON -DGFXRIP_BENCH=OFF -DGFXRIP_FUZZ=OFF -DGFXRIP_SANITIZE=OFF -DGFXRIP_WERROR=ON \
  >/dev/null
# g++ checks the tests' code as well (clang builds and runs it below), so
# that code only one of the two compilers accepts, or warns of, fails here:
# each unit of the tests syntax only, which takes half the time compiling
# it would, and none to link.
gxx_test_syntax() {
  jq -j --arg src "$PWD/tests/" --arg bin "$PWD/build/tests/" \
    '.[] | select((.file | startswith($src)) or (.file | startswith($bin)))
      | "cd \(.directory | @sh) && \(.command) -fsyntax-only\u0000"' build/compile_commands.json |
    xargs -0 -n 1 -P"$jobs" sh -c
}
# Each background step is a process group of its own (setsid), so that when
# a step fails, all that still runs for it (make's compilers, the fuzzers)
# is stopped with it.
export -f gxx_test_syntax
export jobs
setsid bash -c 'set -o pipefail; cmake --build build -j"$jobs" --target gfxrip encode_tests && gxx_test_syntax' \
  >build/shipped-build.log 2>&1 &
shipped_build=$!
background=("$shipped_build")
stop_background() {
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
}
trap stop_background EXIT

# clang compiles unoptimised code about twice as fast as g++, and the fuzz
# targets need it anyway; lld links its twenty programs in a third of the
# time; ninja starts a target's files while the libraries it links are still
# being built, where make waits (81 s against 69 s for this tree). Line
# tables are all a sanitizer report needs of the debug information. A tree
# left configured with another compiler or generator cannot be switched in
# place.
if [ -f build-asan/CMakeCache.txt ] &&
  ! { grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' build-asan/CMakeCache.txt &&
    grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build-asan/CMakeCache.txt; }; then
  rm -rf build-asan
fi
cmake -G Ninja -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_UNITY_BUILD=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
  -DGFXRIP_TESTS=ON -DGFXRIP_SANITIZE=ON -DGFXRIP_FUZZ=ON -DGFXRIP_BENCH=ON -DGFXRIP_WERROR=ON \
  -DGFXRIP_SHIPPED_BINARY="$PWD/build/gfxrip" >/dev/null
cmake --build build-asan -j"$jobs"

if ! wait "$shipped_build"; then
  cat build/shipped-build.log
  exit 1
fi
background=()
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs" -L 'shipped|optimised'

# The fuzz targets, 6,000 inputs each from their seeds, beside the sanitized
# tests: those wait on the programs they run, the fuzzers never do. Every
# seed runs first; beyond them, the 9,000 to 20,000 inputs that 30 seconds
# gave each target found one new edge in all three, so the test command stops
# sooner and scripts/fuzz.sh searches for longer. A crash, leak, sanitizer report or hang
# fails the run.
setsid bash scripts/fuzz.sh --fresh --tree build-asan --runs 6000 >build-asan/fuzz-summary.txt 2>&1 &
fuzzing=$!
background=("$fuzzing")
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE 'shipped|optimised'
fuzz_status=0
wait "$fuzzing" || fuzz_status=$?
background=()
cat build-asan/fuzz-summary.txt
exit "$fuzz_status"
