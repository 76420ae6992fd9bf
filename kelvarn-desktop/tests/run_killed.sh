#!/usr/bin/env bash
# scripts/run.sh, on a copy of the scripts with the stand-ins of run_sandbox.sh, ended in ways it
# cannot clean up after itself, and a helper's number taken by a stranger:
# - SIGKILL to run.sh while a step runs, while Kelvarn runs, or 0.25 s into the stop that a SIGTERM
#   or a Ctrl+C began: no process of the run is ever
#   left stopped (state T), none runs 15 s after the kill, Kelvarn got SIGTERM, and the log's last
#   line says what happened.
# - SIGTERM or SIGHUP to the supervisor alone (a plain kill, or a session's end) while a step or
#   Kelvarn runs: the same, and run.sh ends with status 1 and a closing line, last in the log.
# - In a box made with unshare --user --map-root-user --pid --fork but no --mount-proc, where /proc
#   shows the outer numbers: SIGTERM to run.sh, or SIGKILL, while building stops every process of the
#   run, and a stranger in the box is never signalled.
# - As root, which can choose the next process number: the account server dies during the build and a
#   session of another user's terminal, say, takes its number; Ctrl+C to run.sh stops the run and
#   leaves that session running, and not stopped.
# - A fault of the supervisor (an exception) while a helper runs: it stops everything before it ends.
# usage: run_killed.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
stranger= box_pid=
cleanup() {
  [[ -z $stranger ]] || kill -KILL -- "-$stranger" 2>/dev/null || true
  [[ -z $box_pid ]] || end_box
  end_run
}
trap cleanup EXIT
fail() { run_failed "$@"; }

source "$(dirname "$0")/run_sandbox.sh"
make_run_sandbox "$source_dir" "$work"
stub_run_steps
log=$repo/build/run/run.log
held=$work/held stand_in=$work/kelvarn-state

# start_run <held step> [boxed|nohup]: run.sh in a session of its own without a display, until the
# step is held (or, for "kelvarn", Kelvarn's stand-in runs); its pid in $run_pid. Boxed, it runs in a
# user and process namespace of its own (see box_init), beside a stranger; the box's unshare in
# $box_pid. With nohup, it starts with SIGHUP ignored.
start_run() {
  local note=$held
  rm -f "$held" "$stand_in" "$work/status" "$stranger_note" "$stranger_note.pid"
  [[ $1 != kelvarn ]] || note=$stand_in
  local run_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS "PATH=$work/bin:$PATH"
    "KELVARN_HOLD=$1" "KELVARN_HOLD_NOTE=$held" "KELVARN_STAND_IN_RUNS=$stand_in")
  if [[ ${2:-} == boxed ]]; then
    (cd "$work" && exec "${run_env[@]}" unshare --user --map-root-user --pid --fork \
      bash -c "$box_init" box "$repo/scripts/run.sh" "$mark" "$work" "$stranger_note" "$stranger_code" 2>"$work/box.err") &
    box_pid=$!
  else
    (cd "$work" && { [[ ${2:-} != nohup ]] || trap '' HUP; } &&
      exec "${run_env[@]}" "$mark" setsid bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
    run_pid=$!
  fi
  wait_until 60 nonempty "$note" || fail "$1: run.sh did not get there"
  [[ ${2:-} != boxed ]] || run_pid=$(pgrep -o -fx "bash $repo/scripts/run.sh") || fail "$1: no run.sh in the box"
}
# The box's first process (its init, so that the box lasts after run.sh): a stranger in a session of
# its own, not of the run, then run.sh, whose status goes into <work>/status; then it waits to be
# killed. usage: bash -c "$box_init" box <run.sh> <mark> <work> <note> <the stranger's code>
box_init='
  setsid bash -c "$5" stranger "$4" </dev/null >/dev/null 2>&1 &
  status=0
  env "$2" setsid bash "$1" >"$3/out" 2>"$3/err" || status=$?
  echo "$status" >"$3/status"
  exec sleep 300'
# The stranger notes its number as /proc shows it in <note>.pid, and every signal it gets in <note>.
stranger_note=$work/stranger-signals
stranger_code='read -r pid _ </proc/self/stat; echo "$pid" >"$1.pid"
  for s in TERM HUP INT CONT USR1; do trap "echo $s >>$1" "$s"; done
  while :; do sleep 0.1; done'
