#!/usr/bin/env bash
# scripts/run.sh, with the stand-ins of run_sandbox.sh, on a log that cannot be written: a file system
# that fills while the build runs (a small tmpfs, in a mount namespace of its own), a read-only mount
# (both as root; elsewhere they are skipped, and the test says so), and a file size limit (ulimit -f,
# any user). Each time the run goes on and ends as it would, with status 0 and its closing line; the
# terminal says once, on standard error and nothing else there (no traceback), that the log can no
# longer be written and why; nothing of the run is left 15 s after it ends.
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

# What puts the log out of reach, run by bash (the mounts in the case's namespace) before run.sh, with
# the log as $1 and a mount point as $2: a tmpfs of two pages, one taken by a filler, so that the log
# fills with the build's first hundred lines, or both, so that run.sh's first line there fails; a
# read-only bind mount over a log that holds an earlier run's line; a limit of 4 KiB on the size of
# any file run.sh and its processes write. The log as the run saw it is kept in $seen.
small_log='mount -t tmpfs -o size=8k tmpfs "$2" && head -c "$filler" /dev/zero >"$2/filler" && : >"$2/run.log" &&
  mount --bind "$2/run.log" "$1"'
fill="filler=4096; $small_log"
full="filler=8192; $small_log"
read_only='mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"'
limit='ulimit -f 4'
can_mount=
[[ $(id -u) != 0 ]] || ! unshare --mount mount -t tmpfs -o size=4k tmpfs "$small" 2>/dev/null || can_mount=1
# <case>|<why the log cannot be written, as the terminal says it>|<what the log holds then>
while IFS='|' read -r how why holds; do
  what="a log that cannot be written ($how)"
  namespace=()
  if [[ $how != limit ]]; then
    [[ -n $can_mount ]] || { echo "run_full_log: not root, or no mounts in a mount namespace here (unshare --mount): $what is not tried"; continue; }
    namespace=(unshare --mount)
  fi
  printf 'an earlier run\n' >"$log"
  status=0
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" "$mark" \
    "${namespace[@]}" bash -c '(eval "$5" && exec bash "$3"); status=$?; cat "$1" >"$4"; exit "$status"' \
    prepare "$log" "$small" "$repo/scripts/run.sh" "$seen" "${!how}" >"$work/out" 2>"$work/err") || status=$?
  ((status == 0)) || fail "$what: exit status $status"
  said="run: build/run/run.log can no longer be written ($why); the rest of this run's output is dropped, and the run goes on."
  [[ $(cat "$work/err") == "$said" ]] || fail "$what: standard error is not the one sentence: $(cat "$work/err")"
  [[ $(tail -n 1 "$work/out") == 'run: Kelvarn ended normally.' ]] || fail "$what: the terminal's last line is: $(tail -n 1 "$work/out")"
  wait_until 15 nothing_left || fail "$what: processes of the run are left 15 s after it ended"
  case $holds in
    build) grep -q '^\[1/150\] Building' "$seen" && ! grep -q '^\[150/150\]' "$seen" ;;
    nothing) [[ ! -s $seen ]] ;;
    earlier) [[ $(cat "$seen") == 'an earlier run' ]] ;;
  esac || fail "$what: the log does not hold $holds, but: $(head -n 5 "$seen")"
done <<'CASES'
fill|No space left on device|build
full|No space left on device|nothing
read_only|Read-only file system|earlier
limit|File too large|build
CASES
echo "run_full_log: ok"
