#!/usr/bin/env bash
# The run command: installs what is missing, starts the development account server, builds Kelvarn
# against it (in build/run, so the test build keeps its built-in addresses) and starts Kelvarn.
# Without a display it starts it on a virtual one (Xvfb, with a session bus of its own) and says so.
# The account server stops when Kelvarn exits. Ctrl+C, a closed terminal (SIGHUP) or SIGTERM to this
# script end Kelvarn as its tray's "Quit" does, and then everything the script started: the helpers run
# in sessions of their own, so only this script and Kelvarn see the terminal's signals. Before Kelvarn
# runs, the same signals stop the step under way (setup, configuring, the build) with every process it
# started, and the script says so. The build's and the session's output go to build/run/run.log; the
# terminal shows a line per step and, once the window is up, what to do next.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/run
log=$build/run.log
server_pid= xvfb_pid= bus_pid= app_pid= pipe=
# stop_helper <pid>: ends a helper started with setsid and everything in its session (the session bus
# takes the accessibility bus it started with it), and waits until they have all gone, so that none
# of them writes to the log after this script's last line.
stop_helper() {
  [[ -z $1 ]] || stop_session "$1"
}
cleanup() {
  stop_helper "$server_pid"
  stop_helper "$bus_pid"
  stop_helper "$xvfb_pid"
  server_pid= bus_pid= xvfb_pid=
  [[ -z $pipe ]] || rm -f "$pipe"
}

# The build's step counter is a terminal line that each step rewrites; what is said next starts below
# it.
counter_open=
close_counter() {
  [[ -z $counter_open ]] || { counter_open=; printf '\n' 2>/dev/null || true; }
}
say() { close_counter; echo "run: $*"; }
# log_line <text>: a line of this script in the log, on a line of its own even when the output before
# it (the accessibility bus's last words, say) did not end its line.
log_line() {
  local newline=
  [[ ! -s $log || $(tail -c 1 "$log" | wc -l) == 1 ]] || newline=$'\n'
  printf '%s%s\n' "$newline" "$*" >>"$log"
}
# report <text>: a closing line, kept in the log too; a terminal that has gone is no error.
report() {
  { log_line "run: $*"; } 2>/dev/null || true
  close_counter
  echo "run: $*" 2>/dev/null || true
}

