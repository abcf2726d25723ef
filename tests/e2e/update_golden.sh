#!/usr/bin/env bash
# Rewrites the golden transcripts under tests/e2e/golden/ from fresh runs of
# the current build, for a change of console text made on purpose. Read the
# diff (git diff tests/e2e/golden) like code before committing it.
#   bash tests/e2e/update_golden.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j2 --target gfxrip e2e_test e2e_run_scenarios
GFXRIP_UPDATE_GOLDEN=1 ctest --test-dir "$build" -R 'e2e_runs|Transcript\.MatchesItsGoldenFile|CommandLine\.AnswersOnTheRightStream' --output-on-failure
git status --short tests/e2e/golden
