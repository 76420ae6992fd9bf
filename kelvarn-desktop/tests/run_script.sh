#!/usr/bin/env bash
# Runs scripts/run.sh on a copy of the scripts with stand-ins for the packages check, the build, Xvfb
# and Kelvarn (each as noisy as the real one), and checks what a newcomer sees: a line per step and
# what to do next, while the noise goes to build/run/run.log.
# usage: run_script.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- terminal:" >&2; cat "$work/out" "$work/err" >&2 || true; exit 1; }

source "$(dirname "$0")/run_sandbox.sh"
make_run_sandbox "$source_dir" "$work"
stub cmake '
if [[ $1 == --build ]]; then
  for i in $(seq 150); do echo "[$i/150] Building CXX object noise-$i.o"; done
  app=$2/kelvarn-desktop/src/lib/kelvarn
  mkdir -p "$(dirname "$app")"
  printf "#!/usr/bin/env bash\nfor i in \$(seq 40); do echo \"(kelvarn:1): Gtk-WARNING **: noise \$i\" >&2; done\n" >"$app"
  chmod +x "$app"
else
  for i in $(seq 20); do echo "-- Configuring noise $i"; done
fi'
stub Xvfb 'echo 7 >&3; exec sleep 30'
stub dbus-daemon 'echo "dbus-daemon noise" >&2; echo unix:path=/nonexistent >&4; exec sleep 30'

status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" \
  bash "$repo/scripts/run.sh" >"$work/out" 2>"$work/err") || status=$?
[[ $status == 0 ]] || fail "exit status $status"
log=$repo/build/run/run.log
lines=$(wc -l <"$work/out")
((lines <= 20)) || fail "$lines lines on the terminal"
[[ ! -s $work/err ]] || fail "error output"
! grep -q 'noise' "$work/out" || fail "build or session noise on the terminal"
for noise in '\[150/150\] Building' '-- Configuring noise 20' 'Gtk-WARNING \*\*: noise 40' 'dbus-daemon noise'; do
  grep -q -- "$noise" "$log" || fail "the log lacks: $noise"
done
for told in 'building Kelvarn' 'development account server at http://127\.0\.0\.1:[0-9]+' 'virtual display :7' \
            '"Sign up free"' 'at least 6' 'build/run/run\.log' 'Kelvarn\.log' 'import -window root' 'Kelvarn ended normally'; do
  grep -Eq -- "$told" "$work/out" || fail "the terminal does not say: $told"
done
echo "run_script: ok"
