#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts Kelvarn. Without a display it starts
# it on a virtual one (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${KELVARN_PRESET:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target kelvarn
app=build/$preset/kelvarn-desktop/src/lib/kelvarn

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$app"
fi

echo "run: no display found; starting Kelvarn under Xvfb (a virtual display nobody sees)."
echo "run: take a picture with: DISPLAY=\$(cat build/$preset/run-display) import -window root shot.png"
display_file=build/$preset/run-display
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$display_file")"
echo "$DISPLAY" >"$display_file"
echo "run: Xvfb display $DISPLAY"
export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
status=0
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  dbus-run-session -- "$app" || status=$?
else
  "$app" || status=$?
fi
exit "$status"
