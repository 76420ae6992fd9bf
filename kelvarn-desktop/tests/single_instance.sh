#!/usr/bin/env bash
# One Kelvarn per user, under Xvfb with a fresh HOME. With a first Kelvarn running, a second start on
# the same session bus brings the first's window back (the test takes it off the screen) and ends
# with status 0, the first still the only window; while the first does not answer (stopped), a second
# start says so in one line at once, and ends with status 0 once it does. A second start on another
# session bus says in one line that Kelvarn is already running and ends with status 3, and so does one
# whose Activate a program other than the data's holder would answer there; none of them touches
# users.json or config.json. Once the first is killed (SIGKILL: no clean-up, its web processes left to
# end on their own), the next start is not kept out. On a session bus that takes connections and never
# answers, a first start shows its window with one warning, a second start ends with status 3, and
# SIGTERM ends either at once while it waits there.
# usage: single_instance.sh <kelvarn> <app-id-owner>
set -euo pipefail
app=$1 owner=$2
work=$(mktemp -d)
xvfb_pid= bus_pids=() first= third= others=()
cleanup() {
  local p
  for p in $first $third "${others[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.out "$work"/*.err; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/xvfb_home.sh"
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

# one_window: exactly one window, its id in $shown.
one_window() { shown=$(kelvarn_windows) && [[ -n $shown && $shown != *$'\n'* ]]; }
no_window() { local ids; ids=$(kelvarn_windows) && [[ -z $ids ]]; }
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
timeout -k 5 60 "$app" >"$work/same-bus.out" 2>"$work/same-bus.err" || status=$?
[[ $status == 0 ]] || fail "a second start on the same session bus ended with status $status"
until_true "the first Kelvarn's window did not come back" one_window
[[ $shown == "$wid" ]] || fail "the window shown is $shown, not the first Kelvarn's $wid"
kill -0 "$first" 2>/dev/null || fail "the first Kelvarn ended"

# A first Kelvarn that does not answer: the second start says at once that it waits, then takes the
# late answer.
kill -STOP "$first"
"$app" >"$work/waiting.out" 2>"$work/waiting.err" &
others+=($!)
wait_until 10 grep -q waiting "$work/waiting.err" || fail "a second start waiting for a stopped Kelvarn did not say so within 10 s"
kill -CONT "$first"
status=0
wait "${others[-1]}" || status=$?
[[ $status == 0 ]] || fail "a second start that waited for the first's answer ended with status $status"
[[ $(wc -l <"$work/waiting.err") == 1 ]] || fail "a second start that waited said: $(cat "$work/waiting.err")"

# refused <name> <what>: a start (on the session bus DBUS_SESSION_BUS_ADDRESS names) says in one line
# that Kelvarn is already running, writes nothing on standard output and ends with status 3.
refused() {
  local status=0
  timeout -k 5 60 "$app" >"$work/$1.out" 2>"$work/$1.err" || status=$?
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
until_true "the stand-in did not take the id" grep -qx ready "$work/owner.out"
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
python3 -c '
import selectors, socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(64)
watched = selectors.DefaultSelector()
watched.register(server, selectors.EVENT_READ)
while True:
    for key, _ in watched.select():
        if key.fileobj is server:
            watched.register(server.accept()[0], selectors.EVENT_READ)
        elif not key.fileobj.recv(4096):
            watched.unregister(key.fileobj)
            key.fileobj.close()
' "$work/silent-bus" &
bus_pids+=($!)
until_true "no silent bus" test -S "$work/silent-bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/silent-bus
# past_main <pid>: the stop signals are blocked, so that one sent now is Kelvarn's to act on.
past_main() {
  local blocked
  blocked=$(awk '/^SigBlk:/ {print $2}' "/proc/$1/status" 2>/dev/null) && (((0x$blocked >> (15 - 1)) & 1))
}
running() { local state; state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [[ $state != Z ]]; }
not_running() { ! running "$1"; }
# stopped_while_waiting <name>: a start ended by SIGTERM while it waits on the silent bus ends at once
# with status 0, as the window does, and without going on as if the bus had not answered.
stopped_while_waiting() {
  "$app" >"$work/$1.out" 2>"$work/$1.err" &
  local pid=$! status=0
  others+=($pid)
  until_true "$1: the stop signals were never blocked" past_main "$pid"
  kill -TERM "$pid"
  wait_until 5 not_running "$pid" || fail "$1: SIGTERM did not end a start waiting on a silent session bus within 5 s"
  wait "$pid" || status=$?
  [[ $status == 0 ]] || fail "$1: status $status after SIGTERM while it waited on a silent session bus"
  ! grep -q 'session bus' "$work/$1.out" "$work/$1.err" || fail "$1: the start went on after SIGTERM"
}
stopped_while_waiting silent-stopped-first

"$app" >"$work/silent-first.out" 2>"$work/silent-first.err" &
first=$!
wait_until 15 one_window || fail "no window within 15 s on a silent session bus"
[[ $(grep -c '\]\[WARN\] ' "$work/silent-first.out") == 1 ]] &&
  grep -q 'com.kelvarn.desktop' "$work/silent-first.out" ||
  fail "a first start on a silent session bus did not warn once about the id"
refused silent-second "a second start on a silent session bus"
stopped_while_waiting silent-stopped-second
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=
[[ $status == 0 ]] || fail "exit status $status after SIGTERM on a silent session bus"
echo "single_instance: ok"
