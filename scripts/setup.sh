#!/usr/bin/env bash
# Installs from Debian's packages what the chosen work needs. Safe to run
# again: it asks apt only for what is missing.
#   setup.sh           build and run gfxrip
#   setup.sh --demo    that, and cc65 for the stand-in image (demo.sh)
#   setup.sh --tests   that, and what the tests run and link (below)
#   setup.sh --fuzz    that, and clang with libFuzzer, lld and ninja (test.sh,
#                      fuzz.sh)
set -euo pipefail

# The program: compiler and build tools, Allegro 4 and its PNG add-on,
# libpng's headers for the encoder that keeps each image in memory until it
# is written whole, zlib's crc32 and nlohmann/json for the run's manifest, and
# pugixml, which reads back the Tiled maps a user edited, and libdivsufsort,
# whose suffix arrays find the moved bytes a BPS patch copies.
runtime=(g++ cmake make pkg-config liballegro4-dev libloadpng4-dev libpng-dev zlib1g-dev
  nlohmann-json3-dev libpugixml-dev libdivsufsort-dev)
# The stand-in cartridge image: its routine is assembled with ca65.
standin=(cc65)
# GoogleTest, Google Benchmark, clang-format and git for the format check,
# tmux for the terminal tests, strace to see and fail the calls that put the
# record on the disk, chromium to open the overview page a run writes,
# tiled to load the tilesets it writes, mandoc to lint the man page, and
# dpkg-dev (dpkg-shlibdeps) and file, which CPack needs to find the Debian
# package's dependencies, groff, which sets the installed man page, lintian,
# which checks the package as Debian would, gimp, whose batch mode edits
# a sheet that the way back then reads, and jq, which picks the tests' units
# out of the compile commands for g++ to check.
tests=(libgtest-dev libbenchmark-dev clang-format git tmux strace chromium tiled mandoc dpkg-dev
  file groff-base lintian gimp jq)
# clang with its libFuzzer and sanitizer runtimes, llvm-symbolizer, which
# gives a sanitizer report its function names and lines, lld, which links
# the sanitized tree, and ninja, which builds it.
fuzz=(clang-14 libclang-rt-14-dev llvm lld-14 ninja-build)

packages=("${runtime[@]}")
case "${1:-}" in
  "") ;;
  --demo) packages+=("${standin[@]}") ;;
  --tests) packages+=("${standin[@]}" "${tests[@]}") ;;
  --fuzz) packages+=("${standin[@]}" "${tests[@]}" "${fuzz[@]}") ;;
  *)
    echo "usage: setup.sh [--demo | --tests | --fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
