#!/usr/bin/env bash
# The tray icons where no StatusNotifier host answers, under Xvfb (a display with no tray at all): with
# no session bus, on one that never answers, and on one where nobody owns the StatusNotifierWatcher
# name. The indicators then fall back to status icons of their own; each start lives through a few
# changes of the icons' status, names each image by its file, has its menus whole, says what it
# logged and leaves no tray folder. On a bus where nobody owns that name, the shared connection then
# closes: closed by the start itself, which goes on, and by the bus going away, which the start's
# handler is told of once, with the error logged.
# usage: tray_without_watcher.sh <tray-indicator-check> <png>
set -euo pipefail
check=$1 png=$2
work=$(mktemp -d)
xvfb_pid= bus_pids=()
tests=$(dirname "$0")
cleanup() {
  local p
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.out "$work"/*.err; do echo "--- $f" >&2; tail -30 "$f" >&2; done; exit 1; }

source "$tests/xvfb_home.sh"
xvfb_home "$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
session_bus bus
python3 "$tests/silent_bus.py" "$work/silent-bus" &
bus_pids+=($!)
until_true "no silent bus" test -S "$work/silent-bus"

session_bus going-bus
going_bus_pid=${bus_pids[-1]}

# ready_or_ended: the check of tray below is ready for its bus to go, or has ended.
ready_or_ended() { nonempty "$work/$name.ready" || ended "$pid"; }
# tray <name> <bus address> <what it prints> [<ending>]: the check on that bus, then the shared
# connection ended as <ending> says (closed-here, or goes-away: this script ends the bus once the
# check is ready).
tray() {
  local name=$1 expected=$3 ending=("${@:4}") status=0 pid
  [[ ${ending[0]:-} != goes-away ]] || ending+=("$work/$name.ready")
  DBUS_SESSION_BUS_ADDRESS=$2 timeout -k 5 180 "$check" "$png" "$XDG_RUNTIME_DIR" "${ending[@]}" \
    >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  if [[ ${ending[0]:-} == goes-away ]]; then
    # A check that fails before it is ready says why below.
    until_true "$name: the check was never ready" ready_or_ended
    ! nonempty "$work/$name.ready" || kill "$going_bus_pid"
  fi
  wait "$pid" || status=$?
  [[ $status == 0 ]] || fail "$name: status $status"
  [[ $(cat "$work/$name.out") == "$expected" ]] || fail "$name: printed $(cat "$work/$name.out")"
  local left
  left=$(find "$XDG_RUNTIME_DIR" -mindepth 1 -maxdepth 1 -name 'kelvarn-tray-*')
  [[ -z $left ]] || fail "$name: left $left"
}
quiet=$'gone 0\nok'
tray no-bus "unix:path=$work/no-bus" "$quiet"
tray silent-bus "unix:path=$work/silent-bus" $'[app_lib::shell][WARN] The session bus did not answer a second connection within 3 s: the window and the tray icon go on without it\ngone 0\nok'
tray no-watcher "$(head -1 "$work/bus")" "$quiet"
tray closed-here "$(head -1 "$work/bus")" "$quiet" closed-here
tray goes-away "$(head -1 "$work/going-bus")" $'[app_lib::shell][ERROR] The session bus went away (Underlying GIOStream returned 0 bytes on an async read): the window and the tray icon cannot go on without it, so Kelvarn ends with status 1\ngone 1\nok' goes-away
echo "tray_without_watcher: ok"
