#!/usr/bin/env bash
# One Kelvarn per user, under Xvfb with a fresh HOME. With a first Kelvarn running, a second start on
# the same session bus brings the first's window back (the test takes it off the screen) and ends with
# status 0, the first still the only window, and says so in one line of its log; while the first does
# not answer (stopped), a second start says so in one line at once, and ends with status 0 once it
# does. A second start on another session bus says in one line that Kelvarn is already running and
# ends with status 3, and so does one whose Activate a program other than the data's holder would
# answer there; none of them touches users.json or config.json. Once the first is killed (SIGKILL: no
# clean-up, its web processes left to end on their own), the next start is not kept out. On a session
# bus that takes connections and never answers, a first start shows its window with one warning, a
# second start ends with status 3, and SIGTERM ends either at once while it waits there. On a session
# bus that answers the first connection only, the window comes with one warning (that the bus did
# not answer within its bound), and a stop signal before it (as the start goes on with the id, while
# it waits on the bus, while it waits on a stopped X server) ends the start within 5 s with status 0
# and the data whole.
# usage: single_instance.sh <kelvarn> <app-id-owner>
set -euo pipefail
app=$1 owner=$2
work=$(mktemp -d)
xvfb_pid= bus_pids=() first= third= others=() x_stopped= started=
tests=$(dirname "$0")
cleanup() {
  local p
  [[ -z $x_stopped ]] || kill -CONT "$xvfb_pid" 2>/dev/null || true
  for p in $first $third "${others[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.out "$work"/*.err; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$tests/xvfb_home.sh"
source "$tests/past_main.sh"
xvfb_home "$work"
session_bus bus
session_bus other-bus
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

store=$HOME/.local/share/plovar-tessik
mkdir -p "$store"
chmod 700 "$store"
printf '{"x@example.com":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","email":"x@example.com","name":"X","company":null,"password_hash":"","password_salt":"","created_at":"2025-01-02T03:04:05+00:00","endpoints":0,"team_size":1,"failed_attempts":0,"locked_until":null}}' \
  >"$store/users.json"
chmod 600 "$store/users.json"
config=$HOME/.local/share/kelvarn/config.json

# untimed <log>: its lines without their date and time.
untimed() { sed 's/^\[[0-9-]*\]\[[0-9:]*\]//' "$1"; }
# The files' identity, times and contents: a save replaces a file, a read leaves it be.
files_state() { stat -c '%n %i %y' "$store/users.json" "$config"; cat "$store/users.json" "$config"; }

"$app" >"$work/first.out" 2>"$work/first.err" &
first=$!
until_true "no window titled Kelvarn" one_window
wid=$shown
until_true "the first Kelvarn wrote no config.json" test -f "$config"
before=$(files_state)

# The same session bus: the window, taken off the screen, comes back, and no second one opens.
xdotool windowunmap "$wid"
until_true "the window stayed on the screen" no_window
status=0
timeout -k 5 180 "$app" >"$work/same-bus.out" 2>"$work/same-bus.err" || status=$?
[[ $status == 0 ]] || fail "a second start on the same session bus ended with status $status"
until_true "the first Kelvarn's window did not come back" one_window
[[ $shown == "$wid" ]] || fail "the window shown is $shown, not the first Kelvarn's $wid"
kill -0 "$first" 2>/dev/null || fail "the first Kelvarn ended"
# It says so in one line of its log, on standard output and in the log file, for scripts/run.sh.
handed_over='[app_lib][INFO] Kelvarn is already running for this user; its window was brought to the front.'
log_file=$HOME/.local/state/com.kelvarn.desktop/Kelvarn.log
[[ $(untimed "$work/same-bus.out") == "$handed_over" ]] || fail "a second start that handed over logged: $(cat "$work/same-bus.out")"
[[ $(untimed "$log_file" | grep -cxF "$handed_over") == 1 ]] || fail "Kelvarn.log does not hold the hand-over once: $(cat "$log_file")"

# A first Kelvarn that does not answer: the second start says at once that it waits, then takes the
# late answer.
kill -STOP "$first"
"$app" >"$work/waiting.out" 2>"$work/waiting.err" &
others+=($!)
until_true "a second start waiting for a stopped Kelvarn did not say so" grep -q waiting "$work/waiting.err"
kill -CONT "$first"
status=0
wait "${others[-1]}" || status=$?
[[ $status == 0 ]] || fail "a second start that waited for the first's answer ended with status $status"
[[ $(cat "$work/waiting.err") == 'Kelvarn is already running for this user and has not answered yet: waiting up to 20 seconds for it to show its window.' ]] ||
  fail "a second start that waited said: $(cat "$work/waiting.err")"

# refused <name> <what>: a start (on the session bus DBUS_SESSION_BUS_ADDRESS names) says in one line
# that Kelvarn is already running, writes nothing on standard output and ends with status 3.
refused() {
  local status=0
  timeout -k 5 180 "$app" >"$work/$1.out" 2>"$work/$1.err" || status=$?
  [[ $status == 3 ]] || fail "$2 ended with status $status"
  [[ $(cat "$work/$1.err") == "Kelvarn is already running for this user (it holds $store)." ]] ||
    fail "$2 said: $(cat "$work/$1.err")"
  [[ ! -s $work/$1.out ]] || fail "$2 wrote to standard output"
}

DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/other-bus") refused other-bus "a second start on another session bus"
one_window || fail "a second start left these windows: $shown"

# Another program has the id on that bus and would answer: it does not hold the data, so its answer
# does not count.
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/other-bus") "$owner" com.kelvarn.desktop >"$work/owner.out" 2>"$work/owner.err" &
others+=($!)
until_true "the stand-in did not take the id" grep -qsx ready "$work/owner.out"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/other-bus") refused stand-in "a second start that a stand-in would answer"
[[ $(files_state) == "$before" ]] || fail "the files changed: $(files_state)"

# A killed Kelvarn keeps no one out.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
first=
until_true "the killed Kelvarn's window stayed" no_window
"$app" >"$work/third.out" 2>"$work/third.err" &
third=$!
until_true "no window after the first Kelvarn was killed" one_window
! grep -q 'Not using the data directory' "$work/third.out" "$work/third.err" || fail "the next start did not use the data"
kill -TERM "$third"
status=0
wait "$third" || status=$?
third=
[[ $status == 0 ]] || fail "exit status $status after SIGTERM"

# A session bus that takes connections and reads them, and never answers.
python3 "$tests/silent_bus.py" "$work/silent-bus" &
bus_pids+=($!)
until_true "no silent bus" test -S "$work/silent-bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/silent-bus
running() { local state; state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [[ $state != Z ]]; }
not_running() { ! running "$1"; }
# stopped <name> <signal> <moment...>: a start that gets the signal once past main and once the moment
# (a command) has come ends within 5 s with status 0, as the window does, and without going on as if
# the bus had not answered.
# into_start <seconds>: that long has passed since the start.
into_start() { ((${EPOCHREALTIME/./} >= started + $1 * 1000000)); }
stopped() {
  local name=$1 signal=$2
  shift 2
  started=${EPOCHREALTIME/./}
  "$app" >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$! status=0
  others+=($pid)
  until_true "$name: the stop signals were never blocked" past_main "$pid" "$app"
  until_true "$name: the moment to stop it never came" "$@"
  kill "-$signal" "$pid"
  wait_until 5 not_running "$pid" || fail "$name: SIG$signal did not end the start within 5 s"
  wait "$pid" || status=$?
  [[ $status == 0 ]] || fail "$name: status $status after SIG$signal"
  ! grep -q 'session bus' "$work/$name.out" "$work/$name.err" || fail "$name: the start went on after SIG$signal"
}
stopped silent-stopped-first TERM true

"$app" >"$work/silent-first.out" 2>"$work/silent-first.err" &
first=$!
until_true "no window on a silent session bus" one_window
[[ $(grep -c '\]\[WARN\] ' "$work/silent-first.out") == 1 ]] &&
  grep -q 'com.kelvarn.desktop' "$work/silent-first.out" ||
  fail "a first start on a silent session bus did not warn once about the id"
refused silent-second "a second start on a silent session bus"
stopped silent-stopped-second TERM true
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=
[[ $status == 0 ]] || fail "exit status $status after SIGTERM on a silent session bus"

# A session bus that answers the first connection, the claim of the id, and no later one, as one whose
# daemon stops right after it. GTK, WebKit and the tray share a later one. first_only_bus <name>: a new
# such bus for one start, named in DBUS_SESSION_BUS_ADDRESS; what it sees is in <name>.events.
first_only_bus() {
  python3 "$tests/first_connection_bus.py" "$work/$1.socket" "$(head -1 "$work/bus")" "$work/$1.events" &
  bus_pids+=($!)
  until_true "$1: no bus" test -S "$work/$1.socket"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/$1.socket
}
# seen <name> <event>: the bus of that start saw it.
seen() { grep -qx "$2" "$work/$1.events" 2>/dev/null; }
# id_taken: a start has the id on the bus behind them.
id_taken() {
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") dbus-send --session --print-reply --reply-timeout=2000 \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:com.kelvarn.desktop |
    grep -q 'boolean true'
}
# What the stops may not leave behind: each file whole, no other file beside them.
saved() { ls -A "$store" "${config%/*}"; cat "$store/users.json" "$config"; }
data_before=$(saved)

# A stop at any moment before the window: once the start has the id (before any other start here has
# it), while it waits on the later connection, and 4 s into a start on an X server that does not
# answer (stopped), where it waits once it has the id.
first_only_bus id-taken && stopped id-taken TERM id_taken
first_only_bus on-the-bus && stopped on-the-bus TERM seen on-the-bus 'connection 2'
kill -STOP "$xvfb_pid"
x_stopped=1
stop_signals=(TERM INT)
# SIGHUP is one of them unless the test, and so Kelvarn, started with it ignored.
(((0x$(awk '/^SigIgn:/ {print $2}' /proc/$$/status) & 1) == 0)) && stop_signals+=(HUP)
for signal in "${stop_signals[@]}"; do
  first_only_bus "on-x-$signal" && stopped "on-x-$signal" "$signal" into_start 4
done
kill -CONT "$xvfb_pid"
x_stopped=
[[ $(saved) == "$data_before" ]] || fail "the stops left the data as: $(saved)"

# The window comes without the later connection, with one warning.
first_only_bus first-only
"$app" >"$work/first-only.out" 2>"$work/first-only.err" &
first=$!
until_true "no window on a session bus that answers the first connection only" one_window
[[ $(untimed "$work/first-only.out" | grep -F '[WARN]') == '[app_lib::shell][WARN] The session bus did not answer a second connection within 3 s: the window and the tray icon go on without it' ]] ||
  fail "a start on a session bus that answers the first connection only warned: $(cat "$work/first-only.out")"
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=
[[ $status == 0 ]] || fail "exit status $status after SIGTERM on a session bus that answers the first connection only"
echo "single_instance: ok"
