#!/usr/bin/env bash
# Drives kelvarn-devserver over HTTP: the listening line, get_status and its rows, an unknown command,
# the asset handling, the bridge script, a foreign origin, SIGTERM ending it with status 0, and the
# fatal end when the log directory cannot be created (without claiming to listen).
# usage: devserver_http.sh <kelvarn-devserver>
set -euo pipefail
server=$1
work=$(mktemp -d)
pid=
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 || true; exit 1; }

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_STATE_HOME
"$server" --port 0 --account-server http://127.0.0.1:9/api --manifest-url http://127.0.0.1:9/version.json \
  >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 100); do [[ -s $work/stdout ]] && break; sleep 0.1; done
first=$(head -1 "$work/stdout")
[[ $first =~ ^listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line was: $first"
base="http://127.0.0.1:${BASH_REMATCH[1]}"

# call <command> <body> -> "<status> <body>"
call() { curl -s -o "$work/body" -w '%{http_code}' -X POST -H 'Content-Type: application/json' --data "$2" "$base/__invoke/$1"; }

code=$(call get_status '{"extra":1}')
[[ $code == 200 ]] || fail "get_status answered $code"
python3 - "$work/body" <<'PY' || fail "get_status reply: $(cat "$work/body")"
import json, sys
reply = json.load(open(sys.argv[1]), object_pairs_hook=lambda pairs: pairs)
keys = [k for k, _ in reply]
assert keys == ["domains", "enabled_domains", "total_modules", "uptime_secs"], keys
fields = dict(reply)
rows = [dict(r) for r in fields["domains"]]
for row in rows:
    assert list(row) == ["domain", "display_name", "enabled", "module_count"], row
assert fields["enabled_domains"] == sum(r["enabled"] for r in rows)
assert fields["total_modules"] == sum(r["module_count"] for r in rows)
PY

code=$(call getStatus '{}')
[[ $code == 400 && $(cat "$work/body") == '"Command getStatus not found"' ]] || fail "unknown command: $code $(cat "$work/body")"
code=$(call 'plugin:window%7Cclose' '{}')
[[ $code == 400 && $(cat "$work/body") == '"Command plugin:window|close not allowed by ACL"' ]] || fail "plugin:window|close: $code $(cat "$work/body")"

page=$(curl -s -o /dev/null -w '%{http_code} %{content_type}' "$base/login")
[[ $page == "200 text/html" ]] || fail "GET /login: $page"
curl -s "$base/__bridge.js" | grep -q '__KELVARN_IPC__' || fail "GET /__bridge.js holds no bridge"
code=$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Origin: http://evil.example' --data '{}' "$base/__invoke/get_status")
[[ $code == 403 ]] || fail "a foreign origin was answered $code"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status after SIGTERM"
# A log directory that cannot be created is fatal, and the message names the failure.
broken=$work/broken-home
mkdir -p "$broken/.local"
touch "$broken/.local/state"
status=0
HOME=$broken "$server" --port 0 >"$work/stdout" 2>"$work/stderr" || status=$?
[[ $status == 101 ]] || fail "exit status $status with an uncreatable log directory"
[[ ! -s $work/stdout ]] || fail "a start-up that failed said: $(cat "$work/stdout")"
grep -q 'error while running the application: .*cannot create log directory .*com.kelvarn.desktop' "$work/stderr" ||
  fail "fatal message: $(cat "$work/stderr")"
echo "devserver_http: ok"
