#!/usr/bin/env bash
# scripts/run.sh, with the stand-ins of run_sandbox.sh, on a file of the run that cannot be written: a
# log on a file system that fills while the build runs (a small tmpfs, in a mount namespace of its
# own), all of build/run on a full one, a read-only mount (these as root; elsewhere they are skipped,
# and the test says so), a file size limit (ulimit -f). Each time the run goes on and ends as it
# would, within a bound, with status 0 and its closing line; the terminal says once, on standard error
# and nothing else there (no traceback), which file can no longer be written and why; nothing of the
# run is left 15 s after it ends.
# With "kinds", the same for something other than a regular file where the run keeps a file (a named
# pipe nobody reads or whose reader went away, a folder, a link to a file elsewhere, a socket, a
# device, this last as root): a log is dropped so, the lock refused, a display's file or cookie made
# anew in its place (a folder there is left alone, the cookie's ends the run); nothing is ever written
# into it or through it.
# usage: run_full_log.sh <source dir> [kinds]
set -euo pipefail
source_dir=$1 part=${2:-full}
work=$(mktemp -d)
source "$(dirname "$0")/run_sandbox.sh"
trap end_run EXIT
fail() { run_failed "$@"; }
make_run_sandbox "$source_dir" "$work"
stub_run_steps
log=$repo/build/run/run.log small=$work/small seen=$work/seen.log
mkdir -p "$repo/build/run" "$small"

# What puts a file of the run out of reach, run by bash (the mounts in the case's namespace) before
# run.sh, with the file (in build/run) as $1 and a spare folder as $2: a tmpfs of two pages, one taken by a filler, so
# that the log fills with the build's first hundred lines, or both, so that run.sh's first line there
# fails; a tmpfs of one page, full, as all of build/run but the build's own folders (on a desktop:
# without one, the virtual display's cookie could not be kept there, and the run ends); a read-only bind
# mount over a log that holds an earlier run's line; a limit of 4 KiB on the size of any file run.sh and
# its processes write. The log as the run saw it, when it is a file, is kept in $seen.
small_log='mount -t tmpfs -o size=8k tmpfs "$2" && head -c "$filler" /dev/zero >"$2/filler" && : >"$2/run.log" &&
  mount --bind "$2/run.log" "$1"'
fill="filler=4096; $small_log"
full="filler=8192; $small_log"
full_folder='export DISPLAY=:7 && run=${1%/*} && mkdir -p "$2/kelvarn-desktop" "$2/web" && mount -t tmpfs -o size=4k tmpfs "$run" &&
  head -c 4096 /dev/zero >"$run/filler" && mkdir "$run/kelvarn-desktop" "$run/web" &&
  mount --bind "$2/kelvarn-desktop" "$run/kelvarn-desktop" && mount --bind "$2/web" "$run/web"'