# stranger_untouched: the stranger runs, is not stopped and got no signal.
stranger_untouched() {
  local pid
  pid=$(cat "$stranger_note.pid" 2>/dev/null) && [[ -e /proc/$pid ]] && ! stopped "$pid" && [[ ! -s $stranger_note ]]
}
# end_box: kills the box's first process, and with it all of the box.
end_box() {
  local init
  init=$(pgrep -P "$box_pid") && kill -KILL "$init" 2>/dev/null
  wait "$box_pid" 2>/dev/null || true
  box_pid=
}
# all_end <what>: no process of the run is ever left stopped, and none runs 15 s from now.
all_end() {
  local from=$SECONDS
  while [[ -n $(run_processes) ]] && ((SECONDS - from < 15)); do
    [[ -z $(stopped_ones) ]] || fail "$1: left stopped: $(stopped_ones)"
    sleep 0.1
  done
  [[ -z $(run_processes) ]] || fail "$1: still running 15 s later: $(run_processes)"
  echo "$1: all ended within $((SECONDS - from)) s"
}
# stopped <pid>: the process is in state T (stopped, or stopped by a tracer).
stopped() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} == [Tt] ]]
}
# stopped_ones: the processes of the run in state T.
stopped_ones() {
  local pid
  for pid in $(run_processes | cut -d' ' -f1); do ! stopped "$pid" || echo "$pid"; done
}

# <what comes first: none, TERM to run.sh, INT to its process group> <the step held>. A stop of the
# configure step lasts 10 s, with its child that ignores SIGTERM, so SIGKILL comes in the middle of it.
while read -r first held_step; do
  what="SIGKILL to run.sh while $held_step"
  [[ $first == none ]] || what="SIG$first, then SIGKILL 0.25 s into the stop, while $held_step"
  start_run "$held_step"
  case $first in
    TERM) kill -TERM "$run_pid"; sleep 0.25 ;;
    INT) kill -INT -- "-$run_pid"; sleep 0.25 ;;
  esac
  kill -KILL "$run_pid"
  wait "$run_pid" 2>/dev/null || true
  all_end "$what"
  [[ $held_step != kelvarn || $(cat "$stand_in") == TERM ]] || fail "$what: Kelvarn did not get SIGTERM"
  [[ $(tail -n 1 "$log") == 'run: run.sh ended before it had stopped what it started; all of that has been stopped.' ]] ||
    fail "$what: the log's last line is: $(tail -n 1 "$log")"
done <<'CASES'
none build
none setup
none kelvarn
TERM configure
INT  configure
CASES

# <signal to the supervisor> <the step held>: it stops everything as for a killed run.sh, says so, and
# ends; run.sh then ends with status 1 (not by SIGPIPE), its closing line last in the log.
while read -r signal held_step; do
  what="SIG$signal to the supervisor while $held_step"
  start_run "$held_step"
  kill "-$signal" "$(pgrep -P "$run_pid" -f 'run_supervisor\.py')"
  all_end "$what"
  status=0
  wait "$run_pid" || status=$?
  ((status == 1)) || fail "$what: run.sh ended with status $status"
  [[ $held_step != kelvarn || $(cat "$stand_in") == TERM ]] || fail "$what: Kelvarn did not get SIGTERM"
  closing='run: the supervisor (scripts/run_supervisor.py) ended unexpectedly, and so does this run.'
  [[ $(tail -n 2 "$log") == "run: the supervisor received SIG$signal; all that the run started has been stopped."$'\n'"$closing" ]] ||
    fail "$what: the log ends: $(tail -n 2 "$log")"
  [[ $(tail -n 1 "$work/err") == "$closing" ]] || fail "$what: run.sh's last words are: $(tail -n 1 "$work/err")"
done <<'CASES'
TERM kelvarn
HUP  build
TERM configure
HUP  kelvarn
CASES

what="SIGHUP to the supervisor of a run started with SIGHUP ignored (nohup)"
start_run kelvarn nohup
kill -HUP "$(pgrep -P "$run_pid" -f 'run_supervisor\.py')"
sleep 1
[[ -n $(pgrep -P "$run_pid" -f 'run_supervisor\.py') && $(cat "$stand_in") == running ]] || fail "$what: the run did not go on"
kill -TERM "$run_pid"
status=0
wait "$run_pid" || status=$?
((status == 0)) || fail "$what: run.sh ended with status $status"
all_end "$what"

# <signal to run.sh> in the box, while building; the stranger gets nothing.
if ! unshare --user --map-root-user --pid --fork true 2>/dev/null; then
  echo "run_killed: no user namespaces here (unshare fails): the run in a box is not tried"
