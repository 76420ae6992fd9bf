# Sourced by the tests of scripts/run.sh: make_run_sandbox <source dir> <work dir> copies run.sh,
# setup.sh and the development account server into <work>/repo and puts stand-ins in <work>/bin
# (first on PATH for run.sh): every package installed and a current Node.js, so setup.sh changes
# nothing. stub <name> <body> adds another. A run.sh started with "$mark" in its environment passes it
# to every process of the run, whichever session or parent that process ends up in: run_processes
# lists those still there, one "pid command" a line.
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
make_run_sandbox() {
  local source_dir=$1
  work=$2
  repo=$work/repo
  mark=KELVARN_RUN_MARK=$work
  mkdir -p "$repo/scripts" "$repo/tools" "$work/bin"
  cp "$source_dir/scripts/run.sh" "$source_dir/scripts/setup.sh" "$repo/scripts/"
  cp -r "$source_dir/tools/dev-account-server" "$repo/tools/"
  stub dpkg-query 'printf "install ok installed"'
  stub node 'echo v24.0.0'
  stub npm 'exit 0'
}
run_processes() {
  local file pid
  [[ ${mark:-} == KELVARN_RUN_MARK=/?* ]] || return 0
  for file in $(grep -lzxF -- "$mark" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/} pid=${pid%/environ}
    echo "$pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)"
  done
}
