#!/usr/bin/env bash
# Runs scripts/run.sh on a copy of the scripts with stand-ins for the packages check, the build, Xvfb
# and Kelvarn (each as noisy as the real one), and checks what a newcomer sees: a line per step and
# what to do next, while the noise goes to build/run/run.log; once run.sh has ended, nothing of the
# run is left and its closing line is the log's last, on a line of its own. Without ImageMagick, the
# hint for a picture of the virtual display says how to install it. The build runs a job per core, or
# as many as CMAKE_BUILD_PARALLEL_LEVEL says (a value CMake would refuse, not a number or beyond its
# largest, stops the run before it starts), and so does scripts/test.sh, whose tests follow. A start
# builds only when the build tool finds something out of date, and says whether it is the first build;
# with nothing to build it says so (tried with the real CMake and Ninja). A lock that cannot be taken
# ends the run before it starts, saying why. A Kelvarn that brings a running one's
# window to the front ends the run with that said. Then, on a desktop
# (DISPLAY set), the terminal closes under a running Kelvarn: run.sh ends it with SIGTERM, waits for
# it, stops the account server and says how the run ended. A second run while that one runs ends with
# status 3 and the sentence that says why, and leaves the first alone. Last, signals before Kelvarn runs: each
# stops the step under way with every process it started, whatever process group it is in, and waits
# for them, even while the supervisor itself starts; run.sh says which signal stopped which step, and a
# build started at once succeeds.
# usage: run_script.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/out "$work"/err "$work"/*.out "$work"/*.err; do [[ ! -e $f ]] || { echo "--- $f" && cat "$f"; } >&2; done
  exit 1
}

source "$(dirname "$0")/run_sandbox.sh"
trap end_run EXIT
make_run_sandbox "$source_dir" "$work"
stub_run_steps

