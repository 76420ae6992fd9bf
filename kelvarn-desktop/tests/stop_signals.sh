#!/usr/bin/env bash
# Ctrl+C on scripts/run.sh's Xvfb session (SIGINT to its whole process group, as a terminal sends it),
# and SIGTERM to Kelvarn alone: each ends Kelvarn as the tray's "Quit" does, with status 0, run.sh
# reports a normal end, and the tray's folder in the temporary directory is gone. run.sh runs on a
# copy of the scripts with the real Kelvarn, Xvfb, session bus and account server; only the package
# check and the build are stand-ins.
# usage: stop_signals.sh <source dir> <kelvarn>
set -euo pipefail
source_dir=$1 app=$2
work=$(mktemp -d)
run_pid=
cleanup() {
  [[ -n $run_pid ]] && kill -KILL -- "-$run_pid" 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/out "$work"/err "$work"/repo/build/run/run.log; do echo "--- $f" >&2; tail -30 "$f" >&2 || true; done; exit 1; }

source "$(dirname "$0")/run_sandbox.sh"
make_run_sandbox "$source_dir" "$work"
mkdir -p "$work/home" "$work/tmp"
stub cmake "
if [[ \$1 == --build ]]; then
  mkdir -p \"\$2/kelvarn-desktop/src/lib\"
  ln -sf '$app' \"\$2/kelvarn-desktop/src/lib/kelvarn\"
fi"

export HOME=$work/home TMPDIR=$work/tmp
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS

# session <signal> <group|app>: one run.sh session, ended by the signal once the window is up.
session() {
  local signal=$1 target=$2
  rm -f "$repo/build/run/run-display"
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" \
    setsid bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
  run_pid=$!
  local display=
  for _ in $(seq 300); do
    display=$(cat "$repo/build/run/run-display" 2>/dev/null || true)
    [[ $display == :* ]] && break
    sleep 0.1
  done
  [[ $display == :* ]] || fail "run.sh did not start Xvfb"
  local wid=
  for _ in $(seq 300); do
    wid=$(DISPLAY=$display xdotool search --onlyvisible --name '^Kelvarn$' 2>/dev/null | head -1) || true
    [[ -n $wid ]] && break
    sleep 0.2
  done
  [[ -n $wid ]] || fail "no window titled Kelvarn"
  compgen -G "$TMPDIR/kelvarn-tray-*" >/dev/null || fail "no tray folder in $TMPDIR while Kelvarn runs"

  if [[ $target == group ]]; then
    kill "-$signal" -- "-$run_pid"
  else
    kill "-$signal" "$(pgrep -P "$run_pid" -x kelvarn)"
  fi
  local status=0
  wait "$run_pid" || status=$?
  run_pid=
  [[ $status == 0 ]] || fail "SIGINT/SIGTERM ($signal to $target): run.sh ended with status $status"
  grep -q '^run: Kelvarn ended normally\.$' "$work/out" || fail "$signal to $target: run.sh does not report a normal end"
  ! compgen -G "$TMPDIR/kelvarn-tray-*" >/dev/null || fail "$signal to $target: the tray folder is left in $TMPDIR"
}

session INT group
session TERM app
echo "stop_signals: ok"
