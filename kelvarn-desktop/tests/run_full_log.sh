#!/usr/bin/env bash
# scripts/run.sh, with the stand-ins of run_sandbox.sh, on a file of the run that cannot be written: a
# log on a file system that fills while the build runs (a small tmpfs, in a mount namespace of its
# own), all of build/run on a full one, a read-only mount (these as root; elsewhere they are skipped,
# and the test says so), a file size limit (ulimit -f), a log that is a named pipe nobody reads or whose
# reader went away, and an account server's log that cannot be opened (a folder in its place). Each
# time the run goes on and ends as it would, within a bound, with status 0 and its closing line; the
# terminal says once, on standard error and nothing else there (no traceback), which file can no longer
# be written and why; nothing of the run is left 15 s after it ends.
# usage: run_full_log.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
source "$(dirname "$0")/run_sandbox.sh"
trap end_run EXIT
fail() { run_failed "$@"; }
make_run_sandbox "$source_dir" "$work"
stub_run_steps
log=$repo/build/run/run.log small=$work/small seen=$work/seen.log
mkdir -p "$repo/build/run" "$small"

# What puts a file of the run out of reach, run by bash (the mounts in the case's namespace) before
# run.sh, with the log as $1 and a spare folder as $2: a tmpfs of two pages, one taken by a filler, so
# that the log fills with the build's first hundred lines, or both, so that run.sh's first line there
# fails; a tmpfs of one page, full, as all of build/run but the build's own folders; a read-only bind
# mount over a log that holds an earlier run's line; a limit of 4 KiB on the size of any file run.sh and
# its processes write; a named pipe in the log's place, with no reader or with one that takes the first
# 100 bytes and goes; a folder in the account server's log's place. The log as the run saw it, when it
# is a file, is kept in $seen.
small_log='mount -t tmpfs -o size=8k tmpfs "$2" && head -c "$filler" /dev/zero >"$2/filler" && : >"$2/run.log" &&
  mount --bind "$2/run.log" "$1"'
fill="filler=4096; $small_log"
full="filler=8192; $small_log"
full_folder='run=${1%/*} && mkdir -p "$2/kelvarn-desktop" "$2/web" && mount -t tmpfs -o size=4k tmpfs "$run" &&
  head -c 4096 /dev/zero >"$run/filler" && mkdir "$run/kelvarn-desktop" "$run/web" &&
  mount --bind "$2/kelvarn-desktop" "$run/kelvarn-desktop" && mount --bind "$2/web" "$run/web"'
read_only='mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"'
limit='ulimit -f 4'
pipe='rm -f "$1" && mkfifo "$1"'
pipe_left="$pipe"' && { env -u KELVARN_RUN_MARK timeout 60 head -c 100 "$1" >/dev/null & }'
server_folder='mkdir "${1%/*}/account-server.log"'
can_mount=
[[ $(id -u) != 0 ]] || ! unshare --mount mount -t tmpfs -o size=4k tmpfs "$small" 2>/dev/null || can_mount=1
# <case>|<the file, in build/run>|<why it cannot be written, as the terminal says it>|<what the log holds
# then>
while IFS='|' read -r how file why holds; do
  what="$file that cannot be written ($how)"
  namespace=()
  if [[ $how != @(limit|pipe|pipe_left|server_folder) ]]; then
    [[ -n $can_mount ]] || { echo "run_full_log: not root, or no mounts in a mount namespace here (unshare --mount): $what is not tried"; continue; }
    namespace=(unshare --mount)
  fi
  rm -rf "$log" "$repo/build/run/account-server.log" "$seen"
  printf 'an earlier run\n' >"$log"
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" "$mark" \
    "${namespace[@]}" bash -c '(eval "$5" && exec bash "$3"); status=$?; [[ ! -f $1 ]] || cat "$1" >"$4"; exit "$status"' \
    prepare "$log" "$small" "$repo/scripts/run.sh" "$seen" "${!how}" >"$work/out" 2>"$work/err") &
  run_pid=$!
  wait_until 60 ended "$run_pid" || fail "$what: run.sh has not ended 60 s after it started"
  status=0
  wait "$run_pid" || status=$?
  ((status == 0)) || fail "$what: exit status $status"
  dropped="the rest of the output meant for it"
  [[ $file != run.log ]] || dropped="the rest of this run's output"
  said="run: build/run/$file can no longer be written ($why); $dropped is dropped, and the run goes on."
  [[ $(cat "$work/err") == "$said" ]] || fail "$what: standard error is not the one sentence: $(cat "$work/err")"
  [[ $(tail -n 1 "$work/out") == 'run: Kelvarn ended normally.' ]] || fail "$what: the terminal's last line is: $(tail -n 1 "$work/out")"
  wait_until 15 nothing_left || fail "$what: processes of the run are left 15 s after it ended"
  case $holds in
    build) grep -q '^\[1/150\] Building' "$seen" && ! grep -q '^\[150/150\]' "$seen" ;;
    all) grep -q '^\[150/150\]' "$seen" && [[ $(tail -n 1 "$seen") == 'run: Kelvarn ended normally.' ]] ;;
    nothing) [[ ! -s $seen ]] ;;
    earlier) [[ $(cat "$seen") == 'an earlier run' ]] ;;
    pipe) [[ -p $log && ! -e $seen ]] ;;
  esac || fail "$what: the log does not hold $holds, but: $(head -n 5 "$seen")"
done <<'CASES'
fill|run.log|No space left on device|build
full|run.log|No space left on device|nothing
full_folder|run.log|No space left on device|nothing
read_only|run.log|Read-only file system|earlier
limit|run.log|File too large|build
pipe|run.log|not a regular file|pipe
pipe_left|run.log|not a regular file|pipe
server_folder|account-server.log|Is a directory|all
CASES
echo "run_full_log: ok"