# A step runs in the background and is waited for, so that a signal to this script is handled at
# once, not when the step has ended. start_step <what> <session|here> <output> <command...> starts
# it with its output appended to <output>: "session" gives it a session of its own, every process of
# which a signal stops; "here" keeps it in this script's process group, on the terminal, where sudo
# can ask for a password, and a signal stops its process tree. <what> names it in the line that says
# what a signal stopped. finish_step waits for it and returns its status.
step_what= step_where= step_pid= last_started=
start_step() {
  step_what=$1 step_where=$2 last_started=${!:-}
  local output=$3
  shift 3
  if [[ $step_where == session ]]; then setsid "$@" >>"$output" 2>&1 &
  else "$@" >>"$output" 2>&1 & fi
  step_pid=$!
}
finish_step() {
  local status=0
  wait "$step_pid" || status=$?
  step_pid= step_what=
  return "$status"
}
# step <what> <named> <session|here> <command...>: a step whose output goes to the log; on failure it
# shows the end of the log and stops.
step() {
  local what=$1 named=$2 where=$3
  shift 3
  say "$what..."
  log_line "=== $what"
  start_step "$named" "$where" "$log" "$@"
  if ! finish_step; then
    echo "run: $what failed; the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# session_processes <leader> [<pid>:<start>...]: what is left of a step or a helper, one
# "<pid>:<start>" a line, sorted (the start time tells a process from a later one with the same
# number): the leader, every process of the session it leads (Ninja puts each command in a process
# group of its own, but none of them leaves the session), each process given that is still the same,
# and every process below one of those (a step that runs "here" shares this script's session).
session_processes() {
  local leader=$1 file line pid entry todo=()
  local -A children=() given=() found=()
  # Its own word splitting: a signal handled during the build's "IFS= read" runs with that IFS.
  local IFS=$' \t\n'
  shift
  for entry; do given[$entry]=1; done
  for file in /proc/[0-9]*/stat; do
    { read -r line <"$file"; } 2>/dev/null || continue
    pid=${line%% *}
    # The fields past the command's name, which may hold spaces and parentheses: the state, the
    # parent, the process group, the session, ..., the start time as the 20th.
    set -- ${line##*) }
    [[ $1 != [ZX] ]] || continue
    entry=$pid:${20}
    children[$2]+=" $entry"
    [[ $pid != "$leader" && $4 != "$leader" && -z ${given[$entry]:-} ]] || todo+=("$entry")
  done
  while ((${#todo[@]})); do
    entry=${todo[-1]}
    unset 'todo[-1]'
    [[ -z ${found[$entry]:-} ]] || continue
    found[$entry]=1
    todo+=(${children[${entry%:*}]:-})
  done
  ((${#found[@]} == 0)) || printf '%s\n' "${!found[@]}" | sort
}
# signal_each <signal> <pid>:<start>...
signal_each() {
  local signal=$1
  shift
  (($#)) && kill "-$signal" "${@%:*}" 2>/dev/null || true
}
# stop_session <leader>: ends the leader, a child of this script, and every process session_processes
# finds of it. They are frozen first (SIGSTOP, again until no new one shows, or 50 times: one that
# this script may not stop, such as sudo, can go on starting others) so that none of them starts a
# process that would escape, then get SIGTERM; it waits until none of them is left, with SIGKILL
# after 10 seconds.
stop_session() {
  local frozen=() listed=() i
  mapfile -t listed < <(session_processes "$1")
  for ((i = 0; i < 50; i++)); do
    [[ ${listed[*]} != "${frozen[*]}" ]] || break
    frozen=("${listed[@]}")
    signal_each STOP "${frozen[@]}"
    mapfile -t listed < <(session_processes "$1" "${frozen[@]}")
  done
  frozen=("${listed[@]}")
  signal_each TERM "${frozen[@]}"
  signal_each CONT "${frozen[@]}"
  for ((i = 1; i <= 150; i++)); do
    mapfile -t listed < <(session_processes "$1" "${frozen[@]}")
    ((${#listed[@]})) || break
    ((i != 100)) || signal_each KILL "${listed[@]}"
    sleep 0.1
  done
  wait "$1" 2>/dev/null || true
}
# stop_step: stops the step that runs, with every process it started.
stop_step() {
  # A signal that came as the step started: it is $! once started.
  [[ -n $step_pid || -z $step_what || ${!:-} == "$last_started" ]] || step_pid=$!
  [[ -z $step_pid ]] || stop_session "$step_pid"
  step_pid=
}

# A zero status is a normal end: the tray's "Quit", the window closed, Ctrl+C, SIGHUP or SIGTERM.
# The helpers stop first, so that the closing line is the last of the log.
ended() {
  cleanup
  if (($1 == 0)); then
    report "Kelvarn ended normally."
  else
    { echo "run: Kelvarn ended with status $1; the last lines of $log:" && tail -n 30 "$log"; } >&2 2>/dev/null || true
    log_line "run: Kelvarn ended with status $1."
  fi
  exit "$1"
}

# Ctrl+C, the terminal closed, or a kill, from the first step on. Once Kelvarn runs, it gets SIGTERM
# and is waited for, then the helpers stop; the script ends with Kelvarn's status (0 for its normal
# end). Before, the step that runs stops with every process it started, then the helpers; the script
# says which signal stopped which step and ends with 128+n. A further signal (a closing terminal
# sends SIGHUP more than once) changes nothing, though it interrupts each wait.
stopping=
on_signal() {
  [[ -z $stopping ]] || return 0
  stopping=$1
  trap '' PIPE
  local status=0
  if [[ -n $app_pid ]]; then
    report "SIG$1 received${2:+ ($2)}: ending Kelvarn and what this script started."
    kill -TERM "$app_pid" 2>/dev/null || true
    while kill -0 "$app_pid" 2>/dev/null; do wait "$app_pid" 2>/dev/null || true; done
    wait "$app_pid" || status=$?
    app_pid=
    ended "$status"
  fi
  stop_step
  cleanup
  report "SIG$1 received${2:+ ($2)}; stopped ${step_what:+while $step_what, }before Kelvarn started."
  exit $((128 + $(kill -l "$1")))
}
trap 'on_signal HUP "the terminal closed"' HUP
trap 'on_signal INT' INT
trap 'on_signal TERM' TERM
trap cleanup EXIT

mkdir -p "$build"
: >"$log"

step "checking the system packages and Node.js (apt-get and npm run only when something is missing)" \
  "checking the system packages" here bash scripts/setup.sh

# start_account_server <port>: true once it reports its address in $server_origin.
start_account_server() {
  local out=$build/account-server.out
  : >"$out"
  setsid python3 tools/dev-account-server/dev_account_server.py --port "$1" >"$out" 2>"$build/account-server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    if [[ $(head -1 "$out") =~ ^listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]]; then
      server_origin=${BASH_REMATCH[1]}
      return 0
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$server_pid" 2>/dev/null || true
  server_pid=
  return 1
}
# Port 8787 when it is free, so the build stays the same from run to run; any free port otherwise.
start_account_server 8787 || start_account_server 0 || {
  echo "run: the development account server did not start:" >&2
  cat "$build/account-server.log" >&2
  exit 1
}
say "development account server at $server_origin"

step "configuring the build in $build" "configuring the build" session cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKELVARN_BUILD_BENCH=OFF \
  "-DKELVARN_ACCOUNT_SERVER_URL=$server_origin/api" "-DKELVARN_MANIFEST_URL=$server_origin/version.json"
# The build, through a pipe into the log, with its step counter on one line when the output is a
# terminal.
say "building Kelvarn (the first build takes a few minutes)..."
pipe=$build/run-build.pipe
rm -f "$pipe"
mkfifo "$pipe"
log_line "=== building Kelvarn"
start_step "building" session "$pipe" cmake --build "$build" -j "$(nproc)" --target kelvarn
while IFS= read -r line; do
  printf '%s\n' "$line" >>"$log"
  if [[ -t 1 && $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
    counter_open=1
    printf '\rrun:   step %s of %s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
  fi
done <"$pipe"
built=0
finish_step || built=$?
rm -f "$pipe"
pipe=
close_counter
if ((built != 0)); then
  echo "run: the build failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
app=$build/kelvarn-desktop/src/lib/kelvarn

# What to do once the window is up: next_steps [<where the window is> <how to end it>].
next_steps() {
  say "Kelvarn is starting: the window \"Kelvarn\"${1:+ on $1}."
  say "  New here? Click \"Sign up free\", enter a name, an e-mail and a password of at least 6"
  say "  characters, and press \"Create Account\". Accounts live in the development account server"
  say "  until Kelvarn quits; signing in again needs the same server."
  say "  ${2:-Quit from the tray menu (\"Quit\") or close the window}; that also stops the account server."
  say "  Output of this session: $log; Kelvarn's own log: ${XDG_STATE_HOME:-~/.local/state}/com.kelvarn.desktop/Kelvarn.log"
}

# Kelvarn runs in the background and is waited for, so that a signal to this script is handled at
# once, not when Kelvarn has ended.
run_kelvarn() {
  "$app" >>"$log" 2>&1 &
  app_pid=$!
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  ended "$status"
}

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  next_steps "" "Quit from the tray menu (\"Quit\"), close the window or press Ctrl+C"
  log_line "=== Kelvarn"
  run_kelvarn
fi

display_file=$build/run-display
say "no display found; starting Kelvarn under Xvfb (a virtual display nobody sees)."
rm -f "$display_file"
setsid Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >>"$log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "run: Xvfb did not start; see $log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$display_file")"
echo "$DISPLAY" >"$display_file"
next_steps "the virtual display $DISPLAY" "There is no tray or window manager there: Ctrl+C ends Kelvarn"
say "  To see it, take a picture: DISPLAY=$DISPLAY import -window root shot.png"
export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  bus_file=$build/run-bus
  rm -f "$bus_file"
  setsid dbus-daemon --session --nofork --print-address=4 4>"$bus_file" >>"$log" 2>&1 &
  bus_pid=$!
  for _ in $(seq 100); do [[ -s $bus_file ]] && break; sleep 0.1; done
  [[ -s $bus_file ]] || { echo "run: the session bus did not start; see $log" >&2; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$bus_file")
  export DBUS_SESSION_BUS_ADDRESS
fi
log_line "=== Kelvarn on $DISPLAY"
run_kelvarn