# run_normally [<name=value>...]: run.sh without a display (unless one is given), with ImageMagick's
# import, to Kelvarn's normal end, with umask 022; each cmake call in $calls, what Kelvarn was given of
# the display and the bus in $given, Xvfb's arguments in $xvfb_args. RUN_IN=<checkout> runs that
# checkout's run.sh.
calls=$work/cmake-calls given=$work/kelvarn-env xvfb_args=$work/xvfb-args
mkdir "$work/imagemagick"
printf '#!/bin/sh\n' >"$work/imagemagick/import"
chmod +x "$work/imagemagick/import"
run_normally() {
  rm -f "$calls" "$given" "$xvfb_args"
  local checkout=$repo
  [[ ${1:-} != RUN_IN=* ]] || { checkout=${1#RUN_IN=}; shift; }
  (cd "$work" && umask 022 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u CMAKE_BUILD_PARALLEL_LEVEL \
    PATH="$work/bin:$work/imagemagick:$PATH" KELVARN_CMAKE_CALLS="$calls" KELVARN_STAND_IN_ENV="$given" \
    KELVARN_XVFB_ARGS="$xvfb_args" "$mark" "$@" bash "$checkout/scripts/run.sh" >"$work/out" 2>"$work/err")
}
# run_files: what is in build/run, a line each: mode, kind and name.
run_files() { (cd "$repo/build" && find . -maxdepth 2 -printf '%m %y %p\n' | sort -k 3); }
# The first run, over SSH from a desktop, say: no display, but the desktop's session bus.
status=0
run_normally DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/desktop/bus || status=$?
[[ $status == 0 ]] || fail "exit status $status"
[[ -z $(run_processes) ]] || fail "processes of the run are left: $(run_processes)"
log=$repo/build/run/run.log
lines=$(wc -l <"$work/out")
((lines <= 20)) || fail "$lines lines on the terminal"
[[ $(head -n 1 "$work/out") == 'run: no display found; Kelvarn will start under Xvfb (a virtual display nobody sees).' ]] ||
  fail "the terminal's first line is not about the display: $(head -n 1 "$work/out")"
[[ ! -s $work/err ]] || fail "error output"
! grep -q 'noise' "$work/out" || fail "build or session noise on the terminal"
for noise in '\[150/150\] Building' '-- Configuring noise 20' 'Gtk-WARNING \*\*: noise 40' 'dbus-daemon noise' 'Failed to launch bus'; do
  grep -q -- "$noise" "$log" || fail "the log lacks: $noise"
done
# On a line of its own, after all that the helpers said as they stopped.
[[ $(tail -n 1 "$log") == 'run: Kelvarn ended normally.' ]] || fail "the log's last line is: $(tail -n 1 "$log")"
for told in '^run: building Kelvarn \(the first build takes a few minutes\)\.\.\.$' 'development account server at http://127\.0\.0\.1:[0-9]+' 'virtual display :7' \
            '"Sign up free"' 'at least 6' 'build/run/run\.log' 'Kelvarn\.log' 'Kelvarn ended normally'; do
  grep -Eq -- "$told" "$work/out" || fail "the terminal does not say: $told"
done
authority=$repo/build/run/xauthority
picture="take a picture: XAUTHORITY=$authority DISPLAY=:7 import -window root shot.png"
grep -qxF "run:   To see it, $picture" "$work/out" || fail "the terminal does not say: To see it, $picture"
grep -qxF -- "--build build/run -j $(nproc) --target kelvarn" "$calls" || fail "the build is not a job per core: $(cat "$calls")"
# Kelvarn is given the virtual display, its cookie and a bus of the run's own, not the desktop's;
# Xvfb takes only the clients with that cookie, which is for any display, in a file of the user's
# alone, as everything the run keeps in build/run, and never resets. What the build makes there has
# the user's umask.
expected="DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
DISPLAY=:7
XAUTHORITY=$authority"
[[ $(cat "$given") == "$expected" ]] || fail "Kelvarn was given: $(cat "$given")"
[[ $(cat "$xvfb_args") == "-displayfd 3 -auth $authority -screen 0 1600x1000x24 -nolisten tcp -noreset" ]] ||
  fail "Xvfb was started with: $(cat "$xvfb_args")"
[[ $(xauth -f "$authority" nlist) =~ ^ffff\ 0000\ \ 0000\ \ 0012\ 4d49542d4d414749432d434f4f4b49452d31\ 0010\ [0-9a-f]{32}$ ]] ||
  fail "the display's authority file holds: $(xauth -f "$authority" nlist)"
private_files='700 d .
700 d ./run
600 f ./run/account-server.log
755 d ./run/kelvarn-desktop
600 f ./run/run-display
600 f ./run/run.lock
600 f ./run/run.log
755 d ./run/web
600 f ./run/xauthority'
[[ $(run_files) == "$private_files" ]] || fail "build/run holds:"$'\n'"$(run_files)"

# Without ImageMagick, the picture's hint says how to install it; with CMake's own
# CMAKE_BUILD_PARALLEL_LEVEL (here the largest that CMake takes), the build leaves the number of jobs
# to CMake.
what="a run without ImageMagick, with CMAKE_BUILD_PARALLEL_LEVEL=2147483647"
no_import=$work/no-import
mkdir "$no_import"
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  for found in "$dir"/*; do
    [[ ${found##*/} == import || ! -x $found || -e $no_import/${found##*/} ]] || ln -s "$found" "$no_import/"
  done
done
status=0
run_normally PATH="$work/bin:$no_import" CMAKE_BUILD_PARALLEL_LEVEL=2147483647 || status=$?
((status == 0)) || fail "$what: exit status $status"
sudo='sudo '
((EUID != 0)) || sudo=
grep -qxF "run:   To see it, install ImageMagick (${sudo}apt-get install imagemagick), then $picture" "$work/out" ||
  fail "$what: the terminal says: $(grep 'To see it' "$work/out")"
grep -qxF -- "--build build/run --target kelvarn" "$calls" || fail "$what: the build is called: $(grep -- --build "$calls")"
grep -qxF 'run: building Kelvarn (what changed since its last build)...' "$work/out" ||
  fail "$what: the terminal does not say that it builds what changed: $(grep build "$work/out")"

# With the real CMake and Ninja, on a checkout whose Kelvarn is a script copied into place, its sources
# found by a glob that the build checks anew each time: a start builds only when something is out of
# date, and says which build it is; with nothing to build, it says so and builds nothing. Each start
# configures the build first.
what="a start with the real build tool"
real=$work/real real_bin=$work/real-bin
mkdir -p "$real/src" "$real_bin"
cp -r "$repo/scripts" "$repo/tools" "$real/"
for found in "$work/bin"/*; do [[ ${found##*/} == cmake ]] || ln -s "$found" "$real_bin/"; done
printf '#!/bin/sh\n' >"$real/src/kelvarn"
chmod +x "$real/src/kelvarn"
cat >"$real/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*)
set(app ${CMAKE_BINARY_DIR}/kelvarn-desktop/src/lib/kelvarn)
add_custom_command(OUTPUT ${app} COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/kelvarn ${app} DEPENDS ${sources})
add_custom_target(kelvarn DEPENDS ${app})
CMAKE
# <what changes before the start>|<what it says between configuring and starting Kelvarn>
while IFS='|' read -r change said; do
  eval "$change"
  status=0
  (cd "$work" && exec env -u WAYLAND_DISPLAY -u CMAKE_BUILD_PARALLEL_LEVEL DISPLAY=:7 PATH="$real_bin:$PATH" "$mark" bash "$real/scripts/run.sh" \
    >"$work/out" 2>"$work/err") || status=$?
  ((status == 0)) || fail "$what, after '$change': exit status $status"
  [[ $(sed -n '/^run: configuring the build in build\/run\.\.\.$/,/^run: Kelvarn is starting/p' "$work/out" | sed '1d;$d') == "$said" ]] ||
    fail "$what, after '$change': the terminal says: $(cat "$work/out")"
  [[ $said != *'nothing to build'* ]] || ! grep -Eq '^\[[0-9]+/[0-9]+\]' "$real/build/run/run.log" || fail "$what, after '$change': it was built"
