#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs every one
# for SECONDS (default 300), as many at a time as there are cores. Prints the
# executions and the coverage each reached; fails when any target found a
# crash, a leak, a sanitizer report or a run that hung.
#
#   scripts/fuzz.sh [--fresh] [SECONDS]
#
# The committed seeds in fuzz/corpus/<target>/ are only read. What a target
# finds on top of them gathers in build-fuzz/corpus/<target>/ from run to run
# (--fresh starts it empty); a failing input is kept as
# build-fuzz/findings/<target>-crash-..., and the log as build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=0
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi
seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [--fresh] [SECONDS]" >&2
  exit 2
fi

bash scripts/setup.sh --fuzz
cores=$(nproc)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DGFXRIP_FUZZ=ON -DGFXRIP_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$cores" --target fuzz_all
mapfile -t targets < build-fuzz/fuzz/targets.txt

mkdir -p build-fuzz/findings build-fuzz/logs
run_target() {
  local target=$1 work=build-fuzz/corpus/$1
  if [ "$fresh" -eq 1 ]; then rm -rf "$work"; fi
  mkdir -p "$work"
  local status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" "$work" "fuzz/corpus/$target" \
    >"build-fuzz/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"build-fuzz/logs/$target.status"
}

echo "fuzz: ${#targets[@]} targets, $seconds s each, $cores at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
  run_target "$target" &
done
wait

# Reads "cov: N" and "ft: N" from libFuzzer's INITED (seeds loaded) and
# DONE (or last) status lines, and its final statistics.
field() { sed -n "s/.*$2: \([0-9]*\).*/\1/p" <<<"$1"; }
final_stat() { sed -n "s/^stat::$2: *\([0-9]*\).*/\1/p" "$1" | tail -n 1; }

failed=0
printf '%-20s %12s %8s %14s %14s %6s  %s\n' target executions exec/s coverage features inputs result
for target in "${targets[@]}"; do
  log=build-fuzz/logs/$target.log
  status=$(cat "build-fuzz/logs/$target.status")
  start=$(grep -m 1 -E '^#[0-9]+[[:space:]]+INITED' "$log" || true)
  end=$(grep -E '^#[0-9]+[[:space:]]+(DONE|NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 1 || true)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAILED (exit $status), see $log"
    failed=1
  fi
  printf '%-20s %12s %8s %14s %14s %6s  %s\n' "$target" \
    "$(final_stat "$log" number_of_executed_units)" "$(final_stat "$log" average_exec_per_sec)" \
    "$(field "$start" cov) -> $(field "$end" cov)" "$(field "$start" ft) -> $(field "$end" ft)" \
    "$(final_stat "$log" new_units_added)" "$result"
done

if [ "$failed" -ne 0 ]; then
  for target in "${targets[@]}"; do
    log=build-fuzz/logs/$target.log
    if [ "$(cat "build-fuzz/logs/$target.status")" -ne 0 ]; then
      echo
      echo "---- $target ----"
      # The report's head (what went wrong, where) without the shadow-byte map.
      grep -E -A 14 '^==[0-9]+==ERROR|runtime error|check failed|ERROR: libFuzzer' "$log" | head -n 30
      grep -E '^SUMMARY' "$log" || true
      sed -n 's/.*Test unit written to /finding: /p' "$log"
    fi
  done
  exit 1
fi