read_only='mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"'
limit='ulimit -f 4'
# The kinds: a named pipe, with no reader or with one that takes what comes in its first 100 bytes (into
# $2/read) and goes; a folder; a link to a file of $2; a socket; /dev/full's device.
pipe='rm -f "$1" && mkfifo "$1"'
pipe_left="$pipe"' && { env -u KELVARN_RUN_MARK timeout 60 head -c 100 "$1" >"$2/read" & }'
folder='rm -f "$1" && mkdir "$1"'
link='rm -f "$1" && echo "not the run'\''s" >"$2/target" && ln -s "$2/target" "$1"'
socket='rm -f "$1" && python3 -c "import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$1"'
device='rm -f "$1" && mknod "$1" c 1 7'
# kept <kind> <file> <spare folder>: the kind is still there, and nothing was written into it or
# through it.
kept() {
  case $1 in
    pipe|pipe_left) [[ -p $2 && ! -s $3/read ]] ;;
    folder) [[ -d $2 && -z $(ls -A "$2") ]] ;;
    link) [[ -L $2 && $(cat "$3/target") == "not the run's" ]] ;;
    socket) [[ -S $2 ]] ;;
    device) [[ -c $2 ]] ;;
  esac
}
can_mount=
[[ $(id -u) != 0 ]] || ! unshare --mount mount -t tmpfs -o size=4k tmpfs "$small" 2>/dev/null || can_mount=1
# <part>|<case>|<the file, in build/run>|<why it cannot be written, as the terminal says it; "-" where
# the run goes on without a word, "no cookie" where it ends for it>|<what the log, or for "kinds" the
# file, holds then>. A lock that is
# not a regular file ends the run with status 1 before anything starts, a cookie's file that cannot
# be made ends it with status 1 once the virtual display is to start.
while IFS='|' read -r in_part how file why holds; do
  [[ $in_part == "$part" ]] || continue
  what="$file that cannot be written ($how)"
  target=$repo/build/run/$file
  namespace=()
  if [[ $how == @(fill|full|full_folder|read_only) ]]; then
    [[ -n $can_mount ]] || { echo "run_full_log: not root, or no mounts in a mount namespace here (unshare --mount): $what is not tried"; continue; }
    namespace=(unshare --mount)
  fi
  [[ $how != device || $(id -u) == 0 ]] || { echo "run_full_log: not root, so no device can be made: $what is not tried"; continue; }
  rm -rf "$log" "$repo/build/run/"{account-server.log,run.lock,run-display,xauthority} "$seen" "$small"/*
  printf 'an earlier run\n' >"$log"
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" "$mark" \
    "${namespace[@]}" bash -c '(eval "$6" && exec bash "$3"); status=$?; [[ ! -f $5 ]] || cat "$5" >"$4"; exit "$status"' \
    prepare "$target" "$small" "$repo/scripts/run.sh" "$seen" "$log" "${!how}" >"$work/out" 2>"$work/err") &
  run_pid=$!
  wait_until 60 ended "$run_pid" || fail "$what: run.sh has not ended 60 s after it started"
  status=0
  wait "$run_pid" || status=$?
  dropped="the rest of the output meant for it"
  [[ $file != run.log ]] || dropped="the rest of this run's output"
  expected=0 said="run: build/run/$file can no longer be written ($why); $dropped is dropped, and the run goes on."
  if [[ $why == - ]]; then
    said=
  elif [[ $file == run.lock ]]; then
    expected=1 said="run: cannot lock build/run/run.lock ($why), so another run of this checkout could meet this one; nothing was started."
  elif [[ $file == xauthority ]]; then
    expected=1 said="run: the virtual display's cookie could not be kept in build/run/xauthority; the last lines of build/run/run.log:"
  fi
  ((status == expected)) || fail "$what: exit status $status"
  if [[ $file == xauthority && -n $said ]]; then
    [[ $(head -n 1 "$work/err") == "$said" ]] || fail "$what: standard error does not start with the one sentence: $(cat "$work/err")"
  else
    [[ $(cat "$work/err") == "$said" ]] || fail "$what: standard error is not the one sentence: $(cat "$work/err")"
  fi
  if ((expected == 0)); then
    [[ $(tail -n 1 "$work/out") == 'run: Kelvarn ended normally.' ]] || fail "$what: the terminal's last line is: $(tail -n 1 "$work/out")"
  elif [[ $file == run.lock ]]; then
    [[ ! -s $work/out ]] || fail "$what: the run started: $(cat "$work/out")"
  fi
  wait_until 15 nothing_left || fail "$what: processes of the run are left 15 s after it ended"
  case $holds in
    build) grep -q '^\[1/150\] Building' "$seen" && ! grep -q '^\[150/150\]' "$seen" ;;
    all) grep -q '^\[150/150\]' "$seen" && [[ $(tail -n 1 "$seen") == 'run: Kelvarn ended normally.' ]] ;;
    nothing) [[ ! -s $seen ]] ;;
    earlier) [[ $(cat "$seen") == 'an earlier run' ]] ;;
    kept) kept "$how" "$target" "$small" ;;
    # In its place, a file of the run's own; what a link led to is as it was.
    anew) [[ -f $target && ! -L $target && $(stat -c %a "$target") == 600 && ! -s $small/read ]] &&
          [[ $how != link || $(cat "$small/target") == "not the run's" ]] ;;
  esac || fail "$what: the log or the file does not hold $holds: $(head -n 5 "$seen"); $(ls -l "$target")"
done <<'CASES'
full|fill|run.log|No space left on device|build
full|full|run.log|No space left on device|nothing
full|full_folder|run.log|No space left on device|nothing
full|read_only|run.log|Read-only file system|earlier
full|limit|run.log|File too large|build
kinds|pipe|run.log|not a regular file|kept
kinds|pipe_left|run.log|not a regular file|kept
kinds|folder|run.log|not a regular file|kept
kinds|link|run.log|not a regular file|kept
kinds|socket|run.log|not a regular file|kept
kinds|device|run.log|not a regular file|kept
kinds|folder|account-server.log|not a regular file|kept
kinds|pipe_left|account-server.log|not a regular file|kept
kinds|link|account-server.log|not a regular file|kept
kinds|pipe_left|run.lock|not a regular file|kept
kinds|folder|run.lock|not a regular file|kept
kinds|link|run.lock|not a regular file|kept
kinds|socket|run.lock|not a regular file|kept
kinds|device|run.lock|not a regular file|kept
kinds|pipe_left|run-display|-|anew
kinds|link|run-display|-|anew
kinds|folder|run-display|-|kept
kinds|pipe_left|xauthority|-|anew
kinds|link|xauthority|-|anew
kinds|folder|xauthority|no cookie|kept
CASES
echo "run_full_log: ok"
