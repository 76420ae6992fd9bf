#!/usr/bin/env bash
# scripts/run.sh's Xvfb session ended from outside, each way a user or the system ends it: Ctrl+C
# (SIGINT to its whole process group, as a terminal sends it), SIGHUP to Kelvarn alone, SIGTERM to
# run.sh alone, and a closed terminal (run.sh on a pseudo-terminal of its own session; the terminal
# sends SIGHUP to the session's process group, more than once, and goes). Each time Kelvarn ends as
# the tray's "Quit" does, with status 0, run.sh reports a normal end, and nothing of the run is
# left: no process (Kelvarn, its web processes, Xvfb, the session bus and what it started, the
# account server) and no tray folder in the runtime directory. A Kelvarn started with SIGHUP ignored
# (nohup) keeps it ignored. Last, the session bus run.sh started goes away under a running Kelvarn:
# Kelvarn ends with status 1 and says why in its log, run.sh reports that status, not a normal end,
# and nothing is left. In the first session, the display is the user's alone: the picture command
# run.sh printed works as written, and a client without the run's cookie (one given none, or, as
# root, one of another user running that command) cannot connect. run.sh runs on a copy of the
# scripts with the real Kelvarn, Xvfb, session bus and account server; only the package check and
# the build are stand-ins.
# usage: stop_signals.sh <source dir> <kelvarn>
set -euo pipefail
source_dir=$1 app=$2
work=$(mktemp -d)
run_pid=
source "$(dirname "$0")/run_sandbox.sh"
cleanup() {
  [[ -n $run_pid ]] && kill -KILL -- "-$run_pid" 2>/dev/null || true
  local pid
  for pid in $(run_processes | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null || true; done
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
  [[ -z $nobody_dir ]] || rm -rf "$nobody_dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- processes of the run:" >&2; run_processes >&2; for f in "$work"/out "$work"/err "$work"/repo/build/run/run.log; do echo "--- $f" >&2; tail -30 "$f" >&2 || true; done; exit 1; }

make_run_sandbox "$source_dir" "$work"
mkdir -p "$work/home" "$work/tmp"
stub cmake "
if [[ \$1 == --build ]]; then
  mkdir -p \"\$2/kelvarn-desktop/src/lib\"
  ln -sf '$app' \"\$2/kelvarn-desktop/src/lib/kelvarn\"
fi"

export HOME=$work/home TMPDIR=$work/tmp
# The tray folder's home, private to the test.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS
run_env=(env -u DISPLAY -u WAYLAND_DISPLAY "PATH=$work/bin:$PATH" "$mark")

window_up() { xdotool search --onlyvisible --name '^Kelvarn$' >/dev/null 2>&1; }
has_display() { [[ $(cat "$repo/build/run/run-display" 2>/dev/null) == :* ]]; }
# kelvarn_of <run.sh>: Kelvarn, a child of run.sh's supervisor.
kelvarn_of() { pgrep -P "$(pgrep -P "$1" -f run_supervisor.py)" -x kelvarn; }
# last_said <file>: the last of run.sh's lines there, even where other output before it did not end
# its line.
last_said() { grep -ao 'run: .*' "$1" | tail -n 1 | tr -d '\r'; }

# display_private <what>: the picture command that run.sh printed takes the picture as written; it
# fails for another user (nobody, as root), and a client without XAUTHORITY cannot connect at all.
private_checked=1 nobody_dir=
display_private() {
  local what="$1: the virtual display" command status refused
  command=$(sed -n 's/^run:   To see it, take a picture: //p' "$work/out")
  [[ $command == "XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY import -window root shot.png" ]] ||
    fail "$what: the picture command is: $command"
  (cd "$work" && bash -c "$command") || fail "$what: the picture command failed"
  [[ $(identify -format '%w %h' "$work/shot.png") == '1600 1000' ]] || fail "$what: the picture is $(identify "$work/shot.png")"
  status=0
  env -u XAUTHORITY xdpyinfo >/dev/null 2>"$work/xdpyinfo.err" || status=$?
  ((status == 1)) && [[ $(cat "$work/xdpyinfo.err") == "Authorization required, but no authorization protocol specified"$'\n\n'"xdpyinfo:  unable to open display \"$DISPLAY\"." ]] ||
    fail "$what: a client without the cookie ended with status $status: $(cat "$work/xdpyinfo.err")"
  if ((EUID != 0)); then
    echo "stop_signals: not root, so there is no other user to try the picture command as: skipped"
    return
  fi
  nobody_dir=$(mktemp -d)
  chown nobody "$nobody_dir"
  status=0
  (cd "$nobody_dir" && setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$PATH" HOME="$nobody_dir" \
    bash -c "$command" 2>"$nobody_dir/err") || status=$?
  refused="Authorization required, but no authorization protocol specified"$'\n\n'
  refused+="import-im6.q16: unable to open X server \`$DISPLAY' @ error/import.c/ImportImageCommand/346."
  ((status == 1)) && [[ ! -e $nobody_dir/shot.png && $(cat "$nobody_dir/err") == "$refused" ]] ||
    fail "$what: the picture command of another user ended with status $status: $(cat "$nobody_dir/err")"
}

# session <signal> <group|app|run|terminal|bus> [nohup]: one run.sh session, ended by the signal once
# the window is up (for "bus", sent to the session bus run.sh started); with nohup, run.sh starts with
# SIGHUP ignored.
session() {
  local signal=$1 target=$2 nohup=${3:-} what="SIG$1 to $2${3:+ ($3)}" terminal_pid= leader=
  rm -f "$repo/build/run/run-display" "$work/out" "$work/err"
  if [[ $target == terminal ]]; then
    (cd "$work" && exec "${run_env[@]}" SHELL=/bin/bash \
      setsid script -qfc "exec bash '$repo/scripts/run.sh'" "$work/out" </dev/null >/dev/null 2>&1) &
    terminal_pid=$!
    until_true "$what: no run.sh on the terminal" eval 'leader=$(pgrep -P "$terminal_pid" -x bash)'
  else
    (cd "$work" && { [[ -z $nohup ]] || trap '' HUP; } &&
      exec "${run_env[@]}" setsid bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
    run_pid=$! leader=$!
  fi
  until_true "$what: run.sh did not start Xvfb" has_display
  export DISPLAY XAUTHORITY=$repo/build/run/xauthority
  DISPLAY=$(cat "$repo/build/run/run-display")
  until_true "$what: no window titled Kelvarn" window_up
  [[ -z $private_checked ]] || display_private "$what"
  private_checked=
  compgen -G "$XDG_RUNTIME_DIR/kelvarn-tray-*" >/dev/null || fail "$what: no tray folder in $XDG_RUNTIME_DIR while Kelvarn runs"
  local kelvarn running
  until_true "$what: Kelvarn is not a child of run.sh's supervisor" eval 'kelvarn=$(kelvarn_of "$leader")'
  running=$(run_processes)
  for helper in Xvfb dbus-daemon dev_account_server.py kelvarn-desktop/src/lib/kelvarn; do
    grep -qF -- "$helper" <<<"$running" || fail "$what: the run's processes, found by their environment, lack $helper: $running"
  done
  if [[ -n $nohup ]]; then
    local ignored
    ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$kelvarn/status")
    (((0x$ignored & 1) == 1)) || fail "$what: Kelvarn no longer ignores SIGHUP (SigIgn $ignored)"
  fi

  case $target in
    group) kill "-$signal" -- "-$leader" ;;
    app) kill "-$signal" "$kelvarn" ;;
    run) kill "-$signal" "$leader" ;;
    bus) kill "-$signal" "$(run_processes | awk '/dbus-daemon --session/ {print $1}')" ;;
    terminal)
      # As a terminal emulator closes: SIGHUP to the process group in its session, then it goes, and
      # the kernel sends another. Here one every few milliseconds for half a second: one may come as
      # run.sh has just started a subshell, before the subshell can ignore it. The run may have ended,
      # and the terminal with it, before the half second is over.
      local until=$((${EPOCHREALTIME/./} + 500000))
      while ((${EPOCHREALTIME/./} < until)); do kill "-$signal" -- "-$leader" 2>/dev/null || break; sleep 0.002; done
      kill -KILL "$terminal_pid" 2>/dev/null || true
      wait "$terminal_pid" 2>/dev/null || true
      ;;
  esac
  if [[ -n $run_pid ]]; then
    local status=0
    wait "$run_pid" || status=$?
    run_pid=
    if [[ $target == bus ]]; then
      [[ $status == 1 ]] || fail "$what: run.sh ended with status $status"
      [[ $(head -n 1 "$work/err") == 'run: Kelvarn ended with status 1; the last lines of build/run/run.log:' ]] ||
        fail "$what: run.sh's error output starts: $(head -n 1 "$work/err")"
      ! grep -q 'ended normally' "$work/out" || fail "$what: run.sh reports a normal end"
    else
      [[ $status == 0 ]] || fail "$what: run.sh ended with status $status"
      [[ $(last_said "$work/out") == 'run: Kelvarn ended normally.' ]] || fail "$what: run.sh does not report a normal end"
    fi
  fi
  until_true "$what: processes of the run are left" nothing_left
  ! compgen -G "$XDG_RUNTIME_DIR/kelvarn-tray-*" >/dev/null || fail "$what: the tray folder is left in $XDG_RUNTIME_DIR"
  local closing='run: Kelvarn ended normally.'
  [[ $target != bus ]] || closing='run: Kelvarn ended with status 1.'
  [[ $(last_said "$repo/build/run/run.log") == "$closing" ]] || fail "$what: the log does not end with: $closing"
}

session INT group
session HUP app
session TERM run nohup
session HUP terminal
grep -qF 'run: SIGHUP received (the terminal closed): ending Kelvarn and what this script started.' "$repo/build/run/run.log" ||
  fail "a closed terminal: the log does not say why the run ended"
session TERM bus
gone='\]\[app_lib::shell\]\[ERROR\] The session bus went away \(.+\): the window and the tray icon cannot go on without it, so Kelvarn ends with status 1$'
for kept in "$repo/build/run/run.log" "$HOME/.local/state/com.kelvarn.desktop/Kelvarn.log"; do
  grep -Eq -- "$gone" "$kept" || fail "the session bus gone: $kept does not say why Kelvarn ended"
done
echo "stop_signals: ok"
