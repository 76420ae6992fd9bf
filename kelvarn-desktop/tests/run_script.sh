#!/usr/bin/env bash
# Runs scripts/run.sh on a copy of the scripts with stand-ins for the packages check, the build, Xvfb
# and Kelvarn (each as noisy as the real one), and checks what a newcomer sees: a line per step and
# what to do next, while the noise goes to build/run/run.log. Then, on a desktop (DISPLAY set), the
# terminal closes under a running Kelvarn: run.sh ends it with SIGTERM, waits for it, stops the account
# server and says how the run ended. Last, signals before Kelvarn runs: each stops the step under way
# with the processes it started, and run.sh says which signal stopped which step.
# usage: run_script.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
cleanup() {
  local pid
  for pid in $(run_processes | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- terminal:" >&2; cat "$work/out" "$work/err" >&2 || true; exit 1; }

source "$(dirname "$0")/run_sandbox.sh"
make_run_sandbox "$source_dir" "$work"
# hold <step>: a stand-in's first line; with KELVARN_HOLD=<step> it waits on a child of its own (as a
# build waits on its compilers) and says so in $KELVARN_HOLD_NOTE, until a signal ends them.
hold() { printf '[[ ${KELVARN_HOLD:-} != %s ]] || { sleep 300 & echo held >"$KELVARN_HOLD_NOTE"; wait; }\n' "$1"; }
stub dpkg-query "$(hold setup)"'
printf "install ok installed"'
stub cmake '
if [[ $1 == --build ]]; then
'"$(hold build)"'
  for i in $(seq 150); do echo "[$i/150] Building CXX object noise-$i.o"; done
  app=$2/kelvarn-desktop/src/lib/kelvarn
  mkdir -p "$(dirname "$app")"
  printf "#!/usr/bin/env bash\nfor i in \$(seq 40); do echo \"(kelvarn:1): Gtk-WARNING **: noise \$i\" >&2; done\n" >"$app"
  # With KELVARN_STAND_IN_RUNS set it runs until SIGTERM, which it notes, and then ends normally.
  printf "[[ -z \${KELVARN_STAND_IN_RUNS:-} ]] && exit 0\ntrap \"echo TERM >'\$KELVARN_STAND_IN_RUNS'; exit 0\" TERM\necho running >'\$KELVARN_STAND_IN_RUNS'\nwhile :; do sleep 0.1; done\n" >>"$app"
  chmod +x "$app"
else
'"$(hold configure)"'
  for i in $(seq 20); do echo "-- Configuring noise $i"; done
fi'
stub Xvfb 'echo 7 >&3; exec sleep 30'
stub dbus-daemon 'echo "dbus-daemon noise" >&2; echo unix:path=/nonexistent >&4; exec sleep 30'

status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" \
  bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") || status=$?
[[ $status == 0 ]] || fail "exit status $status"
log=$repo/build/run/run.log
lines=$(wc -l <"$work/out")
((lines <= 20)) || fail "$lines lines on the terminal"
[[ ! -s $work/err ]] || fail "error output"
! grep -q 'noise' "$work/out" || fail "build or session noise on the terminal"
for noise in '\[150/150\] Building' '-- Configuring noise 20' 'Gtk-WARNING \*\*: noise 40' 'dbus-daemon noise'; do
  grep -q -- "$noise" "$log" || fail "the log lacks: $noise"
done
for told in 'building Kelvarn' 'development account server at http://127\.0\.0\.1:[0-9]+' 'virtual display :7' \
            '"Sign up free"' 'at least 6' 'build/run/run\.log' 'Kelvarn\.log' 'import -window root' 'Kelvarn ended normally'; do
  grep -Eq -- "$told" "$work/out" || fail "the terminal does not say: $told"
done

stand_in=$work/kelvarn-state
(cd "$work" && exec env -u WAYLAND_DISPLAY DISPLAY=:7 PATH="$work/bin:$PATH" KELVARN_STAND_IN_RUNS="$stand_in" "$mark" \
  bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
run_pid=$!
for _ in $(seq 600); do [[ -s $stand_in ]] && break; sleep 0.1; done
[[ $(cat "$stand_in" 2>/dev/null) == running ]] || fail "Kelvarn's stand-in did not start"
grep -q -- 'dev_account_server.py' <<<"$(run_processes)" || fail "no account server among the run's processes"
kill -HUP "$run_pid"
status=0
wait "$run_pid" || status=$?
[[ $status == 0 ]] || fail "SIGHUP: exit status $status"
[[ $(cat "$stand_in") == TERM ]] || fail "SIGHUP: Kelvarn did not get SIGTERM"
for _ in $(seq 600); do [[ -z $(run_processes) ]] && break; sleep 0.1; done
[[ -z $(run_processes) ]] || fail "SIGHUP: processes of the run are left: $(run_processes)"
for told in '^run: SIGHUP received \(the terminal closed\): ending Kelvarn and what this script started\.$' \
            '^run: Kelvarn ended normally\.$'; do
  grep -Eq -- "$told" "$work/out" || fail "SIGHUP: the terminal does not say: $told"
  grep -Eq -- "$told" "$log" || fail "SIGHUP: the log does not say: $told"
done

# Before Kelvarn runs: <signal> <to run.sh alone, or to its process group as Ctrl+C and a closing
# terminal send it> <the step held> <the step as the line names it>. run.sh ends with 128+n, says it
# on the terminal and in the log, and nothing of the run is left.
held=$work/held
while read -r signal target held_step named; do
  what="SIG$signal to $target while $held_step"
  rm -f "$held"
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" KELVARN_HOLD="$held_step" KELVARN_HOLD_NOTE="$held" \
    "$mark" setsid bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
  run_pid=$!
  for _ in $(seq 600); do [[ -s $held ]] && break; sleep 0.1; done
  [[ -s $held ]] || fail "$what: the step was not held"
  case $target in
    run) kill "-$signal" "$run_pid" ;;
    group) kill "-$signal" -- "-$run_pid" ;;
  esac
  status=0
  wait "$run_pid" || status=$?
  ((status == 128 + $(kill -l "$signal"))) || fail "$what: exit status $status"
  [[ -z $(run_processes) ]] || fail "$what: processes of the run are left: $(run_processes)"
  told="^run: SIG$signal received( \(the terminal closed\))?; stopped while ${named//_/ }, before Kelvarn started\.$"
  grep -Eq -- "$told" "$work/out" || fail "$what: the terminal does not say: $told"
  grep -Eq -- "$told" "$log" || fail "$what: the log does not say: $told"
  ! grep -q 'Kelvarn ended' "$work/out" || fail "$what: run.sh reports an end of Kelvarn"
done <<'CASES'
TERM run   build     building
HUP  run   configure configuring_the_build
INT  group setup     checking_the_system_packages
INT  group build     building
TERM run   setup     checking_the_system_packages
CASES
echo "run_script: ok"
