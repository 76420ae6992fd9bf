#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
preset=${KELVARN_PRESET:-dev}
cmake --preset "$preset"
# A job per core, unless CMake's own CMAKE_BUILD_PARALLEL_LEVEL says how many; the tests run as many at
# once, unless ctest's own CTEST_PARALLEL_LEVEL says otherwise.
jobs=(-j "$(nproc)") test_jobs=(-j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}")
[[ -z ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] || jobs=()
[[ -z ${CTEST_PARALLEL_LEVEL:-} ]] || test_jobs=()
cmake --build --preset "$preset" "${jobs[@]}"
ctest --preset "$preset" "${test_jobs[@]}"