done <<'CASES'
:|run: building Kelvarn (the first build takes a few minutes)...
:|run: Kelvarn in build/run is up to date (nothing to build)
: >"$real/src/new"|run: building Kelvarn (what changed since its last build)...
:|run: Kelvarn in build/run is up to date (nothing to build)
CASES

# A number of jobs that CMake would refuse ends the run before it starts, the last run's log kept, and
# in a checkout that has never run, nothing made: not a number, none, or more than CMake takes
# (2147483647).
cp "$log" "$work/kept.log"
fresh=$work/fresh
mkdir "$fresh"
cp -r "$repo/scripts" "$repo/tools" "$fresh/"
while read -r level; do
  for checkout in "$repo" "$fresh"; do
    what="CMAKE_BUILD_PARALLEL_LEVEL=$level in $checkout"
    status=0
    run_normally "RUN_IN=$checkout" "CMAKE_BUILD_PARALLEL_LEVEL=$level" || status=$?
    ((status == 2)) || fail "$what: exit status $status"
    [[ $(cat "$work/err") == "run: CMAKE_BUILD_PARALLEL_LEVEL is \"$level\"; it must be a number of build jobs, 1 or more, or unset for a job per core; nothing was started." ]] ||
      fail "$what: standard error is: $(cat "$work/err")"
    [[ ! -s $work/out && ! -e $calls ]] || fail "$what: the run started: $(cat "$work/out")"
  done
  cmp -s "$log" "$work/kept.log" || fail "$what: the log changed"
  [[ ! -e $fresh/build ]] || fail "$what: a checkout that never ran now holds: $(cd "$fresh" && find build)"
done <<'CASES'
many
0
2147483648
99999999999999999999
00000000000000000000000000000000000000000000000000002147483648
CASES

# An older run's files, made with umask 022, and a descriptor of its lock opened then and kept (by
# another user, say): the next run makes every file the user's alone, and its lock a new one, so that
# a flock through that descriptor holds no later run up. The folders, not made by this run, stay.
what="a run after one that made its files with umask 022"
chmod 755 "$repo/build" "$repo/build/run"
chmod 644 "$repo/build/run/"{run.lock,run.log,account-server.log,run-display,xauthority}
exec {old_lock}<"$repo/build/run/run.lock"
status=0
run_normally || status=$?
((status == 0)) || fail "$what: exit status $status"
[[ $(run_files) == "$(sed '1,2s/^700/755/' <<<"$private_files")" ]] || fail "$what: build/run holds:"$'\n'"$(run_files)"
flock -n "$old_lock" || fail "$what: the old lock is still the run's"
status=0
run_normally || status=$?
((status == 0)) || fail "$what, with its lock taken through an old descriptor: exit status $status: $(cat "$work/err")"
exec {old_lock}<&-
# Another user can neither open the lock (nor so take it), nor have one of theirs taken for the run's.
if ((EUID != 0)); then
  echo "run_script: not root, so there is no other user to try the lock with: skipped"
