# Sourced by the tests of scripts/run.sh: make_run_sandbox <source dir> <work dir> copies run.sh with
# its supervisor, setup.sh, test.sh and the development account server into <work>/repo and puts
# stand-ins in <work>/bin (first on PATH for run.sh): every package installed and a current Node.js,
# so setup.sh changes nothing. stub <name> <body> adds another. A run.sh started with "$mark" in its environment
# passes it to every process of the run, whichever session or parent that process ends up in:
# run_processes lists those still there, one "pid command" a line.
source "${BASH_SOURCE[0]%/*}/wait_until.sh"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
make_run_sandbox() {
  local source_dir=$1
  work=$2
  repo=$work/repo
  mark=KELVARN_RUN_MARK=$work
  mkdir -p "$repo/scripts" "$repo/tools" "$work/bin"
  cp "$source_dir"/scripts/{run.sh,run_supervisor.py,run_log.py,setup.sh,test.sh,build_jobs.sh,skipped_tests.py} "$repo/scripts/"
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
nothing_left() { [[ -z $(run_processes) ]]; }
# end_run: what a test leaves behind goes, its run's processes with SIGKILL, and then $work.
end_run() {
  local pid
  for pid in $(run_processes | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
# run_failed <what>: the test fails there, showing the run's processes and the ends of its output
# ($work/out, $work/err) and of $log.
run_failed() {
  echo "FAIL: $*" >&2
  echo "--- processes of the run:" >&2
  run_processes >&2
  # Only regular files: a named pipe in their place (as some cases plant) would hold the failure up.
  for f in "$work/out" "$work/err" "$log"; do echo "--- $f" >&2; [[ ! -f $f ]] || tail -n 20 "$f" >&2 || true; done
  exit 1
}
# stub_run_steps: stand-ins for the packages check, the build, Xvfb and the session bus, each as noisy
# as the real one. With KELVARN_HOLD=<setup|configure|build> the step waits until a signal ends it and
# says so in $KELVARN_HOLD_NOTE; with KELVARN_STAND_IN_RUNS=<file> the built Kelvarn runs until SIGTERM,
# with KELVARN_STAND_IN_LOCK=<folder> it holds the user's data lock there, as Kelvarn does, and with
# KELVARN_STAND_IN_HANDS_OVER set it logs that it brought a running one's window to the front and ends
# normally; with KELVARN_STAND_IN_ENV=<file> it writes there what it was given of DISPLAY, XAUTHORITY
# and DBUS_SESSION_BUS_ADDRESS. With KELVARN_CMAKE_CALLS=<file>, each cmake call adds its arguments to
# the file, a line each; with KELVARN_XVFB_ARGS=<file>, Xvfb writes its arguments there. The build's dry
# run (-n) always finds something to build.
stub_run_steps() {
  # hold <step> [<child>]: a stand-in's first line; with KELVARN_HOLD=<step> it waits on a child of its
  # own (sleep 300, or <child>; as a build waits on its compilers) and says so in $KELVARN_HOLD_NOTE,
  # until a signal ends them.
  hold() { printf '[[ ${KELVARN_HOLD:-} != %s ]] || { %s & echo held >"$KELVARN_HOLD_NOTE"; wait; }\n' "$1" "${2:-sleep 300}"; }
  stub dpkg-query "$(hold setup)"'
  printf "install ok installed"'
  # The build as Ninja runs the page's npm ci: in a process group of its own, it writes into
  # node_modules and, when stopped, goes on writing for a second as it undoes its work. A build starts
  # by emptying node_modules, and fails while something still writes there, as npm ci does.
  stub cmake '
  [[ -z ${KELVARN_CMAKE_CALLS:-} ]] || echo "$*" >>"$KELVARN_CMAKE_CALLS"
  if [[ $1 == --build && " $* " == *" -n "* ]]; then
    # A dry run: there is always something to build.
    echo "[1/150] Building CXX object noise-1.o"
  elif [[ $1 == --build ]]; then
    modules=$2/web/node_modules
    rm -rf "$modules" && mkdir -p "$modules" || exit 1
    for i in $(seq 150); do echo "[$i/150] Building CXX object noise-$i.o"; done
    if [[ ${KELVARN_HOLD:-} == build ]]; then
      set -m
      (trap "for i in \$(seq 100); do : >\"$modules/undone-\$i\"; sleep 0.01; done; exit 0" TERM
       while :; do : >"$modules/file-$RANDOM"; sleep 0.01; done) &
      set +m
      echo held >"$KELVARN_HOLD_NOTE"
      wait
    fi
    app=$2/kelvarn-desktop/src/lib/kelvarn
    mkdir -p "$(dirname "$app")"
    # First, as Kelvarn does: with KELVARN_STAND_IN_LOCK=<folder>, the data lock there, or the sentence
    # and status 3 of a second start. Its output does not end its last line. With KELVARN_STAND_IN_RUNS
    # set it runs until SIGTERM, which it notes, and then ends normally.
    cat >"$app" <<"APP"
#!/usr/bin/env bash
if [[ -n ${KELVARN_STAND_IN_LOCK:-} ]]; then
  exec 9>>"$KELVARN_STAND_IN_LOCK/kelvarn.lock"
  flock -n 9 || { echo "Kelvarn is already running for this user (it holds $KELVARN_STAND_IN_LOCK)." >&2; exit 3; }
fi
[[ -z ${KELVARN_STAND_IN_ENV:-} ]] || env | grep -E "^(DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=" | sort >"$KELVARN_STAND_IN_ENV"
for i in $(seq 40); do echo "(kelvarn:1): Gtk-WARNING **: noise $i" >&2; done
if [[ -n ${KELVARN_STAND_IN_HANDS_OVER:-} ]]; then
  echo "[2025-01-01][00:00:00][INFO][app_lib] Kelvarn is already running for this user; its window was brought to the front."
  exit 0
fi
printf "(kelvarn:1): last words" >&2
[[ -z ${KELVARN_STAND_IN_RUNS:-} ]] && exit 0
trap "echo TERM >\"$KELVARN_STAND_IN_RUNS\"; exit 0" TERM
echo running >"$KELVARN_STAND_IN_RUNS"
while :; do sleep 0.1; done
APP
    chmod +x "$app"
  else
    # A child that ignores SIGTERM: run.sh ends it with SIGKILL.
  '"$(hold configure '(trap "" TERM; exec sleep 300)')"'
    for i in $(seq 20); do echo "-- Configuring noise $i"; done
  fi'
  stub Xvfb '[[ -z ${KELVARN_XVFB_ARGS:-} ]] || echo "$*" >"$KELVARN_XVFB_ARGS"; echo 7 >&3; exec sleep 30'
  # The session bus starts the accessibility bus launcher, which its parent leaves behind in the bus's
  # session; stopped, it takes a moment to say so, and does not end its line.
  stub dbus-daemon 'echo "dbus-daemon noise" >&2; echo unix:path=/nonexistent >&4
  ( (trap "sleep 0.2; printf \"Failed to launch bus: Bus exited with code 0\" >&2; exit 0" TERM; sleep 30 & wait) & )
  exec sleep 30'
}
