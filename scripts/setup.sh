#!/usr/bin/env bash
# Installs what building, running and testing gfxrip needs, from Debian's
# packages. Safe to run again: it asks apt only for what is missing.
#   --program  only what building and running the program needs
#   --fuzz     also clang and its libFuzzer and sanitizer runtimes (scripts/fuzz.sh)
set -euo pipefail

# Building and running the program.
program=(
  g++ cmake make pkg-config
  liballegro4-dev libloadpng4-dev libpng-dev zlib1g-dev nlohmann-json3-dev
)
# The tests, the stand-in image and the benchmarks; chromium opens the
# overview page a run writes.
tests=(
  googletest libgtest-dev libbenchmark-dev
  cc65
  strace tmux
  chromium
)

packages=("${program[@]}")
case "${1:-}" in
  --program) ;;
  --fuzz) packages+=("${tests[@]}" clang-14 libclang-rt-14-dev) ;;
  *) packages+=("${tests[@]}") ;;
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
