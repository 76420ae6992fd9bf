# Sourced by the tests that send Kelvarn a stop signal as soon as it can take one.

# sig_blocked <status file>: its SigBlk mask.
sig_blocked() {
  local name value
  while read -r name value; do [[ $name != SigBlk: ]] || { echo "$value"; return 0; }; done <"$1"
  return 1
}

# past_main <pid> <kelvarn>: the process is Kelvarn and its main thread blocks SIGTERM but not SIGUSR1,
# as Kelvarn's own mask does once its handlers are in place. The program is checked before the mask:
# bash blocks SIGTERM for a moment in the child it forks, and a mask read before the execs would be
# that one. The other signal tells the moment before main when a library's pthread_create blocks every
# signal while the handlers are still the default ones.
past_main() {
  local mask
  [[ /proc/$1/exe -ef $2 ]] && mask=$(sig_blocked "/proc/$1/status" 2>/dev/null) &&
    (((0x$mask >> 14) & 1 && !((0x$mask >> 9) & 1)))
}
