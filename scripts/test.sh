#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs every test, and names each
# test that did not run here with the reason it gave.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_jobs.sh
check_build_parallel_level test
bash scripts/setup.sh --test
preset=${KELVARN_PRESET:-dev}
cmake --preset "$preset"
# A job per core, unless CMake's own CMAKE_BUILD_PARALLEL_LEVEL says how many; the tests run as many at
# once, unless ctest's own CTEST_PARALLEL_LEVEL says otherwise.
jobs=(-j "$(nproc)") test_jobs=(-j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}")
[[ -z ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] || jobs=()
[[ -z ${CTEST_PARALLEL_LEVEL:-} ]] || test_jobs=()
cmake --build --preset "$preset" "${jobs[@]}"
# ctest says only that a test was skipped; its report has why.
report=build/$preset/Testing/junit.xml
rm -f "$report"
status=0
ctest --preset "$preset" "${test_jobs[@]}" --output-junit "$PWD/$report" || status=$?
if [[ -e $report ]] || ((status == 0)); then
  python3 scripts/skipped_tests.py "$report" || ((status)) || status=1
fi
exit "$status"
