# Sourced by the tests that run the real window. xvfb_home <work dir>: a fresh HOME below it, with the
# XDG folders following it, what WebKit needs under Xvfb as root, and a private Xvfb display in DISPLAY
# (its pid in xvfb_pid). Uses the test's fail.
xvfb_home() {
  local work=$1
  export HOME=$work/home
  mkdir -p "$HOME"
  unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME
  # WebKit under Xvfb as root: software rendering, no compositing, no accessibility bus.
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
}