else
  while read -r signal; do
    what="SIG$signal to run.sh in a box without its own /proc, while building"
    start_run build boxed
    kill "-$signal" "$run_pid"
    all_end "$what"
    wait_until 10 nonempty "$work/status" || true
    expected=143 last='run: SIGTERM received; stopped while building, before Kelvarn started.'
    [[ $signal == TERM ]] || expected=137 last='run: run.sh ended before it had stopped what it started; all of that has been stopped.'
    [[ $(cat "$work/status" 2>/dev/null) == "$expected" ]] || fail "$what: run.sh ended with status $(cat "$work/status" 2>/dev/null)"
    [[ $(tail -n 1 "$log") == "$last" ]] || fail "$what: the log's last line is: $(tail -n 1 "$log")"
    stranger_untouched || fail "$what: the stranger in the box was signalled, stopped or ended: $(cat "$stranger_note" 2>/dev/null)"
    end_box
  done <<'CASES'
TERM
KILL
CASES
fi

# take_number <pid>: a session of two processes, not of the run, on that number (the leader), in
# $stranger; false when other processes keep taking it. The second one starts a moment later, so a
# try that got another number leaves none.
take_number() {
  local pid
  for _ in $(seq 100); do
    echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid
    setsid bash -c 'sleep 0.5; sleep 300 & wait' </dev/null >/dev/null 2>&1 &
    pid=$!
    [[ $pid != "$1" ]] || { stranger=$pid; return 0; }
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 0.05
  done
  return 1
}
if [[ $(id -u) != 0 ]]; then
  echo "run_killed: not root, so no process number can be chosen: the dead helper's number is not tried"
else
  what="Ctrl+C after a stranger took the dead account server's number"
  start_run build
  server=$(run_processes | awk '/dev_account_server\.py/ {print $1}')
  [[ -n $server ]] || fail "$what: no account server"
  kill -KILL "$server"
  wait_until 10 ended "$server" || fail "$what: the account server was not reaped"
  take_number "$server" || fail "$what: could not take number $server"
  wait_until 10 pgrep -s "$stranger" -fx 'sleep 300' >/dev/null || true
  members=$(pgrep -s "$stranger" | sort)
  (($(wc -l <<<"$members") == 2)) || fail "$what: the stranger's session is not up: $members"
  kill -INT -- "-$run_pid"
  status=0
  wait "$run_pid" || status=$?
  ((status == 130)) || fail "$what: exit status $status"
  for pid in $members; do
    [[ -e /proc/$pid ]] || fail "$what: the stranger's process $pid (of its session $stranger) was ended"
  done
  [[ $(pgrep -s "$stranger" | sort) == "$members" ]] || fail "$what: the stranger's session changed: $(pgrep -s "$stranger")"
  for pid in $members; do ! stopped "$pid" || fail "$what: the stranger's process $pid is left stopped"; done
  [[ -z $(run_processes) ]] || fail "$what: processes of the run are left: $(run_processes)"
  kill -KILL -- "-$stranger"
  wait "$stranger" 2>/dev/null || true
  stranger=
fi
# A fault of the supervisor itself (an exception; here from a request it cannot read) while a helper
# runs: it stops everything, as for a killed run.sh, before it ends with status 1, and the log's last
# line says so, after the traceback.
what="a fault of the supervisor"
mkfifo "$work/requests"
(cd "$repo" && exec env "$mark" python3 -B scripts/run_supervisor.py "$work/fault.log" 3 4 <"$work/requests" \
  >"$work/answers" 2>"$work/fault.err" 3>/dev/null 4>"$work/fault.lock") &
supervisor=$!
exec {requests}>"$work/requests"
printf 'helper\x1f1\x1f-\x1fbash\x1f-c\x1fecho up; exec sleep 300\n' >&"$requests"
wait_until 60 grep -qx 'ready up' "$work/answers" || fail "$what: the helper did not start: $(cat "$work/answers")"
printf 'helper\x1fnot a descriptor\x1f-\x1ftrue\n' >&"$requests"
wait_until 15 nothing_left || fail "$what: processes of the run are left 15 s later: $(run_processes)"
status=0
wait "$supervisor" || status=$?
((status == 1)) || fail "$what: the supervisor ended with status $status"
[[ ! -s $work/fault.err ]] || fail "$what: error output: $(cat "$work/fault.err")"
grep -q '^Traceback' "$work/fault.log" || fail "$what: no traceback in the log"
[[ $(tail -n 1 "$work/fault.log") == "run: the supervisor failed (ValueError: invalid literal for int() with base 10: 'not a descriptor'); all that the run started has been stopped." ]] ||
  fail "$what: the log's last line is: $(tail -n 1 "$work/fault.log")"
echo "run_killed: ok"
