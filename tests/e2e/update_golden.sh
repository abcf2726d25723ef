#!/usr/bin/env bash
# Rewrites the golden transcripts under tests/e2e/golden/ (the fault runs'
# under golden/faults/) from fresh runs of the current build, for a change of
# console text made on purpose. Read the diff (git diff tests/e2e/golden)
# like code before committing it.
#   bash tests/e2e/update_golden.sh [build-folder]   (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
cmake --build "$build" -j"$(nproc)" --target gfxrip e2e_test e2e_run_scenarios
e2e="$build/tests/e2e"
(cd "$e2e" && ./e2e_run_scenarios >/dev/null)
(cd "$e2e" && GFXRIP_UPDATE_GOLDEN=1 ./e2e_test --gtest_brief=1 \
  --gtest_filter='Runs/Transcript.MatchesItsGoldenFile/*:Arguments/CommandLine.*:Cases/Fault.*:Insert.*') ||
  true
(cd "$e2e" && ./e2e_run_scenarios --unmount)
git status --short tests/e2e/golden
