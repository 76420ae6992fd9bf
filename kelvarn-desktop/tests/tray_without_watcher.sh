#!/usr/bin/env bash
# The tray icons where no StatusNotifier host answers, under Xvfb (a display with no tray at all): with
# no session bus, on one that never answers, and on one where nobody owns the StatusNotifierWatcher
# name. The indicators then fall back to status icons of their own; each start lives through a few
# changes of the icons' status, names each image by its file, and leaves no tray folder.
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

# tray <name> <bus address>
tray() {
  local status=0
  DBUS_SESSION_BUS_ADDRESS=$2 timeout -k 5 60 "$check" "$png" "$XDG_RUNTIME_DIR" >"$work/$1.out" 2>"$work/$1.err" ||
    status=$?
  [[ $status == 0 && $(cat "$work/$1.out") == ok ]] || fail "$1: status $status"
  local left
  left=$(find "$XDG_RUNTIME_DIR" -mindepth 1 -maxdepth 1 -name 'kelvarn-tray-*')
  [[ -z $left ]] || fail "$1: left $left"
}
tray no-bus "unix:path=$work/no-bus"
tray silent-bus "unix:path=$work/silent-bus"
tray no-watcher "$(head -1 "$work/bus")"
echo "tray_without_watcher: ok"
