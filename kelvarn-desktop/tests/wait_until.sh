# Sourced by the shell tests. Their waits are bounds in seconds of wall clock: a loaded machine makes
# each try slower, not the bound longer, and never a pass of what should have failed.

# wait_until <whole seconds> <command...>: runs the command until it succeeds (true) or the seconds have
# passed (false), trying about ten times a second.
wait_until() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# until_true <what> <command...>: waits up to three minutes for the command, or fails with <what>: what
# a test waits for comes in seconds on an idle machine, and a busy one (or the sanitizers) may take
# many times that.
until_true() {
  local what=$1
  shift
  wait_until 180 "$@" || fail "$what"
}

# nonempty <file>: the file exists and holds something.
nonempty() { [[ -s $1 ]]; }
# has_line <file>: the file holds a whole first line (a process's first words may come in parts).
has_line() { [[ $(head -n 1 "$1" 2>/dev/null | wc -l) -ge 1 ]]; }
# ended <pid>: no process has that number any more.
ended() { ! kill -0 "$1" 2>/dev/null; }
