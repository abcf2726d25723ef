#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs every one
# for SECONDS (default 300), all at once, sharing the cores. Prints the
# executions and the coverage each reached; fails when any target found a
# crash, a leak, a sanitizer report or a run that hung.
#
#   scripts/fuzz.sh [--fresh] [--tree DIR] [--runs N] [SECONDS]
#
# --runs: N inputs a target instead of a time, so that a run does the same
# work however busy the machine is (the test command fuzzes beside its tests).
#
# The targets are built in build-fuzz/, optimised; --tree runs them from DIR
# instead, a tree already configured with clang and -DGFXRIP_FUZZ=ON (the
# test command's sanitizer tree), whose packages are then in place already.
# The committed seeds in fuzz/corpus/<target>/ are only read. What a target
# finds on top of them gathers in TREE/corpus/<target>/ from run to run
# (--fresh starts it empty); a failing input is kept as
# TREE/findings/<target>-crash-..., and the log as TREE/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh [--fresh] [--tree DIR] [--runs N] [SECONDS]" >&2
  exit 2
}
fresh=0
tree=""
runs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1 ;;
    --tree)
      [ $# -ge 2 ] || usage
      tree=$2
      shift
      ;;
    --runs)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage
      runs=$2
      shift
      ;;
    -*) usage ;;
    *) break ;;
  esac
  shift
done
[ $# -le 1 ] || usage
seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then usage; fi
[ -z "$runs" ] || [ $# -eq 0 ] || usage
# A count of inputs is bounded in time only as a guard against a stuck run.
limits=(-max_total_time="$seconds")
if [ -n "$runs" ]; then limits=(-runs="$runs" -max_total_time=1200); fi

cores=$(nproc)
if [ -z "$tree" ]; then
  bash scripts/setup.sh --fuzz
  tree=build-fuzz
  cmake -S . -B "$tree" -DCMAKE_CXX_COMPILER=clang++-14 -DGFXRIP_FUZZ=ON -DGFXRIP_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$tree" -j"$cores" --target fuzz_all
mapfile -t targets <"$tree/fuzz/targets.txt"

mkdir -p "$tree/findings" "$tree/logs"
run_target() {
  local target=$1 work=$tree/corpus/$1
  if [ "$fresh" -eq 1 ]; then rm -rf "$work"; fi
  mkdir -p "$work"
  local status=0 target_limits=("${limits[@]}") divisor
  # A target whose inputs are whole searches takes a share of the inputs.
  divisor=$(awk -v t="$target" '$1 == t { print $2 }' "$tree/fuzz/run_shares.txt" 2>/dev/null)
  if [ -n "$runs" ] && [ -n "$divisor" ]; then
    target_limits=(-runs="$((runs / divisor))" -max_total_time=1200)
  fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$tree/fuzz/$target" "${target_limits[@]}" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$tree/findings/$target-" "$work" "fuzz/corpus/$target" \
    >"$tree/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$tree/logs/$target.status"
}

# All at once: the same processor time in all as turns of one target per
# core, but every target gets the whole of SECONDS and no core waits.
if [ -n "$runs" ]; then
  echo "fuzz: ${#targets[@]} targets at once on $cores cores, $runs inputs each"
else
  echo "fuzz: ${#targets[@]} targets at once on $cores cores, $seconds s each"
fi
for target in "${targets[@]}"; do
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
  log=$tree/logs/$target.log
  status=$(cat "$tree/logs/$target.status")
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
    log=$tree/logs/$target.log
    if [ "$(cat "$tree/logs/$target.status")" -ne 0 ]; then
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
