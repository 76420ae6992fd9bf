#!/usr/bin/env bash
# The run command: installs what is missing, starts the development account server, builds Kelvarn
# against it (in build/run, so the test build keeps its built-in addresses) and starts Kelvarn.
# Without a display it starts it on a virtual one (Xvfb, with a session bus of its own) and says so.
# Every process of the run is started, stopped and waited for by run_supervisor.py beside this
# script, which outlives it: however the script ends, SIGKILL included, all it started ends too; and
# should the supervisor end first (SIGTERM or SIGHUP to it), it has stopped all of that, and the
# script says so and ends with status 1.
# Ctrl+C, a closed terminal (SIGHUP) or SIGTERM end Kelvarn as its tray's "Quit" does, and then the
# helpers; before Kelvarn runs, they stop the step under way with every process it started, and the
# script says so. The build's and the session's output go to build/run/run.log; the terminal shows a
# line per step and, once the window is up, what to do next. One run at a time per checkout: a second
# one ends at once and leaves the first's files alone. No file of the run can hold it up: one that is
# not a regular file (a named pipe, say) is one that cannot be written.
set -euo pipefail
# A stop signal that comes before the supervisor runs is kept, and taken once it runs (see on_signal);
# one that came before, and may have cut a command short (Ctrl+C reaches the commands too), ends the
# run where stop_early stands, on the terminal alone, as nothing has started yet. Until then this
# script runs as few commands as it can: bash drops a SIGINT that a command it waits for survives.
early_signal=
# The stop signals' numbers, known without a subshell: a second signal could end one (see sheltered).
declare -rA signal_number=([HUP]=1 [INT]=2 [TERM]=15)
for signal in HUP INT TERM; do trap "early_signal=\${early_signal:-$signal}" "$signal"; done
stop_early() {
  [[ -n $early_signal ]] || return 0
  local note=
  [[ $early_signal != HUP ]] || note=' (the terminal closed)'
  echo "run: SIG$early_signal received$note; stopped before Kelvarn started." 2>/dev/null || true
  exit $((128 + ${signal_number[$early_signal]}))
}
[[ $0 != */* ]] || cd "${0%/*}"
cd ..
# What this script makes in build/run is the user's alone; what the run starts (the build, Kelvarn)
# gets the user's own umask back.
user_umask=$(umask)
umask 077

build=build/run
log=$build/run.log
say() { echo "run: $*"; }
# open_regular <variable> <file>: the file opened for reading and writing, its descriptor in the
# variable, its mode made 0600; false, with nothing left open and why in $not_opened, when it cannot be
# opened, is not a regular file (a named pipe, whose open could wait, or a link, even to one) or
# belongs to another user. $mode_fixed is set when its mode had to be made so.
open_regular() {
  local fd
  not_opened= mode_fixed=
  [[ ! -L $2 && (-f $2 || ! -e $2) ]] || { not_opened='not a regular file'; return 1; }
  if ! { exec {fd}<>"$2"; } 2>/dev/null; then
    # Another user's file is refused as such whether or not its mode lets this user open it; for the
    # rest, the system's reason, from a second try that keeps nothing open.
    if [[ -e $2 && ! -O $2 ]]; then
      not_opened='it belongs to another user'
    else
      not_opened=$({ : <>"$2"; } 2>&1) || true
      not_opened=${not_opened##*: }
    fi
    return 1
  fi
  if [[ ! -O /dev/fd/$fd ]]; then
    not_opened='it belongs to another user'
  elif [[ $(stat -L -c %a "/dev/fd/$fd") != 600 ]]; then
    chmod 600 "/dev/fd/$fd" 2>/dev/null && mode_fixed=1 || not_opened='its mode cannot be made 0600'
  fi
  [[ -z $not_opened ]] || { exec {fd}>&-; return 1; }
  printf -v "$1" %s "$fd"
}
# A job per core (counted when the build starts), unless CMake's own CMAKE_BUILD_PARALLEL_LEVEL says
# how many; a value CMake would refuse ends the run here, before anything starts.
source scripts/build_jobs.sh
check_build_parallel_level run
jobs=(-j cores)
[[ -z ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] || jobs=()
[[ -d $build ]] || mkdir -p "$build" || { stop_early; exit 1; }
# Held by this script and its supervisor, so that it is free again only once all of a run has ended.
# Only its user can open it, and so take it: a lock whose mode had to be fixed (an older run's) is
# replaced, while held, by a new one, so that a descriptor opened before the fix takes nothing.
stop_early
lock_status=0 not_opened=
open_regular run_lock "$build/run.lock" || lock_status=1
((lock_status != 0)) || flock -n -E 75 "$run_lock" || lock_status=$?
if ((lock_status == 0)) && [[ -n $mode_fixed ]]; then
  rm -f "$build/run.lock.new" && open_regular new_lock "$build/run.lock.new" && flock -n "$new_lock" &&
    mv -f "$build/run.lock.new" "$build/run.lock" && exec {run_lock}>&- && run_lock=$new_lock || lock_status=1
fi
stop_early
if ((lock_status == 75)); then
  echo "run: scripts/run.sh is already running in this checkout (its output goes to $log); it was left alone." >&2
  exit 3
elif ((lock_status != 0)); then
  echo "run: cannot lock $build/run.lock${not_opened:+ ($not_opened)}, so another run of this checkout could meet this one; nothing was started." >&2
  exit 1
fi
# A log that cannot be written is no reason to stop: the supervisor says so once, and the run goes on
# without it. This script writes it through a descriptor of its own, so that whatever takes the log's
# name later holds nothing up.
log_failed= log_fd=
if open_regular opened "$log"; then
  { : >"/dev/fd/$opened" && exec {log_fd}>>"/dev/fd/$opened"; } 2>/dev/null || log_failed=1
  exec {opened}>&-
else
  log_failed=1
fi
[[ -n $log_fd ]] || exec {log_fd}>/dev/null

headless=
[[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] || {
  headless=1
  say "no display found; Kelvarn will start under Xvfb (a virtual display nobody sees)."
}

# sheltered <variable> <command...>: the command's output, standard error included, in the variable,
# and its status, from a subshell that ignores the stop signals. A closing terminal signals the whole
# process group more than once, and so this script's subshells too: one that such a signal ended
# before it could ignore them had done nothing, and is made again.
sheltered() {
  local -n sheltered_output=$1
  local status
  shift
  while :; do
    status=0
    sheltered_output=$(trap '' INT HUP TERM; "$@" 2>&1) || status=$?
    case $status in 129 | 130 | 143) ;; *) return "$status" ;; esac
  done
}
log_ends_line() { tail -c 1 "/dev/fd/$log_fd" 2>/dev/null | wc -l; }
to_log() { printf '%s\n' "$1" >&"$log_fd"; }
# log_line <text>: a line of this script in the log, on a line of its own even when the output before
# it (the accessibility bus's last words, say) did not end its line. Once a write has failed, the log
# is dropped, here and, told why, in the supervisor while it serves.
log_line() {
  [[ -z $log_failed ]] || return 0
  local newline= ended_line error
  if [[ -s /dev/fd/$log_fd ]]; then
    sheltered ended_line log_ends_line || true
    [[ $ended_line == 1 ]] || newline=$'\n'
  fi
  sheltered error to_log "$newline$*" && return 0
  log_failed=1
  [[ -z ${to_supervisor:-} || -n $ended ]] || printf 'unwritable\x1f%s\n' "${error##*: }" 2>/dev/null >&"$to_supervisor" || true
}
# report [-e] <text>: a closing line, kept in the log too, on the terminal (-e: as an error); a
# terminal that has gone is no error.
report() {
  local to=1
  [[ $1 != -e ]] || { to=2; shift; }
  { log_line "run: $*"; } 2>/dev/null || true
  echo "run: $*" >&"$to" 2>/dev/null || true
}

# The supervisor runs on Python 3: a machine without it gets the packages first, unsupervised.
if ! command -v python3 >/dev/null; then
  say "installing the missing system packages first (Python 3 among them)..."
  (umask "$user_umask" && exec bash scripts/setup.sh) >&"$log_fd" 2>&1 || { stop_early; echo "run: installing the packages failed; see $log" >&2; exit 1; }
fi
# It draws the build's step counter on fd 3, the terminal. A request to a supervisor that has gone
# fails, as the answer does, rather than ending this script before it can say so; so does a write
# past a file size limit (what the supervisor starts gets both signals back).
exec 3>&1
trap '' PIPE XFSZ
ended=
stop_early
# Terminal signals are this script's: the supervisor starts with them ignored, and SIGHUP and SIGTERM
# held back until it has left this script's process group (it then takes them as its own, unless they
# were ignored when this script started, as under nohup).
signals_back=HUP,TERM
while read -r field mask; do
  [[ $field != SigIgn: ]] && continue
  ((!(0x$mask & 1 << 0))) || signals_back=${signals_back/HUP/}
  ((!(0x$mask & 1 << 14))) || signals_back=${signals_back/TERM/}
  signals_back=${signals_back#,} signals_back=${signals_back%,}
done </proc/self/status
coproc SUPERVISOR {
  trap '' INT QUIT HUP TERM
  umask "$user_umask"
  exec env ${signals_back:+"--default-signal=$signals_back"} --block-signal=HUP,TERM \
    python3 -B scripts/run_supervisor.py "$log" 3 "$run_lock" {log_fd}>&-
}
# take_supervisor: this script's ends of the supervisor's pipes, in place of the coproc's, which go
# with its variables as soon as it ends; false when it has ended already.
take_supervisor() {
  local - input output
  set +u
  supervisor_pid=$SUPERVISOR_PID input=${SUPERVISOR[1]} output=${SUPERVISOR[0]}
  [[ -n $input && -n $output ]] || return 1
  { exec {to_supervisor}>&"$input" {from_supervisor}<&"$output"; } 2>/dev/null || return 1
  eval "exec $input>&- $output<&-"
}
# The answers come through a pipe of this script's, which needs no room on a disk.
exec {answers}<> <(:)

# ask <request...>: one request to the supervisor (see run_supervisor.py), its answer in $answer. A
# signal came when the answer is "stopped": everything has stopped, and so does the run. No answer
# means that the supervisor has gone, having stopped everything (SIGKILL aside). The answer
# is read by a child and waited for, since "wait" returns for every signal, so that its trap runs at
# once, and "read" does not for SIGINT. The child keeps no way to the supervisor's input, whose end is
# how the supervisor learns that this script has gone. A child that a signal ended before it could
# ignore it (it has read nothing then) is started again; one whose line is in $answers is not,
# whatever "wait" said: after a signal whose trap has run, bash's next "wait" can return 128+n at once
# for a child that ended normally, and a child started again then would wait for an answer that has
# come already, and the run would hang with all it started.
asking= answer= supervisor_pid= stopping= stop_note= stopped_what= step_what= app_runs=
ask() {
  local IFS=$'\x1f' reader status=129
  asking=1
  printf '%s\n' "$*" 2>/dev/null >&"$to_supervisor" || supervisor_gone
  while ((status > 128)); do
    { exec {to_supervisor}>&-; trap '' INT HUP TERM; IFS= read -r answer <&"$from_supervisor" && printf '%s\n' "$answer" >&"$answers"; } &
    reader=$!
    status=0
    wait "$reader" || status=$?
    while ((status > 128)) && kill -0 "$reader" 2>/dev/null; do status=0; wait "$reader" || status=$?; done
    ((status <= 128)) || { status=0; wait "$reader" || status=$?; }
    ((status <= 128)) || ! read -t 0 -u "$answers" || status=0
  done
  asking=
  ((status == 0)) || supervisor_gone
  IFS= read -r answer <&"$answers"
  [[ $answer != ended ]] || ended=1
  [[ $answer != stopped ]] || stopped
}
supervisor_gone() {
  ended=1
  # A stop signal that ended the supervisor in its first moment, before it ignores such signals, has
  # ended nothing else: the run stops as for that signal.
  local signal=${stopping:-$early_signal} status=0
  if [[ -n $signal ]]; then
    if [[ -n $supervisor_pid ]]; then wait "$supervisor_pid" 2>/dev/null || status=$?; else status=$((128 + ${signal_number[$signal]})); fi
    if ((status == 128 + ${signal_number[$signal]})); then
      [[ -n $stopping ]] || { stopping=$signal; [[ $signal != HUP ]] || stop_note='the terminal closed'; }
      stopped
    fi
  fi
  report -e "the supervisor (scripts/run_supervisor.py) ended unexpectedly, and so does this run."
  exit 1
}
# The supervisor is asked to stop everything and waited for, so that nothing of the run is left when
# this script ends.
finish() {
  [[ -n $ended ]] || ask end || true
  [[ -z ${to_supervisor:-} ]] || exec {to_supervisor}>&-
  wait "$supervisor_pid" 2>/dev/null || true
}
trap finish EXIT
take_supervisor || supervisor_gone

# Ctrl+C, the terminal closed, or a kill, from the first step on. Once Kelvarn runs, the supervisor
# sends it SIGTERM and waits for it, then for the helpers; the script ends with Kelvarn's status (0 for
# its normal end). Before, the step under way stops with every process it started, then the helpers;
# the script says which signal stopped which step and ends with 128+n. A further signal (a closing
# terminal sends SIGHUP more than once) changes nothing.
on_signal() {
  [[ -z $stopping ]] || return 0
  stopping=$1 stop_note=${2:-} stopped_what=$step_what
  # Ignored from here on: each would run this trap again, inside the one running, and a flood of them
  # (a closing terminal sends several) nests it until bash gives up.
  trap '' PIPE INT HUP TERM
  [[ -z $app_runs ]] || report "SIG$1 received${2:+ ($2)}: ending Kelvarn and what this script started."
  # The answer to the request under way, or to the next one, says what stopped; before any, the run
  # stops here.
  if [[ -n $asking || -n $app_runs ]]; then printf 'stop\n' 2>/dev/null >&"$to_supervisor" || true; else stopped; fi
}
stopped() {
  [[ -n $ended ]] || ask end
  report "SIG$stopping received${stop_note:+ ($stop_note)}; stopped ${stopped_what:+while $stopped_what, }before Kelvarn started."
  exit $((128 + ${signal_number[$stopping]}))
}
trap 'on_signal HUP "the terminal closed"' HUP
trap 'on_signal INT' INT
trap 'on_signal TERM' TERM
case $early_signal in
  HUP) on_signal HUP "the terminal closed" ;;
  ?*) on_signal "$early_signal" ;;
esac

# log_tail: the last lines of the log, unless it could not be kept.
log_tail() { [[ -n $log_failed ]] || tail -n 30 "/dev/fd/$log_fd"; }
# failed <what>: the run ends there, with the end of the log.
failed() {
  ask end
  echo "run: $1; the last lines of $log:" >&2
  log_tail >&2
  exit 1
}
# step <line> <what> <here|session> <plain|counter> <command...>: says the line and runs the step, in
# this script's process group on the terminal ("here", where sudo can ask for a password) or in a
# session of its own; <what> names it where a signal stopped it or it failed.
step() {
  local line=$1 what=$2
  shift 2
  say "$line..."
  log_line "=== $line"
  step_what=$what
  ask step "$@"
  step_what=
  [[ $answer == 'status 0' ]] || failed "$what failed"
}

step "checking the system packages and Node.js (apt-get and npm run only when something is missing)" \
  "checking the system packages" here plain bash scripts/setup.sh

# Port 8787 when it is free, so the build stays the same from run to run; any free port otherwise.
server=(python3 tools/dev-account-server/dev_account_server.py --port)
server_log=$build/account-server.log
ask helper 1 "$server_log" "${server[@]}" 8787
[[ $answer == ready* ]] || ask helper 1 "$server_log" "${server[@]}" 0
[[ $answer =~ ^ready\ listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]] || {
  ask end
  echo "run: the development account server did not start:" >&2
  # Its log may hold what any local process sent it: control characters are shown escaped.
  ! open_regular server_fd "$server_log" || python3 -B "${server[1]}" --escape <&"$server_fd" >&2
  exit 1
}
server_origin=${BASH_REMATCH[1]}
say "development account server at $server_origin"
[[ $server_origin == *:8787 ]] ||
  say "  (port 8787 is taken: Kelvarn is built anew for this address, and accounts made before are not there)"

step "configuring the build in $build" "configuring the build" session plain cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKELVARN_BUILD_BENCH=OFF \
  "-DKELVARN_ACCOUNT_SERVER_URL=$server_origin/api" "-DKELVARN_MANIFEST_URL=$server_origin/version.json"
app=$build/kelvarn-desktop/src/lib/kelvarn
# Whether anything is out of date is asked first, so that a start with nothing to build says so and
# builds nothing. Ninja's dry run writes nothing, but it always ends at remaking its build file (the
# globs' re-check is never up to date), unless that is named by its full path, which Ninja does not
# take for the file to remake; it needs no remaking here, as the configure step has just made it. Any
# answer but "no work to do" means a build.
build_file=$PWD/$build/build.ninja step_what="checking what there is to build"
sheltered dry_run cmake --build "$build" --target kelvarn -- -n -f "$build_file" || dry_run=
step_what=
if [[ ${dry_run##*$'\n'} == 'ninja: no work to do.' ]]; then
  say "Kelvarn in $build is up to date (nothing to build)"
  log_line "=== Kelvarn in $build is up to date (nothing to build)"
else
  [[ ${jobs[1]:-} != cores ]] || jobs[1]=$(nproc)
  building="building Kelvarn (the first build takes a few minutes)"
  [[ ! -e $app ]] || building="building Kelvarn (what changed since its last build)"
  step "$building" "building" session counter cmake --build "$build" "${jobs[@]}" --target kelvarn
fi

# What to do once the window is up: next_steps [<where the window is> <how to end it>].
next_steps() {
  say "Kelvarn is starting: the window \"Kelvarn\"${1:+ on $1}."
  say "  New here? Click \"Sign up free\", enter a name, an e-mail and a password of at least 6"
  say "  characters, and press \"Create Account\". Accounts live in the development account server"
  say "  until Kelvarn quits; signing in again needs the same server."
  say "  ${2:-Quit from the tray menu (\"Quit\") or close the window}; that also stops the account server."
  say "  Output of this session: $log; Kelvarn's own log: ${XDG_STATE_HOME:-~/.local/state}/com.kelvarn.desktop/Kelvarn.log"
}
# kelvarn_said <pattern>: the part of the last line of Kelvarn's output in the log that matches the
# extended regular expression; false when there is none, or the log could not be kept.
kelvarn_said() {
  [[ -z $log_failed ]] && pattern=$1 awk '/^=== Kelvarn/ { found = "" }
    match($0, ENVIRON["pattern"]) { found = substr($0, RSTART, RLENGTH) }
    END { if (found == "") exit 1; print found }' "/dev/fd/$log_fd"
}
# A zero status is a normal end: the tray's "Quit", the window closed, Ctrl+C, SIGHUP or SIGTERM; or a
# hand-over to a Kelvarn already running, which says so in its log. The helpers stop first, so that
# the closing line is the last of the log.
run_kelvarn() {
  log_line "=== Kelvarn${1:+ on $1}"
  app_runs=1
  ask kelvarn "$app"
  local status=${answer#status }
  ask end
  if ((status == 0)) && kelvarn_said '(^|\] )Kelvarn is already running for this user; its window was brought to the front\.$' >/dev/null; then
    report "Kelvarn was already running for this user: its window was brought to the front, and this run has ended."
  elif ((status == 0)); then
    report "Kelvarn ended normally."
  elif ((status == 3)); then
    # Another Kelvarn of this user holds the data: its own sentence says which folder, and the build's
    # output has nothing to add.
    local held
    held=$(kelvarn_said 'Kelvarn is already running for this user.*') || true
    echo "${held:-Kelvarn is already running for this user.}" >&2 2>/dev/null || true
    log_line "run: Kelvarn ended with status 3: it is already running for this user."
  else
    { echo "run: Kelvarn ended with status $status; the last lines of $log:" && log_tail; } >&2 2>/dev/null || true
    log_line "run: Kelvarn ended with status $status."
  fi
  exit "$status"
}

if [[ -z $headless ]]; then
  next_steps "" "Quit from the tray menu (\"Quit\"), close the window or press Ctrl+C"
  run_kelvarn
fi

# The virtual display takes only the clients that hold the run's own cookie, kept in an X authority
# file of the user's alone (as xvfb-run makes one, but never on a command line). Its one entry is for
# any display (family "wild"), so that the file is whole before Xvfb says which display it took; the
# protocol's name, MIT-MAGIC-COOKIE-1, is in hex.
authority=$PWD/$build/xauthority
rm -f "$build/run-display" "$authority" 2>/dev/null || true
# (xauth's status does not tell whether it could write the file.)
cookie=$(mcookie) && { : >"$authority"; } 2>/dev/null &&
  printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$cookie" |
  xauth -q -b -f "$authority" nmerge - 2>&"$log_fd" && [[ -f $authority && -s $authority ]] ||
  failed "the virtual display's cookie could not be kept in $build/xauthority"
# It never resets: a reset as the last client leaves (a picture taken before Kelvarn is up) turns away
# one that connects meanwhile.
ask helper 3 - Xvfb -displayfd 3 -auth "$authority" -screen 0 1600x1000x24 -nolisten tcp -noreset
[[ $answer =~ ^ready\ ([0-9]+)$ ]] || failed "Xvfb did not start"
display=:${BASH_REMATCH[1]}
{ open_regular display_fd "$build/run-display" && echo "$display" >&"$display_fd"; } 2>/dev/null || true
ask env "DISPLAY=$display" "XAUTHORITY=$authority" WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
next_steps "the virtual display $display" "There is no tray or window manager there: Ctrl+C ends Kelvarn"
picture="take a picture: XAUTHORITY=$(printf %q "$authority") DISPLAY=$display import -window root shot.png"
if command -v import >/dev/null; then
  say "  To see it, $picture"
else
  say "  To see it, install ImageMagick ($( ((EUID == 0)) || echo 'sudo ')apt-get install imagemagick), then $picture"
fi
# A bus of its own even where the user's desktop has one: what Kelvarn shows there (its tray, its
# window brought to the front) belongs on this display.
ask helper 4 - dbus-daemon --session --nofork --print-address=4
[[ $answer == 'ready '?* ]] || failed "the session bus did not start"
ask env "DBUS_SESSION_BUS_ADDRESS=${answer#ready }"
run_kelvarn "$display"
