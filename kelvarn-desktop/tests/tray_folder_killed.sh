#!/usr/bin/env bash
# The tray folder of a Kelvarn ended by SIGKILL, under Xvfb with a fresh HOME and a runtime directory
# of its own: the folder is made in the runtime directory and outlives the killed Kelvarn (nothing of
# it can clean up), the next start removes it, and those of starts killed while they made theirs (empty,
# or holding the lock before its name), and makes its own, and that one goes with a normal end.
# usage: tray_folder_killed.sh <kelvarn>
set -euo pipefail
app=$1
work=$(mktemp -d)
xvfb_pid= bus_pids=() kelvarn=
cleanup() {
  [[ -z $kelvarn ]] || kill -KILL "$kelvarn" 2>/dev/null || true
  local p
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; ls -la "$XDG_RUNTIME_DIR" >&2 || true; for f in "$work"/*.err; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/xvfb_home.sh"
xvfb_home "$work"
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
session_bus bus
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

window_up() { local ids; ids=$(kelvarn_windows) && [[ -n $ids ]]; }
tray_folders() { find "$XDG_RUNTIME_DIR" "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'kelvarn-tray-*' | sort; }
# start <name>: a Kelvarn up to its window, its tray folder in $folder.
start() {
  "$app" >"$work/$1.out" 2>"$work/$1.err" &
  kelvarn=$!
  until_true "$1: no window titled Kelvarn" window_up
  folder=$(tray_folders | grep -v -e '-empty1$' -e '-named2$' || true)
  [[ -n $folder && $folder != *$'\n'* ]] || fail "$1: tray folders: '$folder', expected one"
  [[ $folder == "$XDG_RUNTIME_DIR"/* ]] || fail "$1: the tray folder $folder is not in the runtime directory"
  [[ -f $folder/tray-main.png ]] || fail "$1: no tray image in $folder"
}

start killed
killed_folder=$folder
kill -KILL "$kelvarn"
wait "$kelvarn" 2>/dev/null || true
kelvarn=
[[ -d $killed_folder ]] || fail "the killed Kelvarn's folder is gone before the next start: the test shows nothing"

unmade=("$XDG_RUNTIME_DIR/kelvarn-tray-empty1" "$XDG_RUNTIME_DIR/kelvarn-tray-named2")
mkdir -m 700 "${unmade[@]}"
: >"${unmade[1]}/lock.new"

start next
[[ ! -e $killed_folder ]] || fail "the next start left the killed Kelvarn's folder $killed_folder"
for f in "${unmade[@]}"; do [[ ! -e $f ]] || fail "the next start left the unmade folder $f"; done
kill -TERM "$kelvarn"
status=0
wait "$kelvarn" || status=$?
kelvarn=
[[ $status == 0 ]] || fail "Kelvarn ended with status $status on SIGTERM"
[[ -z $(tray_folders) ]] || fail "a normal end left $(tray_folders)"
echo "tray_folder_killed: ok"