else
  what="the lock, for another user"
  chmod o+x "$work" "$repo"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups flock -n "$repo/build/run/run.lock" true 2>"$work/err" || status=$?
  ((status == 66)) && [[ $(cat "$work/err") == "flock: cannot open lock file $repo/build/run/run.lock: Permission denied" ]] ||
    fail "$what: nobody's flock ended with status $status: $(cat "$work/err")"
  chmod o-x "$work" "$repo"
fi
# A lock that cannot be taken ends the run before anything starts, in one sentence that says why, with
# status 1, the last run's log kept: <who runs run.sh: "root", or "user", nobody as root and this user
# otherwise> <whose the lock is> <its mode> <whose build/run is> <why, as the sentence says it>. As an
# ordinary user, only what needs no other user is tried.
theirs=$work/theirs
while read -r runner lock_owner lock_mode folder_owner why; do
  what="a lock of $lock_owner's, mode $lock_mode, in a build/run of $folder_owner's, for $runner"
  as=()
  if ((EUID == 0)); then
    [[ $runner == root ]] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    [[ $lock_owner != user ]] || lock_owner=nobody
    [[ $folder_owner != user ]] || folder_owner=nobody
  elif [[ $runner == user && $lock_owner == user && $folder_owner == user ]]; then
    lock_owner=$(id -un) folder_owner=$(id -un)
  else
    continue
  fi
  rm -rf "$theirs"
  mkdir -p "$theirs/build/run"
  cp -r "$repo/scripts" "$repo/tools" "$theirs/"
  echo 'the last run' >"$theirs/build/run/run.log"
  : >"$theirs/build/run/run.lock"
  chmod "$lock_mode" "$theirs/build/run/run.lock"
  chmod 700 "$theirs/build" "$theirs/build/run"
  if ((EUID == 0)); then
    chmod o+x "$work"
    chown -R nobody "$theirs"
    chown "$lock_owner" "$theirs/build/run/run.lock"
    chown "$folder_owner" "$theirs/build/run"
  fi
  status=0
  (cd "$theirs" && exec "${as[@]}" env PATH="$work/bin:$PATH" "$mark" bash scripts/run.sh >"$work/out" 2>"$work/err") || status=$?
  ((EUID != 0)) || chmod o-x "$work"
  ((status == 1)) || fail "$what: exit status $status"
  [[ $(cat "$work/err") == "run: cannot lock build/run/run.lock ($why), so another run of this checkout could meet this one; nothing was started." ]] ||
    fail "$what: standard error is: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "$what: the run started: $(cat "$work/out")"
  [[ $(cat "$theirs/build/run/run.log") == 'the last run' ]] || fail "$what: the log changed"
done <<'CASES'
root nobody 666 root it belongs to another user
user root   600 user it belongs to another user
user root   666 user it belongs to another user
user user   000 user Permission denied
user user   600 root Permission denied
CASES
rm -rf "$theirs"

# An account server that does not start, having written control characters: run.sh shows its log
# escaped.
what="an account server that does not start"
broken=$work/broken
mkdir "$broken"
cp -r "$repo/scripts" "$repo/tools" "$broken/"
server_py=$broken/tools/dev-account-server/dev_account_server.py
mv "$server_py" "$server_py.real"
cat >"$server_py" <<'PY'
import os, sys
if sys.argv[1:] == ['--escape']:
    os.execv(sys.executable, [sys.executable, __file__ + '.real', '--escape'])
