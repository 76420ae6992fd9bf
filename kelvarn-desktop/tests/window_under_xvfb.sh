#!/usr/bin/env bash
# Starts the real application on a private Xvfb display with a fresh HOME: the window "Kelvarn" shows
# at 1280x820 with the window class that the desktop entry's StartupWMClass names, the log file and
# config.json exist, the page renders (screenshot), and closing the window ends the process with
# status 0. Until the page has drawn, the window shows the page's dark background, never white: every
# screenshot taken before then (the first one is taken as soon as the window shows) is that colour.
# usage: window_under_xvfb.sh <kelvarn> <x11-close-window> <screenshot.png> <desktop entry>
set -euo pipefail
app=$1 closer=$2 shot=$3 entry=$4
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/app.*; do echo "--- $f" >&2; tail -30 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/xvfb_home.sh"
xvfb_home "$work"

dbus-run-session -- "$app" >"$work/app.stdout" 2>"$work/app.stderr" &
app_pid=$!

window_up() { wid=$(kelvarn_windows | head -1) && [[ -n $wid ]]; }
wait_until 60 window_up || fail "no window titled Kelvarn"
geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")

# rendered_frame: takes a screenshot; true once the window's area is no longer one flat colour. A flat
# one must be the page's background #06080d (or the bare black of a window not yet painted).
page_background='6,8,13'
flat_frames=0
rendered_frame() {
  import -window root "$shot"
  local area=(-crop "${width}x${height}+${x}+${y}" +repage) spread colour
  spread=$(convert "$shot" "${area[@]}" -colorspace gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' && return 0
  colour=$(convert "$shot" "${area[@]}" -format '%[fx:int(255*mean.r+0.5)],%[fx:int(255*mean.g+0.5)],%[fx:int(255*mean.b+0.5)]' info:)
  [[ $colour == "$page_background" || $colour == 0,0,0 ]] ||
    fail "before the page drew, the window showed rgb($colour), not the page's rgb($page_background) (screenshot $shot)"
  flat_frames=$((flat_frames + 1))
  return 1
}
rendered=false
rendered_frame && rendered=true
[[ $width == 1280 && $height == 820 ]] || fail "window is ${width}x${height}, expected 1280x820"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q 'minimum size: 900 by 600' || fail "no minimum size of 900x600"
wm_class=$(xprop -id "$wid" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $startup_class && $wm_class == *", \"$startup_class\"" ]] || fail "$wm_class; the desktop entry expects $startup_class"

log_file=$HOME/.local/state/com.kelvarn.desktop/Kelvarn.log
[[ -f $log_file ]] || fail "no log file at $log_file"
# The account store loads the settings at start-up and writes them back.
[[ -f $HOME/.local/share/kelvarn/config.json ]] || fail "no config.json"

if ! $rendered && wait_until 60 rendered_frame; then rendered=true; fi
$rendered || fail "the window stayed blank (screenshot $shot)"
echo "screenshot: $shot ($flat_frames taken before the page drew)"

"$closer" "$wid" || fail "could not ask the window to close"
wait_until 10 ended "$app_pid" || true
kill -0 "$app_pid" 2>/dev/null && fail "the application kept running after its window closed"
status=0
wait "$app_pid" || status=$?
app_pid=
[[ $status == 0 ]] || fail "exit status $status after closing the window"
echo "window_under_xvfb: ok"
