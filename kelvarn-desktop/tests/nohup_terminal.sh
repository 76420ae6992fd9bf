#!/usr/bin/env bash
# Kelvarn started with nohup from an interactive shell on a terminal (a pseudo-terminal), on a private
# Xvfb display with a fresh HOME, as a user starts it to outlive the terminal:
# - in the background: the terminal closes as a terminal emulator's window does (the master end
#   closes; the shell gets SIGHUP, passes it on to its jobs and exits). Kelvarn and its web view's
#   processes run on, and the page still answers: Tab and Enter on "Continue with Google" reach the
#   backend, which hands the provider's address to xdg-open (a stand-in that notes it). SIGTERM to the
#   process nohup started then ends all of it.
# - in the foreground: Ctrl+C on the terminal ends it normally (status 0), with nothing left; so do
#   SIGINT and SIGTERM at once to the process nohup started, as soon as Kelvarn has left the
#   terminal's session (a Ctrl+C and run.sh's SIGTERM in answer to it come that way).
# - scripts/run.sh in the foreground, on a copy of the scripts with the real Kelvarn (only the package
#   check and the build are stand-ins), on a virtual display of its own: Ctrl+C as soon as Kelvarn
#   runs, and again once its window is up. The terminal's SIGINT reaches run.sh and the process nohup
#   started together, and run.sh sends that process SIGTERM; both are passed on to Kelvarn, which ends
#   normally, and so does run.sh, with nothing left.
# And without nohup, SIGTERM or SIGINT to Kelvarn as soon as its main thread blocks them, before its
# event loop watches for them, while a thread that a library started before main runs with nothing
# blocked: Kelvarn ends normally all the same, with nothing left.
# usage: nohup_terminal.sh <source dir> <kelvarn>
set -euo pipefail
source_dir=$1 app=$2
work=$(mktemp -d)
xvfb_pid= bus_pid= driver_pid=
source "$(dirname "$0")/run_sandbox.sh"
source "$(dirname "$0")/past_main.sh"
make_run_sandbox "$source_dir" "$work"
stub cmake "
if [[ \$1 == --build ]]; then
  mkdir -p \"\$2/kelvarn-desktop/src/lib\"
  ln -sf '$app' \"\$2/kelvarn-desktop/src/lib/kelvarn\"
