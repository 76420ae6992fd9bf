#!/usr/bin/env bash
# The tray icons where a StatusNotifier host answers, under Xvfb with a fresh HOME: Kelvarn registers
# its two items with the session bus's StatusNotifierWatcher; each is active, names its image by the
# absolute path of a PNG file in its tray folder, with no icon theme path, and one offers the menu
# "Show Kelvarn", "Quit", both switched on and shown, as the host reads it. Clicked there, "Show
# Kelvarn" brings back a window taken off the screen, and "Quit" ends Kelvarn with status 0; that end
# leaves no tray folder.
# usage: tray_status_notifier.sh <kelvarn> <status-notifier-watcher>
set -euo pipefail
app=$1 watcher=$2
work=$(mktemp -d)
xvfb_pid= bus_pids=() kelvarn= watcher_pid=
cleanup() {
  local p
  for p in $kelvarn $watcher_pid; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${bus_pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # WebKit's helper processes may write under HOME for a moment after Kelvarn has ended.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.out "$work"/*.err; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/xvfb_home.sh"
xvfb_home "$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
session_bus bus
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

"$watcher" >"$work/watcher.out" 2>"$work/watcher.err" &
watcher_pid=$!
until_true "the watcher did not take its name" grep -qsx ready "$work/watcher.out"
"$app" >"$work/kelvarn.out" 2>"$work/kelvarn.err" &
kelvarn=$!
two_items() { [[ $(grep -c '^item ' "$work/watcher.out") == 2 ]]; }
until_true "Kelvarn did not register two tray items" two_items

# property <name> <path> <property>: its value as gdbus prints it.
property() {
  gdbus call --session --dest "$1" --object-path "$2" --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem "$3" | sed -E "s/^\(<(.*)>,\)$/\1/"
}
menus=() menu_of_items=() item_ids=()
while read -r _ name path; do
  [[ $(property "$name" "$path" Status) == "'Active'" ]] || fail "$path: status $(property "$name" "$path" Status)"
  theme=$(property "$name" "$path" IconThemePath)
  [[ $theme == "''" ]] || fail "$path: the icon theme path $theme"
  icon=$(property "$name" "$path" IconName)
  icon=${icon#\'}
  icon=${icon%\'}
  [[ $icon == "$XDG_RUNTIME_DIR"/kelvarn-tray-*/*.png ]] || fail "$path: the icon $icon"
  [[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$path: $icon is no PNG"
  menu=$(property "$name" "$path" Menu)
  menu=${menu#objectpath \'}
  menu=${menu%\'}
  # The whole layout, every property of every item, without the revision it starts with; the items'
  # numbers are the library's own, and kept aside for the clicks below.
  layout=$(gdbus call --session --dest "$name" --object-path "$menu" --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
    sed -E 's/^\(uint32 [0-9]+, (.*)\)$/\1/')
  menus+=("$(sed -E 's/<\([0-9]+, /<(N, /g' <<<"$layout")")
  if [[ $layout == *Quit* ]]; then
    menu_of_items=("$name" "$menu")
    item_ids=($(grep -oE '<\([0-9]+, ' <<<"$layout" | tr -dc '0-9\n'))
  fi
done < <(grep '^item ' "$work/watcher.out")
expected_menus="(0, @a{sv} {}, @av [])
(0, {'children-display': <'submenu'>}, [<(N, {'label': <'Show Kelvarn'>}, @av [])>, <(N, {'label': <'Quit'>}, @av [])>])"
[[ $(printf '%s\n' "${menus[@]}" | LC_ALL=C sort) == "$expected_menus" ]] || fail "the menus are: $(printf '%s\n' "${menus[@]}")"

# click <item>: the host's click on the menu's item of that place (0 the first).
click() {
  gdbus call --session --dest "${menu_of_items[0]}" --object-path "${menu_of_items[1]}" \
    --method com.canonical.dbusmenu.Event -- "${item_ids[$1]}" clicked '<0>' 0 >/dev/null 2>"$work/click.err"
}
until_true "no window titled Kelvarn" one_window
xdotool windowunmap "$shown"
until_true "the window stayed on the screen" no_window
click 0 || fail "\"Show Kelvarn\" was not clicked: $(cat "$work/click.err")"
until_true "\"Show Kelvarn\" did not bring the window back" one_window
# Kelvarn may end before its reply to the click is sent.
click 1 || grep -q 'Error.NoReply' "$work/click.err" || fail "\"Quit\" was not clicked: $(cat "$work/click.err")"
status=0
wait "$kelvarn" || status=$?
kelvarn=
[[ $status == 0 ]] || fail "Kelvarn ended with status $status on \"Quit\""
[[ -z $(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'kelvarn-tray-*') ]] || fail "a normal end left a tray folder"
echo "tray_status_notifier: ok"
