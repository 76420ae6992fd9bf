#!/usr/bin/env bash
# The run command: installs what is missing, starts the development account server, builds Kelvarn
# against it (in build/run, so the test build keeps its built-in addresses) and starts Kelvarn.
# Without a display it starts it on a virtual one (Xvfb) and says so. The account server stops when
# Kelvarn exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build/run
mkdir -p "$build"
server_pid= xvfb_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# start_account_server <port>: true once it reports its address in $server_origin.
start_account_server() {
  local out=$build/account-server.out
  : >"$out"
  python3 tools/dev-account-server/dev_account_server.py --port "$1" >"$out" 2>"$build/account-server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    if [[ $(head -1 "$out") =~ ^listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]]; then
      server_origin=${BASH_REMATCH[1]}
      return 0
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$server_pid" 2>/dev/null || true
  server_pid=
  return 1
}
# Port 8787 when it is free, so the build stays the same from run to run; any free port otherwise.
start_account_server 8787 || start_account_server 0 || {
  echo "run: the development account server did not start:" >&2
  cat "$build/account-server.log" >&2
  exit 1
}
echo "run: development account server at $server_origin (log: $build/account-server.log)"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DKELVARN_ACCOUNT_SERVER_URL=$server_origin/api" "-DKELVARN_MANIFEST_URL=$server_origin/version.json" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kelvarn
app=$build/kelvarn-desktop/src/lib/kelvarn

status=0
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  "$app" || status=$?
  exit "$status"
fi

display_file=$build/run-display
echo "run: no display found; starting Kelvarn under Xvfb (a virtual display nobody sees)."
echo "run: take a picture with: DISPLAY=\$(cat $display_file) import -window root shot.png"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$display_file")"
echo "$DISPLAY" >"$display_file"
echo "run: Xvfb display $DISPLAY"
export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  dbus-run-session -- "$app" || status=$?
else
  "$app" || status=$?
fi
exit "$status"
