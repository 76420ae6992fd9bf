#!/usr/bin/env bash
# Text from outside the process in kelvarn-devserver's log: an update manifest's version, an account
# server's refusal and a browser's error output holding line breaks and escapes, and a provider
# sign-in whose browser fails. Kelvarn.log and standard error hold only the log's own lines, no raw
# escape, and nothing of the sign-in's query.
# usage: log_outside_text.sh <kelvarn-devserver>
set -euo pipefail
server=$1
work=$(mktemp -d)
pid= peer=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  [[ -n $peer ]] && kill "$peer" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat -A "$work/stderr" >&2 || true; exit 1; }
source "$(dirname "$0")/wait_until.sh"

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_STATE_HOME
forged=$'[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted'
# The manifest and the account server in one: every answer carries a line break and an escape.
python3 - "$work/peer_port" "9.9.9"$'\n'"$forged"$'\n\e[2J' "No such account"$'\n'"$forged"$'\n\e[2J' <<'PY' &
import http.server, json, os, sys
port_file, version, refusal = sys.argv[1:]
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, value):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        self.answer(200, {"version": version, "download_url": "https://example.invalid/", "release_notes": ""})
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.answer(401, {"success": False, "message": refusal})
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
open(port_file + ".tmp", "w").write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY
peer=$!
wait_until 60 nonempty "$work/peer_port" || fail "the stand-in servers did not start"
peer_base=http://127.0.0.1:$(cat "$work/peer_port")
# A browser that cannot start: it says so with an escape of its own and ends with status 4.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s' "\$1" >'$work/browser-address'
printf 'no browser for %s\033[2J\n' "\$1" >&2
exit 4
SH
chmod +x "$work/bin/xdg-open"

PATH=$work/bin:$PATH "$server" --port 0 --account-server "$peer_base/api" --manifest-url "$peer_base/version.json" \
  >"$work/stdout" 2>"$work/stderr" &
pid=$!
wait_until 60 has_line "$work/stdout" || true
[[ $(head -1 "$work/stdout") =~ ^listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]] || fail "first line was: $(head -1 "$work/stdout")"
base=${BASH_REMATCH[1]}
call() { curl -s --max-time 30 -X POST -H 'Content-Type: application/json' --data "$2" "$base/__invoke/$1"; }

update=$(call check_for_update '{}')
current=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["current_version"])' "$update")
said=$(call login '{"email":"a@example.com","password":"a password"}' | python3 -c 'import json, sys; print(json.load(sys.stdin)["message"])')
[[ $said == "No such account"$'\n'"$forged"$'\n\e[2J' ]] || fail "the refusal reached the page as: $said"
said=$(call oauth_login '{"provider":"Google"}' | python3 -c 'import json, sys; print(json.load(sys.stdin)["message"])')
[[ $said == "Failed to open browser" ]] || fail "the sign-in with a failing browser said: $said"
address=$(cat "$work/browser-address")
[[ $address =~ ^$peer_base/api/auth/google\?callback_port=([0-9]+)\&state=([^&]+)$ ]] || fail "the browser was given: $address"
callback_port=${BASH_REMATCH[1]} state=${BASH_REMATCH[2]}
kill -TERM "$pid"
wait "$pid" || fail "the server ended with status $?"
pid=

log=$HOME/.local/state/com.kelvarn.desktop/Kelvarn.log
# Each line of the log's own layout, the escaped texts compared whole.
for output in "$log" "$work/stderr"; do
  python3 - "$output" "$current" "$peer_base" "$state" "callback_port=$callback_port" <<'PY' || fail "$output: $(cat -A "$output")"
import re, sys
path, current, peer_base, *secrets = sys.argv[1:]
data = open(path, "rb").read()
assert b"\x1b" not in data, "a raw escape"
assert not re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", data), "a control character"
lines = data.decode().split("\n")
assert lines.pop() == "", "no line break at the end"
layout = re.compile(r"\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[app_lib(::[a-z_]+)*\]\[(ERROR|WARN|INFO)\] ")
for line in lines:
    assert layout.match(line), "not a line of the log: " + line
    assert not re.match(r"\[[^]]*\]\[[^]]*\]\[app_lib::auth\]\[WARN\] FORGED", line), "a forged line: " + line
for secret in secrets:
    assert secret not in data.decode(), "the sign-in's " + secret
texts = [line[22:] for line in lines]  # without the time
forged = r"[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted"
want = [
    f"[app_lib::updater][INFO] Update check: current={current} latest=9.9.9\\n{forged}\\n\\x1b[2J update=true",
    f"[app_lib::open_facility][WARN] Failed to open {peer_base}/api/auth/google: xdg-open ended with status 4; its error output: no browser for {peer_base}/api/auth/google\\x1b[2J",
]
for text in want:
    assert texts.count(text) == 1, "missing: " + text
assert sum("FORGED" in text for text in texts) == 1, "the refusal reached the log"
PY
done
echo "log_outside_text: ok"
