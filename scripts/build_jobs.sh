# Sourced by the scripts that build. CMake's own CMAKE_BUILD_PARALLEL_LEVEL says how many jobs a
# build runs, when set; a value CMake would refuse (it takes 1 to 2147483647) would have it say so
# and run a job per core, dropping a user's limit, so it is refused here before anything starts.
# check_build_parallel_level <who>: ends the script with status 2 and one sentence on such a value.
check_build_parallel_level() {
  [[ -n ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] || return 0
  [[ $CMAKE_BUILD_PARALLEL_LEVEL =~ ^0*([1-9][0-9]{0,9})$ ]] && ((BASH_REMATCH[1] <= 2147483647)) && return 0
  echo "$1: CMAKE_BUILD_PARALLEL_LEVEL is \"$CMAKE_BUILD_PARALLEL_LEVEL\"; it must be a number of build jobs, 1 or more, or unset for a job per core; nothing was started." >&2
  exit 2
}
