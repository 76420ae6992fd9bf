# Sourced by the tests that run the real window. xvfb_home <work dir>: a fresh HOME below it, with the
# XDG folders following it, what WebKit needs under Xvfb as root, and a private Xvfb display in DISPLAY
# (its pid in xvfb_pid), which takes only the clients with the cookie in XAUTHORITY and never resets, as
# run.sh's.
# Uses the test's fail.
source "${BASH_SOURCE[0]%/*}/wait_until.sh"
xvfb_home() {
  local work=$1
  xvfb_work=$work
  export HOME=$work/home
  mkdir -p "$HOME"
  unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME
  # WebKit under Xvfb as root: software rendering, no compositing, no accessibility bus.
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
  export XAUTHORITY=$work/xauthority
  : >"$XAUTHORITY"
  printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" |
    xauth -q -f "$XAUTHORITY" nmerge - && [[ -s $XAUTHORITY ]] || fail "no X authority file"
  # -noreset: by default the server resets as its last client leaves, and turns away a client that
  # connects meanwhile (Kelvarn starting just as a window search ends).
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until 60 nonempty "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
}

# session_bus <name>: starts a session bus, its address in <work dir>/<name> and its pid added to
# bus_pids.
session_bus() {
  dbus-daemon --session --nofork --print-address=4 4>"$xvfb_work/$1" >/dev/null 2>&1 &
  bus_pids+=($!)
  wait_until 60 nonempty "$xvfb_work/$1" || fail "no session bus"
}

# kelvarn_windows: the ids of the visible windows titled Kelvarn, one a line. A window that vanishes
# while xdotool walks the tree (GTK and WebKit make short-lived ones) ends that search with an X error
# and no ids, so the search is made again; false only when every try ended so.
kelvarn_windows() {
  local ids
  for _ in $(seq 50); do
    if ids=$(xdotool search --onlyvisible --name '^Kelvarn$' 2>"$xvfb_work/search.err"); then
      printf '%s\n' "$ids"
      return 0
    fi
    grep -q 'X Error' "$xvfb_work/search.err" || return 0
    sleep 0.05
  done
  return 1
}

# one_window: exactly one window titled Kelvarn, its id in $shown. no_window: none.
one_window() { shown=$(kelvarn_windows) && [[ -n $shown && $shown != *$'\n'* ]]; }
no_window() { local ids; ids=$(kelvarn_windows) && [[ -z $ids ]]; }
