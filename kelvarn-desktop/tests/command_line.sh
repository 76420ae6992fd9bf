#!/usr/bin/env bash
# The command line of the real application: --help and --version answer and exit 0 without writing a
# file, the first of them on the line whatever else it holds, and an answer that cannot be written is
# an error with status 1; a wrong argument is an error with status 2, also where the error cannot be
# written; without a usable display it ends with status 1 and says which display it tried.
# usage: command_line.sh <kelvarn>
set -euo pipefail
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- stdout:" >&2; cat "$work/out" >&2; echo "--- stderr:" >&2; cat "$work/err" >&2; exit 1; }

export HOME=$work/home TMPDIR=$work/tmp
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME GDK_BACKEND
mkdir -p "$HOME" "$TMPDIR"

# run <status> <stdout pattern> <stderr pattern> <env and arguments...>: an empty pattern means that
# stream must stay empty.
run() {
  local want=$1 out=$2 err=$3
  shift 3
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/out" 2>"$work/err" || status=$?
  local what="kelvarn ${*}"
  [[ $status == "$want" ]] || fail "$what: exit status $status, expected $want"
  if [[ -z $out ]]; then [[ ! -s $work/out ]] || fail "$what: output on stdout"
  else grep -Eq -- "$out" "$work/out" || fail "$what: stdout lacks $out"; fi
  if [[ -z $err ]]; then [[ ! -s $work/err ]] || fail "$what: output on stderr"
  else grep -Eq -- "$err" "$work/err" || fail "$what: stderr lacks $err"; fi
}
nothing_written() { [[ -z $(find "$HOME" "$TMPDIR" -mindepth 1 -print -quit) ]] || fail "$1 wrote $(find "$HOME" "$TMPDIR" -mindepth 1)"; }

run 0 '^Usage: kelvarn \[--help \| --version\]$' '' "$app" --help
grep -q -- '--version  print the version and exit' "$work/out" || fail "--help does not list --version"
nothing_written --help
run 0 '^Kelvarn 0\.2\.0$' '' "$app" --version
[[ $(cat "$work/out") == "Kelvarn 0.2.0" ]] || fail "--version printed more than its line"
nothing_written --version
run 2 '' "^kelvarn: unknown option '--verbose'$" "$app" --verbose
grep -q "kelvarn --help" "$work/err" || fail "the error does not point at --help"
run 2 '' "^kelvarn: unexpected argument 'file.txt'$" "$app" file.txt
nothing_written "a wrong argument"

# With --help or --version on the line, the first of them answers: <answer> <arguments...>.
usage='^Usage: kelvarn \[--help \| --version\]$' version='^Kelvarn 0\.2\.0$'
while read -r answer args; do
  # shellcheck disable=SC2086
  run 0 "${!answer}" '' "$app" $args
  [[ $answer == usage ]] || [[ $(cat "$work/out") == "Kelvarn 0.2.0" ]] || fail "kelvarn $args printed more than the version"
done <<'CASES'
usage   --help --version
version --version --help
usage   --help --help
usage   --verbose --help
version file.txt --version
version --version --verbose
CASES
nothing_written "--help and --version together"

# An answer that cannot be written: a full disk, a closed standard output.
while read -r arg redirect reason; do
  status=0
  case $redirect in
    full) "$app" "$arg" >/dev/full 2>"$work/err" || status=$? ;;
    closed) "$app" "$arg" >&- 2>"$work/err" || status=$? ;;
  esac
  [[ $status == 1 ]] || fail "kelvarn $arg to a $redirect output: exit status $status, expected 1"
  [[ $(cat "$work/err") == "kelvarn: write error: $reason" ]] || fail "kelvarn $arg to a $redirect output said: $(cat "$work/err")"
done <<'CASES'
--version full   No space left on device
--help    full   No space left on device
--version closed Bad file descriptor
CASES

# A wrong argument whose error cannot be written (a full disk, a closed standard error) ends with the
# usage error's status all the same, never with an abort; and an answer that can be written nowhere
# keeps its own status: <status> <standard output> <standard error> <argument>.
: >"$work/err"
while read -r want out err arg; do
  status=0
  case $out/$err in
    file/full) "$app" "$arg" >"$work/out" 2>/dev/full || status=$? ;;
    file/closed) "$app" "$arg" >"$work/out" 2>&- || status=$? ;;
    full/full) "$app" "$arg" >/dev/full 2>/dev/full || status=$? ;;
    closed/closed) "$app" "$arg" >&- 2>&- || status=$? ;;
  esac
  [[ $status == "$want" ]] || fail "kelvarn $arg, standard output $out, standard error $err: exit status $status, expected $want"
  [[ $out != file || ! -s $work/out ]] || fail "kelvarn $arg wrote to standard output"
done <<'CASES'
2 file   full   --bogus
2 file   closed --bogus
2 file   full   stray
2 file   closed stray
1 full   full   --version
1 closed closed --help
CASES
nothing_written "a wrong argument told nowhere"

# Without a display: the run error, one sentence naming what was tried.
opening='^error while running the application: cannot open a display: '
run 1 '' "${opening}DISPLAY and WAYLAND_DISPLAY are both unset$" "$app"
run 1 '' "${opening}the X display \":9999\" named by DISPLAY could not be opened, and WAYLAND_DISPLAY is unset$" \
  DISPLAY=:9999 "$app"
run 1 '' "${opening}the Wayland display \"kelvarn-none\" named by WAYLAND_DISPLAY could not be opened, and DISPLAY is unset$" \
  WAYLAND_DISPLAY=kelvarn-none "$app"
run 1 '' "${opening}neither the Wayland display \"kelvarn-none\" named by WAYLAND_DISPLAY nor the X display \":9999\" named by DISPLAY could be opened$" \
  WAYLAND_DISPLAY=kelvarn-none DISPLAY=:9999 "$app"
# A display name from outside cannot add a line or drive the terminal: the sentence stays one line.
run 1 '' "${opening}the X display \":9\\\\nforged\\\\x1b\\[2J\" named by DISPLAY could not be opened, and WAYLAND_DISPLAY is unset$" \
  DISPLAY=$':9\nforged\e[2J' "$app"
! grep -q '^forged' "$work/err" || fail "a display name with a line break wrote a line of its own"
! grep -q $'\e' "$work/err" || fail "a display name wrote a raw ESC"
echo "command_line: ok"
