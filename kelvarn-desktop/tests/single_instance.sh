#!/usr/bin/env bash
# One Kelvarn per user, under Xvfb with a fresh HOME. With a first Kelvarn running, a second start on
# the same session bus brings the first's window back (the test takes it off the screen) and ends
# with status 0, the first still the only window; a second start on another session bus says in one
# line that Kelvarn is already running and ends with status 3, neither of them touching users.json
# or config.json. Once the first is killed (SIGKILL: no clean-up, its web processes left to end on
# their own), the next start is not kept out.
# usage: single_instance.sh <kelvarn>
set -euo pipefail
app=$1
work=$(mktemp -d)
xvfb_pid= bus_pids=() first= third=
cleanup() {
  local p
  for p in $first $third; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.out "$work"/*.err; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/xvfb_home.sh"
xvfb_home "$work"
# new_bus <name>: starts a session bus; its address in $work/<name>.
new_bus() {
  dbus-daemon --session --nofork --print-address=4 4>"$work/$1" >/dev/null 2>&1 &
  bus_pids+=($!)
  for _ in $(seq 100); do [[ -s $work/$1 ]] && break; sleep 0.1; done
  [[ -s $work/$1 ]] || fail "no session bus"
}
new_bus bus
new_bus other-bus
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

store=$HOME/.local/share/plovar-tessik
mkdir -p "$store"
chmod 700 "$store"
printf '{"x@example.com":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","email":"x@example.com","name":"X","company":null,"password_hash":"","password_salt":"","created_at":"2025-01-02T03:04:05+00:00","endpoints":0,"team_size":1,"failed_attempts":0,"locked_until":null}}' \
  >"$store/users.json"
chmod 600 "$store/users.json"
config=$HOME/.local/share/kelvarn/config.json

# until_true <what> <command...>: polls the command for up to a minute.
until_true() {
  local what=$1
  shift
  for _ in $(seq 300); do "$@" && return 0; sleep 0.2; done
  fail "$what"
}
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
timeout 60 "$app" >"$work/same-bus.out" 2>"$work/same-bus.err" || status=$?
[[ $status == 0 ]] || fail "a second start on the same session bus ended with status $status"
until_true "the first Kelvarn's window did not come back" one_window
[[ $shown == "$wid" ]] || fail "the window shown is $shown, not the first Kelvarn's $wid"
kill -0 "$first" 2>/dev/null || fail "the first Kelvarn ended"

# Another session bus: the sentence and status 3, nothing on standard output.
status=0
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/other-bus") timeout 60 "$app" >"$work/other-bus.out" 2>"$work/other-bus.err" ||
  status=$?
[[ $status == 3 ]] || fail "a second start on another session bus ended with status $status"
[[ $(cat "$work/other-bus.err") == "Kelvarn is already running for this user (it holds $store)." ]] ||
  fail "a second start on another session bus said: $(cat "$work/other-bus.err")"
[[ ! -s $work/other-bus.out ]] || fail "a second start wrote to standard output"
one_window || fail "a second start left these windows: $shown"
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
echo "single_instance: ok"