fi"
cleanup() {
  local pid
  [[ -n $driver_pid ]] && kill -KILL "$driver_pid" 2>/dev/null || true
  for pid in $(run_processes | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null || true; done
  [[ -n $bus_pid ]] && kill -- "-$bus_pid" 2>/dev/null || true
  # Waited for: a display still closing may take the socket of the next one given its number.
  [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  # WebKit's helper processes may write under HOME for a moment after they were ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- processes of the run:" >&2
  run_processes >&2
  for f in "$work"/terminal "$work"/app.out "$work"/run.out; do echo "--- $f" >&2; tail -30 "$f" >&2 || true; done
  exit 1
}

source "$(dirname "$0")/xvfb_home.sh"
xvfb_home "$work"
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
printf '#!/usr/bin/env bash\necho "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
# In a session of its own, so that the accessibility bus it may start ends with it.
setsid dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >/dev/null 2>&1 &
bus_pid=$!
wait_until 60 nonempty "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# terminal <command line>: an interactive bash on a pseudo-terminal of its own session, typing the
# line; "interrupt" or "hangup" in $work/control presses Ctrl+C or closes the terminal (see press).
terminal() {
  rm -f "$work/control" "$work/terminal"
  env "$mark" PATH="$work/bin:$PATH" python3 - "$1" "$work/control" "$work/terminal" <<'PY' &
import os, pty, select, sys
line, control, transcript = sys.argv[1:4]
pid, master = pty.fork()
if pid == 0:
    os.execvp('bash', ['bash', '--norc', '--noprofile', '-i'])
with open(transcript, 'ab', buffering=0) as out:
    os.write(master, line.encode() + b'\n')
    while True:
        if select.select([master], [], [], 0.1)[0]:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b''
            if not data:
                break
            out.write(data)
        try:
            with open(control) as f:
                asked = f.read().strip()
            os.remove(control)
        except FileNotFoundError:
            continue
        if asked == 'interrupt':
            os.write(master, b'\x03')
        elif asked == 'hangup':
            break
os.close(master)
os.waitpid(pid, 0)
PY
  driver_pid=$!
}
# press <interrupt|hangup>: asks the terminal for it and waits until it is taken. The request comes
# whole, by a rename: a file read between its creation and its write would lose it.
press() {
  printf '%s\n' "$1" >"$work/control.new"
  mv "$work/control.new" "$work/control"
  until_true "the terminal did not take \"$1\"" test ! -e "$work/control"
}
window() { wid=$(xdotool search --onlyvisible --name '^Kelvarn$' 2>/dev/null | head -1) && [[ -n $wid ]]; }
# drawn: the window's area is no longer one flat colour (the page has drawn).
drawn() {
  local X Y WIDTH HEIGHT SCREEN WINDOW spread
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root "$work/shot.png"
  spread=$(convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }'
}
shell_gone() { ! kill -0 "$driver_pid" 2>/dev/null; }
web_processes() { run_processes | grep -cE 'WebKit(Web|Network)Process'; }

# early_stop <signal>: without nohup, the signal as soon as the main thread blocks it.
early_stop() {
  local signal=$1 pid task open=0 status=0 i
  env "$mark" "$app" >"$work/app.out" 2>&1 &
  pid=$!
  for ((i = 0; i < 100000; i++)); do
    { past_main "$pid" "$app" || ended "$pid"; } && break
  done
  for task in /proc/$pid/task/*/status; do [[ $(sig_blocked "$task" 2>/dev/null) != 0000000000000000 ]] || open=1; done
  kill "-$signal" "$pid"
  wait "$pid" || status=$?
  echo "SIG$signal as the stop signals were blocked (a thread with none blocked: $open): status $status"
  ((status == 0)) || fail "SIG$signal as Kelvarn started: it ended with status $status"
  until_true "SIG$signal as Kelvarn started: processes of the run are left" nothing_left
}
early_stop TERM
early_stop INT

# In the background; the terminal closes under it.
terminal "nohup '$app' >'$work/app.out' 2>&1 & echo \$! >'$work/pid'"
until_true "no window titled Kelvarn" window
until_true "the page did not draw (screenshot $work/shot.png)" drawn
kelvarn=$(cat "$work/pid")
webkit=$(web_processes)
((webkit >= 2)) || fail "the web view runs $webkit WebKit processes, expected its web and network processes"
press hangup
until_true "the shell did not end with its terminal" shell_gone
driver_pid=
sleep 1 # the hang-up's signals land
xdotool mousemove --window "$wid" 20 20 click 1
xdotool key Tab Return
wait_until 10 nonempty "$work/opened" || fail "after the terminal closed, the page did not answer Enter on \"Continue with Google\""
kill -0 "$kelvarn" 2>/dev/null || fail "Kelvarn ended with its terminal"
(($(web_processes) == webkit)) || fail "the web view's processes ended with the terminal"
kill -TERM "$kelvarn"
until_true "SIGTERM: processes of the run are left" nothing_left

# In the foreground; Ctrl+C ends it.
terminal "nohup '$app' >'$work/app.out' 2>&1; echo \"status \$?\" >'$work/status'"
until_true "Ctrl+C: no window titled Kelvarn" window
until_true "Ctrl+C: the page did not draw" drawn
press interrupt
until_true "Ctrl+C: Kelvarn did not end" test -s "$work/status"
[[ $(cat "$work/status") == "status 0" ]] || fail "Ctrl+C: Kelvarn ended with $(cat "$work/status")"
press hangup
until_true "Ctrl+C: processes of the run are left" nothing_left

kelvarn_processes() { run_processes | grep ' [^ ]*src/lib/kelvarn $' | cut -d' ' -f1; }
# The process that stays on the terminal: the one of the two that does not lead a session.
relay_pid() {
  local pid
  for pid in $(kelvarn_processes); do [[ $(ps -o sid= -p "$pid" | tr -d ' ') == "$pid" ]] || echo "$pid"; done
}
# It and Kelvarn, once Kelvarn has left the terminal's session.
relay_and_kelvarn() { [[ $(kelvarn_processes | wc -l) == 2 && $(relay_pid | wc -l) == 1 ]]; }

# SIGINT and SIGTERM at once.
rm -f "$work/status"
terminal "nohup '$app' >'$work/app.out' 2>&1; echo \"status \$?\" >'$work/status'"
until_true "SIGINT and SIGTERM: Kelvarn did not leave the terminal's session" relay_and_kelvarn
relay=$(relay_pid)
kill -INT "$relay"
kill -TERM "$relay"
until_true "SIGINT and SIGTERM: Kelvarn did not end" test -s "$work/status"
[[ $(cat "$work/status") == "status 0" ]] || fail "SIGINT and SIGTERM: Kelvarn ended with $(cat "$work/status")"
press hangup
until_true "SIGINT and SIGTERM: processes of the run are left" nothing_left

run_window() { DISPLAY=$(cat "$repo/build/run/run-display") XAUTHORITY=$repo/build/run/xauthority window; }
run_drawn() { DISPLAY=$(cat "$repo/build/run/run-display") XAUTHORITY=$repo/build/run/xauthority drawn; }
# run_session <early|late>: nohup bash scripts/run.sh, Ctrl+C as soon as Kelvarn runs or once its
# window is up.
run_session() {
  local what="nohup run.sh, Ctrl+C $1"
  rm -f "$work/status" "$repo/build/run/run-display"
  terminal "cd '$work' && env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS nohup bash '$repo/scripts/run.sh' >'$work/run.out' 2>&1; echo \"status \$?\" >'$work/status'"
  until_true "$what: Kelvarn did not leave the terminal's session" relay_and_kelvarn
  if [[ $1 == late ]]; then
    until_true "$what: no window titled Kelvarn" run_window
    until_true "$what: the page did not draw" run_drawn
  fi
  press interrupt
  until_true "$what: run.sh did not end" test -s "$work/status"
  [[ $(cat "$work/status") == "status 0" ]] || fail "$what: run.sh ended with $(cat "$work/status")"
  grep -qx 'run: Kelvarn ended normally\.' "$work/run.out" || fail "$what: run.sh does not report a normal end"
  press hangup
  until_true "$what: processes of the run are left" nothing_left
}
run_session early
run_session late
echo "nohup_terminal: ok"