sys.stderr.write('OSError: \x1b]0;owned\x07 \x1b[31mno\r\n')
sys.exit(1)
PY
status=0
run_normally "RUN_IN=$broken" || status=$?
((status == 1)) || fail "$what: exit status $status"
[[ $(cat "$work/err") == 'run: the development account server did not start:
OSError: \x1b]0;owned\x07 \x1b[31mno\r' ]] || fail "$what: standard error is: $(cat -v "$work/err")"

# A Kelvarn that hands over to a running one on the same session bus (status 0): the run says so, in
# place of a normal end, last on the terminal and in the log.
what="a Kelvarn that brings a running one's window to the front"
status=0
run_normally DISPLAY=:7 KELVARN_STAND_IN_HANDS_OVER=1 || status=$?
((status == 0)) || fail "$what: exit status $status"
[[ ! -s $work/err ]] || fail "$what: error output: $(cat "$work/err")"
handed='run: Kelvarn was already running for this user: its window was brought to the front, and this run has ended.'
[[ $(tail -n 1 "$work/out") == "$handed" ]] || fail "$what: the terminal's last line is: $(tail -n 1 "$work/out")"
[[ $(tail -n 1 "$log") == "$handed" ]] || fail "$what: the log's last line is: $(tail -n 1 "$log")"
! grep -q 'Kelvarn ended' "$work/out" || fail "$what: the terminal reports an end of Kelvarn"
[[ -z $(run_processes) ]] || fail "$what: processes of the run are left: $(run_processes)"

# scripts/test.sh: <CMAKE_BUILD_PARALLEL_LEVEL>|<CTEST_PARALLEL_LEVEL>|<its build call>|<its ctest call>
# ("-": unset; "cores": the number of cores; "report": its JUnit report). Each tool's own variable,
# when set, is left to it, and the tests run as many at once as the build's jobs. ctest's stand-in
# reports three tests skipped, which test.sh names last, each with its reason.
mkdir "$work/test-bin"
printf '#!/bin/sh\necho "cmake $*" >>"$KELVARN_CMAKE_CALLS"\n' >"$work/test-bin/cmake"
cat >"$work/test-bin/ctest" <<'EOF2'
#!/usr/bin/env bash
echo "ctest $*" >>"$KELVARN_CMAKE_CALLS"
while (($#)); do [[ $1 != --output-junit ]] || cp "$KELVARN_JUNIT" "$2"; shift; done
EOF2
chmod +x "$work/test-bin/cmake" "$work/test-bin/ctest"
mkdir -p "$repo/build/dev/Testing"
cat >"$work/junit.xml" <<'EOF2'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="4" failures="0" disabled="0" skipped="3">
	<testcase name="AuthStore.ImmutableFile" classname="AuthStore.ImmutableFile" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] AuthStore.ImmutableFile
/src/auth_store_test.cpp:494: Skipped
the file system takes no immutable flag
[  SKIPPED ] AuthStore.ImmutableFile (0 ms)
</system-out>
	</testcase>
	<testcase name="Table/SaveCases.Save/LinkThatAnotherUserPlanted  # GetParam() = LinkThatAnotherUserPlanted" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>/src/store_saves_test.cpp:150: Skipped
giving a link to another user needs root

[  SKIPPED ] Table/SaveCases.Save/LinkThatAnotherUserPlanted
</system-out>
	</testcase>
	<testcase name="Config.Loads" classname="Config.Loads" status="run">
		<system-out>[       OK ] Config.Loads (0 ms)
</system-out>
	</testcase>
	<testcase name="ci_user_pass" classname="ci_user_pass" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>it makes the pass's user, which needs root
</system-out>
	</testcase>
</testsuite>
EOF2
skips='test: 3 tests did not run here, and why:
  AuthStore.ImmutableFile: the file system takes no immutable flag
  Table/SaveCases.Save/LinkThatAnotherUserPlanted: giving a link to another user needs root
  ci_user_pass: it makes the pass'"'"'s user, which needs root'
test_sh() {
  rm -f "$calls"
  (cd "$work" && exec env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL -u KELVARN_PRESET \
    PATH="$work/test-bin:$work/bin:$PATH" KELVARN_CMAKE_CALLS="$calls" KELVARN_JUNIT="$work/junit.xml" "$@" \
    bash "$repo/scripts/test.sh" >"$work/out" 2>"$work/err")
}
while IFS='|' read -r build_level test_level build_call test_call; do
  what="scripts/test.sh with CMAKE_BUILD_PARALLEL_LEVEL=$build_level CTEST_PARALLEL_LEVEL=$test_level"
  levels=()
  [[ $build_level == - ]] || levels+=("CMAKE_BUILD_PARALLEL_LEVEL=$build_level")
  [[ $test_level == - ]] || levels+=("CTEST_PARALLEL_LEVEL=$test_level")
  status=0
  test_sh "${levels[@]}" || status=$?
  ((status == 0)) || fail "$what: exit status $status"
  expected=$(printf 'cmake --preset dev\n%s\n%s' "$build_call" "$test_call")
  expected=${expected//cores/$(nproc)}
  [[ $(cat "$calls") == "${expected//report/$repo/build/dev/Testing/junit.xml}" ]] || fail "$what: the calls are:"$'\n'"$(cat "$calls")"
  [[ $(tail -n 4 "$work/out") == "$skips" ]] || fail "$what: its output ends: $(tail -n 4 "$work/out")"
done <<'CASES'
-|-|cmake --build --preset dev -j cores|ctest --preset dev -j cores --output-junit report
3|-|cmake --build --preset dev|ctest --preset dev -j 3 --output-junit report
3|2|cmake --build --preset dev|ctest --preset dev --output-junit report
-|2|cmake --build --preset dev -j cores|ctest --preset dev --output-junit report
CASES
# A level CMake would refuse: one sentence, status 2, and nothing started (not even the packages' check).
for level in 4x 0 2147483648; do
  what="scripts/test.sh with CMAKE_BUILD_PARALLEL_LEVEL=$level"
  status=0
  test_sh "CMAKE_BUILD_PARALLEL_LEVEL=$level" || status=$?
  ((status == 2)) || fail "$what: exit status $status"
  [[ $(cat "$work/err") == "test: CMAKE_BUILD_PARALLEL_LEVEL is \"$level\"; it must be a number of build jobs, 1 or more, or unset for a job per core; nothing was started." ]] ||
    fail "$what: standard error is: $(cat "$work/err")"
  [[ ! -s $work/out && ! -e $calls ]] || fail "$what: it started: $(cat "$work/out")"
done

# on_desktop <checkout> <output name> [<mark>]: becomes run.sh of that checkout on a desktop (DISPLAY
# set), with the user's data lock in $data, its output in $work/<name>.out and .err.
stand_in=$work/kelvarn-state data=$work/data
mkdir -p "$data"
on_desktop() {
  cd "$work" && exec env -u WAYLAND_DISPLAY DISPLAY=:7 PATH="$work/bin:$PATH" KELVARN_STAND_IN_RUNS="$stand_in" \
    KELVARN_STAND_IN_LOCK="$data" "${3:-$mark}" bash "$1/scripts/run.sh" >"$work/$2.out" 2>"$work/$2.err"
}
on_desktop "$repo" first &
run_pid=$!
wait_until 60 nonempty "$stand_in" || true
[[ $(cat "$stand_in" 2>/dev/null) == running ]] || fail "Kelvarn's stand-in did not start"
grep -q -- 'dev_account_server.py' <<<"$(run_processes)" || fail "no account server among the run's processes"
# A request of any local process, with ESC and BEL in it and a sign-in's state: the account server's
# log, a file of the user's alone, holds it escaped and without the state.
what="a request with control characters to the account server"
server_log=$repo/build/run/account-server.log
port=$(sed -n 's|^run: development account server at http://127\.0\.0\.1:||p' "$work/first.out")
exec {request}<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /\e[2J\a?callback_port=1&state=s3cret HTTP/1.1\r\n\r\n' >&"$request"
# The whole reply is read before the connection closes: a close with some of it unread resets the
# connection, and the server would log its failure to write the rest.
timeout 60 cat <&"$request" >/dev/null || true
exec {request}>&-
wait_until 10 nonempty "$server_log" || true
[[ $(cat "$server_log") == '127.0.0.1 "GET /\x1b[2J\x07?callback_port=1&state=(hidden) HTTP/1.1" 404 -' ]] ||
  fail "$what: the log holds: $(cat -v "$server_log")"
[[ $(stat -c %a "$server_log") == 600 ]] || fail "$what: the log's mode is $(stat -c %a "$server_log")"

# <where the second run is> <what it says on standard error, all of it>
kept=$work/first-run.log
cp "$log" "$kept"
other=$work/other other_mark=KELVARN_RUN_MARK=$work/other
mkdir -p "$other"
cp -r "$repo/scripts" "$repo/tools" "$other/"
while read -r where; do
  what="a second run in $where checkout while one runs"
  said_first="Kelvarn is already running for this user (it holds $data)."
  [[ $where == other ]] || said_first="run: scripts/run.sh is already running in this checkout (its output goes to build/run/run.log); it was left alone."
  status=0
  (on_desktop "$([[ $where == other ]] && echo "$other" || echo "$repo")" second "$other_mark") || status=$?
  ((status == 3)) || fail "$what: exit status $status"
  [[ $(cat "$work/second.err") == "$said_first" ]] || fail "$what: it says on standard error: $(cat "$work/second.err")"
  ! grep -q 'Kelvarn ended' "$work/second.out" || fail "$what: it reports an end of Kelvarn"
  [[ -z $(mark=$other_mark run_processes) ]] || fail "$what: processes of the second run are left: $(mark=$other_mark run_processes)"
  cmp -s "$log" "$kept" || fail "$what: the first run's log changed"
done <<'CASES'
this
other
CASES
[[ $(tail -n 1 "$other/build/run/run.log") == 'run: Kelvarn ended with status 3: it is already running for this user.' ]] ||
  fail "a second run in another checkout: its log's last line is: $(tail -n 1 "$other/build/run/run.log")"

kill -HUP "$run_pid"
status=0
wait "$run_pid" || status=$?
[[ $status == 0 ]] || fail "SIGHUP: exit status $status"
[[ $(cat "$stand_in") == TERM ]] || fail "SIGHUP: Kelvarn did not get SIGTERM"
wait_until 60 nothing_left || true
[[ -z $(run_processes) ]] || fail "SIGHUP: processes of the run are left: $(run_processes)"
[[ ! -s $work/first.err ]] || fail "SIGHUP: error output: $(cat "$work/first.err")"
for told in '^run: SIGHUP received \(the terminal closed\): ending Kelvarn and what this script started\.$' \
            '^run: Kelvarn ended normally\.$'; do
  grep -Eq -- "$told" "$work/first.out" || fail "SIGHUP: the terminal does not say: $told"
  grep -Eq -- "$told" "$log" || fail "SIGHUP: the log does not say: $told"
done
[[ $(tail -n 1 "$log") == 'run: Kelvarn ended normally.' ]] || fail "SIGHUP: the log's last line is: $(tail -n 1 "$log")"

# Before Kelvarn runs: <signal, or two one after the other (TERM+HUP)> <to run.sh alone, to its
# process group as Ctrl+C and a closing terminal send it, or to that group on a terminal of its own
# while the build's step counter is the last line there> <the step held; "supervisor": its Python
# starting, while run.sh waits for the answer to its first step; or, before the supervisor runs,
# "mkdir": making build/run in a checkout that has never run, or "flock": taking the run's lock> <the
# step as the line names it, or "-" before the supervisor runs>. run.sh ends with 128+n of the first
# signal and says it on the terminal and in the log, each on a line of its own, or, before the
# supervisor runs, on the terminal alone, the log as it was; nothing of the run is left.
held=$work/held
said() { tr -d '\r' <"$1" | grep -Eq -- "$2"; }
log_as_is() { if [[ -e $log ]]; then cat "$log"; else echo '(none)'; fi; }
# mkdir and flock held: until the test lets them go on (a signal to run.sh alone waits for them), or a
# signal ends them.
for tool in mkdir flock; do
  stub "$tool" "[[ \${KELVARN_HOLD:-} != $tool ]] || { echo held >\"\$KELVARN_HOLD_NOTE\"; until [[ -e \$KELVARN_HOLD_NOTE.go ]]; do sleep 0.01; done; }
exec $(type -P "$tool") \"\$@\""
done
# Imported by Python as it starts, before the program it runs: with KELVARN_HOLD=supervisor, the first
# Python of the run (the supervisor) waits there, having said so, until the test lets it go on.
mkdir "$work/python-hold"
cat >"$work/python-hold/sitecustomize.py" <<'PY'
import os
import time
note = os.environ.get('KELVARN_HOLD_NOTE', '')
if os.environ.get('KELVARN_HOLD') == 'supervisor' and not os.path.exists(note):
    with open(note, 'w') as f:
        f.write('held\n')
    deadline = time.monotonic() + 60
    while not os.path.exists(note + '.go') and time.monotonic() < deadline:
        time.sleep(0.01)
PY
while read -r signals target held_step named; do
  what="SIG$signals to $target while $held_step"
  signal=${signals%+*}
  rm -f "$held" "$held.go"
  [[ $held_step != mkdir ]] || rm -rf "$repo/build"
  log_before=$(log_as_is)
  run_env=(env -u DISPLAY -u WAYLAND_DISPLAY "PATH=$work/bin:$PATH" "KELVARN_HOLD=$held_step" "KELVARN_HOLD_NOTE=$held"
    "PYTHONPATH=$work/python-hold" "$mark")
  if [[ $target == terminal ]]; then
    (cd "$work" && exec "${run_env[@]}" SHELL=/bin/bash setsid script -qefc "exec bash '$repo/scripts/run.sh'" "$work/out" \
      </dev/null >/dev/null 2>&1) &
  else
    (cd "$work" && exec "${run_env[@]}" setsid bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") &
  fi
  run_pid=$!
  wait_until 60 nonempty "$held" || fail "$what: the step was not held"
  [[ $held_step != supervisor ]] || wait_until 60 pgrep -P "$run_pid" -x bash >/dev/null ||
    fail "$what: run.sh does not wait for an answer"
  for sent in ${signals//+/ }; do
    case $target in
      run) kill "-$sent" "$run_pid" ;;
      group) kill "-$sent" -- "-$run_pid" ;;
      terminal)
        wait_until 60 grep -q 'step 150 of 150' "$work/out" || fail "$what: no step counter on the terminal"
        kill "-$sent" -- "-$(pgrep -P "$run_pid" -x bash)" ;;
    esac
  done
  : >"$held.go"
  status=0
  wait "$run_pid" || status=$?
  ((status == 128 + $(kill -l "$signal"))) || fail "$what: exit status $status"
  [[ -z $(run_processes) ]] || fail "$what: processes of the run are left: $(run_processes)"
  if [[ $named == - ]]; then
    note=
    [[ $signal != HUP ]] || note=' (the terminal closed)'
    # (A command that a signal to the group ended is named by bash on standard error.)
    [[ $(cat "$work/out") == "run: SIG$signal received$note; stopped before Kelvarn started." ]] &&
      [[ $target != run || ! -s $work/err ]] || fail "$what: run.sh said: $(cat "$work/out") and on standard error: $(cat "$work/err")"
    [[ $(log_as_is) == "$log_before" ]] || fail "$what: the log changed: $(log_as_is | tail -n 3)"
    continue
  fi
  told="^run: SIG$signal received( \(the terminal closed\))?; stopped while ${named//_/ }, before Kelvarn started\.$"
  said "$work/out" "$told" || fail "$what: the terminal does not say: $told"
  said "$log" "$told" || fail "$what: the log does not say: $told"
  ! grep -q 'Kelvarn ended' "$work/out" || fail "$what: run.sh reports an end of Kelvarn"
done <<'CASES'
TERM     run   mkdir     -
INT      group mkdir     -
HUP      group mkdir     -
INT+TERM run   mkdir     -
HUP      run   flock     -
INT      group flock     -
TERM     group flock     -
HUP+TERM run   flock     -
TERM run      build     building
HUP  run      configure configuring_the_build
INT  group    setup     checking_the_system_packages
TERM run      setup     checking_the_system_packages
INT  group    build     building
HUP  terminal build     building
INT  group    supervisor checking_the_system_packages
HUP  group    supervisor checking_the_system_packages
TERM group    supervisor checking_the_system_packages
CASES

# A build at once after a stopped one: nothing of that one writes in node_modules any more.
status=0
run_normally || status=$?
[[ $status == 0 ]] || fail "a build right after a stopped one: exit status $status"
echo "run_script: ok"
