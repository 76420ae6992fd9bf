#!/usr/bin/env bash
# Drives kelvarn-devserver over HTTP: the listening line, get_status and its rows, an unknown command,
# the asset handling, the bridge script, a foreign origin, SIGTERM ending it with status 0, the
# fatal end when the log directory cannot be created (without claiming to listen), sign-ins left
# waiting on an account server that never answers by peers that have gone keeping no one out, and two
# servers on one data folder: held, behind a lock file that cannot be opened, and moved away.
# usage: devserver_http.sh <kelvarn-devserver>
set -euo pipefail
server=$1
work=$(mktemp -d)
pid=
silent=
second= accounts=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  [[ -n $silent ]] && kill "$silent" 2>/dev/null || true
  [[ -n $second ]] && kill "$second" 2>/dev/null || true
  [[ -n $accounts ]] && kill "$accounts" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 || true; exit 1; }
source "$(dirname "$0")/wait_until.sh"

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_STATE_HOME
# listening <stdout>: waits for the first line of the server just started ($started), which names its
# address; the address in $started_base. A server that says anything else is ended.
listening() {
  wait_until 60 has_line "$1" || true
  [[ $(head -1 "$1") =~ ^listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]] ||
    { kill "$started" 2>/dev/null; fail "first line was: $(head -1 "$1")"; }
  started_base=${BASH_REMATCH[1]}
}
# serve <home> <stdout> <stderr> [<account server api>]: starts a server with that home (as the user
# in $run_as, when set); its pid in $started, its address in $started_base.
run_as=()
serve() {
  # Emptied here, not by the redirection of the server started in the background: a wait that began
  # before that would read the previous server's line.
  : >"$2"
  HOME=$1 "${run_as[@]}" "$server" --port 0 --account-server "${4:-http://127.0.0.1:9/api}" \
    --manifest-url http://127.0.0.1:9/version.json >"$2" 2>"$3" &
  started=$!
  listening "$2"
}
serve "$HOME" "$work/stdout" "$work/stderr"
pid=$started base=$started_base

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
# A log directory that cannot be created is fatal, and the message names the failure; what start-up
# found wrong before it (a damaged session.json) is on standard error too, without the file's text.
broken=$work/broken-home
mkdir -p "$broken/.local"
touch "$broken/.local/state"
mkdir -m 700 -p "$broken/.local/share/plovar-tessik"
printf '["secret-token-text' >"$broken/.local/share/plovar-tessik/session.json"
status=0
HOME=$broken "$server" --port 0 >"$work/stdout" 2>"$work/stderr" || status=$?
[[ $status == 101 ]] || fail "exit status $status with an uncreatable log directory"
[[ ! -s $work/stdout ]] || fail "a start-up that failed said: $(cat "$work/stdout")"
grep -q 'error while running the application: .*cannot create log directory .*com.kelvarn.desktop' "$work/stderr" ||
  fail "fatal message: $(cat "$work/stderr")"
grep -q '\[WARN\] Failed to read .*/session\.json: parse error at line 1, column 20: .*missing closing quote; nobody is signed in$' \
  "$work/stderr" || fail "the held warning is not on standard error: $(cat "$work/stderr")"
! grep -q 'secret-token' "$work/stderr" || fail "the session's text reached standard error: $(cat "$work/stderr")"

# An account server that takes connections in and never answers.
python3 - "$work/silent_port" <<'PY' &
import socket, sys, time
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1024)
open(sys.argv[1] + ".tmp", "w").write(str(listener.getsockname()[1]))
__import__("os").rename(sys.argv[1] + ".tmp", sys.argv[1])
taken = []
while True:
    taken.append(listener.accept()[0])
PY
silent=$!
wait_until 60 nonempty "$work/silent_port" || fail "the silent peer did not start"
: >"$work/stdout"
"$server" --port 0 --account-server "http://127.0.0.1:$(cat "$work/silent_port")/api" \
  --manifest-url http://127.0.0.1:9/version.json >"$work/stdout" 2>"$work/stderr" &
pid=$!
wait_until 60 has_line "$work/stdout" || true
[[ $(head -1 "$work/stdout") =~ ^listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line was: $(head -1 "$work/stdout")"
port=${BASH_REMATCH[1]}
# As many peers as the server takes connections, each sending a sign-in and leaving at once.
python3 - "$port" <<'PY'
import socket, sys
body = b'{"email":"someone@example.com","password":"a password"}'
request = b"POST /__invoke/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body)
peers = [socket.create_connection(("127.0.0.1", int(sys.argv[1]))) for _ in range(256)]
for p in peers:
    p.sendall(request)
for p in peers:
    p.close()
PY
sleep 0.5  # the server has read the sign-ins
# Without the fix this waits until the sign-ins time out; the bound only keeps a failure short.
code=$(curl -s -o /dev/null -w '%{http_code}' --max-time 15 "http://127.0.0.1:$port/robots.txt") || true
[[ $code != 000 ]] || fail "an honest request got no answer while gone peers' sign-ins waited"
kill -KILL "$pid" "$silent"
wait "$pid" "$silent" 2>/dev/null || true
pid= silent=

# start_in <home>: starts the server with that home, answers get_auth_state once and stops it.
start_in() {
  serve "$1" "$work/stdout" "$work/stderr"
  pid=$started
  curl -s -o /dev/null -X POST --data '{}' "$started_base/__invoke/get_auth_state"
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}
# An accounts file with a typo is moved aside, and the line says where, on standard error and in the log file.
home=$work/typo
store=$home/.local/share/plovar-tessik
mkdir -p "$store"
chmod 700 "$store"
echo '{"a@b.c": ' >"$store/users.json"
start_in "$home"
grep -Eq "\[WARN\] Failed to read $store/users\.json: .*; moved it aside to $store/users\.json\.unreadable-[0-9]{8}T[0-9]{6}Z" \
  "$work/stderr" || fail "no line about the unreadable users.json"
[[ $(wc -l <"$work/stdout") == 1 ]] || fail "log lines reached standard output: $(cat "$work/stdout")"
grep -q "Failed to read $store/users.json" "$home/.local/state/com.kelvarn.desktop/Kelvarn.log" || fail "the line is not in Kelvarn.log"
# A data folder others can write is not used, and that is said once.
home=$work/open
mkdir -p "$home/.local/share/plovar-tessik"
chmod 777 "$home/.local/share/plovar-tessik"
start_in "$home"
[[ $(grep -c "Not using the data directory $home/.local/share/plovar-tessik (other users can write to the folder" "$work/stderr") == 1 ]] ||
  fail "the refused data folder was not said exactly once"

# Two servers on one HOME, each signing up an account with the same account server.
python3 "$(dirname "$0")/../../tools/dev-account-server/dev_account_server.py" --port 0 >"$work/accounts.out" 2>/dev/null &
started=$! accounts=$!
listening "$work/accounts.out"
api=$started_base/api
home=$work/shared-home
mkdir -p "$home"
# kill_servers: ends the two servers of a case ($pid and $second).
kill_servers() {
  kill -KILL "$pid" "$second"
  wait "$pid" "$second" 2>/dev/null || true
  pid= second=
}
signup() {
  "${run_as[@]}" curl -s -X POST -H 'Content-Type: application/json' "$1/__invoke/signup" \
    --data "{\"email\":\"$2\",\"password\":\"a password\",\"name\":\"$2\"}" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["message"])'
}
serve "$home" "$work/first.out" "$work/first.err" "$api"
pid=$started first_base=$started_base
config=$home/.local/share/kelvarn/config.json
config_before=$(stat -c '%i %Y' "$config")
serve "$home" "$work/second.out" "$work/second.err" "$api"
second=$started second_base=$started_base
[[ $(grep -c "Not using the data directory $home/.local/share/plovar-tessik (another Kelvarn process is using it); accounts and the session are kept in memory only" \
  "$work/second.err") == 1 ]] || fail "the second server did not say once why it serves from memory: $(cat "$work/second.err")"
! grep -q 'Not using' "$work/first.err" || fail "the first server did not use its data: $(cat "$work/first.err")"
said=$(signup "$first_base" x@example.com)
[[ $said == "Account created successfully" ]] || fail "the first server's sign-up said: $said"
said=$(signup "$second_base" y@example.com)
# Once the first has ended, a start reads the folder it holds, and signs x in.
[[ $said == "Account created successfully. The sign-in could not be kept on this computer: Kelvarn will sign x@example.com in again the next time it starts" ]] ||
  fail "the second server's sign-up said: $said"
python3 - "$home/.local/share/plovar-tessik/users.json" <<'PY' || fail "users.json: $(cat "$home/.local/share/plovar-tessik/users.json")"
import json, sys
assert list(json.load(open(sys.argv[1]))) == ["x@example.com"]
PY
[[ $(stat -c '%i %Y' "$config") == "$config_before" ]] || fail "the second server rewrote config.json"
kill_servers
# The lock died with the first server: the next one uses the data.
serve "$home" "$work/first.out" "$work/first.err" "$api"
pid=$started
! grep -q 'Not using' "$work/first.err" || fail "a lock outlived its server: $(cat "$work/first.err")"
kill -TERM "$pid"
wait "$pid" || true
pid=
# Another user's process on this machine (nobody, with no Origin header) is answered 403 whatever it
# asks, and nothing of the owner's changes; the owner's own calls answer as before.
if [[ $(id -u) == 0 ]]; then
  home=$work/owner store=$work/owner/.local/share/plovar-tessik
  mkdir -p "$home"
  serve "$home" "$work/first.out" "$work/first.err" "$api"
  pid=$started
  said=$(signup "$started_base" owner@example.com)
  [[ $said == "Account created successfully" ]] || fail "the owner's sign-up said: $said"
  owner_state=$(curl -s -X POST --data '{}' "$started_base/__invoke/get_auth_state")
  token=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["session_token"] or "")' "$owner_state")
  [[ -n $token ]] || fail "the owner has no session: $owner_state"
  kept_files() { stat -c '%n %i %s %.9Y' "$store/session.json" "$store/users.json" && cat "$store/session.json" "$store/users.json"; }
  before=$(kept_files)
  for request in 'POST /__invoke/get_auth_state {}' 'POST /__invoke/logout {}' \
      'POST /__invoke/signup {"email":"other@example.com","password":"a password","name":"other"}' \
      'GET /__bridge.js' 'GET /login'; do
    read -r method path body <<<"$request"
    reply=$(setpriv --reuid=nobody --regid=nogroup --clear-groups curl -s --max-time 30 -w '\n%{http_code}' -X "$method" \
      -H 'Content-Type: application/json' ${body:+--data "$body"} "$started_base$path") || true
    [[ $reply == $'this server answers only the user who started it\n403' ]] || fail "another user's $method $path was answered: $reply"
    [[ $reply != *"$token"* ]] || fail "another user's $method $path read the owner's token"
  done
  [[ $(kept_files) == "$before" ]] || fail "another user's calls changed the owner's files: $(kept_files)"
  [[ $(curl -s -X POST --data '{}' "$started_base/__invoke/get_auth_state") == "$owner_state" ]] ||
    fail "the owner's get_auth_state changed"
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
else
  echo "devserver_http: not root, so the calls of another user are not tried"
fi
# From here the servers run as a normal user, as root passes every permission check: as nobody, in
# homes nobody owns, which the work folder lets it reach. Their callers are nobody's too: a server
# answers its own user only.
if [[ $(id -u) == 0 ]]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 711 "$work"
  source "$(dirname "$0")/as_nobody.sh"
  server=$(nobody_runs "$server" "$work")
fi
# new_home <name>: a home of the servers' user holding a data folder with an account file; the home
# in $home, the folder in $store.
new_home() {
  home=$work/$1 store=$work/$1/.local/share/plovar-tessik
  mkdir -p "$store"
  chmod 700 "$store"
  echo '{}' >"$store/users.json"
  if [[ $(id -u) == 0 ]]; then chown -R nobody:nogroup "$home"; fi
}
not_kept="Account created successfully. The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts"
# next_start <folder>: the account a start signs in from that data folder (session.json's, when
# users.json holds it), or nothing.
next_start() { python3 "$(dirname "$0")/next_start.py" "$1"; }
# check_signup <server> <email>: signs up <email> there and checks the reply against whom the next
# start signs in now, and that every account a reply called kept ($kept) is still in users.json.
check_signup() {
  local said next want
  said=$(signup "$1" "$2")
  next=$(next_start "$store")
  if [[ $next == "$2" ]]; then
    want="Account created successfully"
    kept+=("$2")
  elif [[ -z $next ]]; then
    want=$not_kept
  else
    want="Account created successfully. The sign-in could not be kept on this computer: Kelvarn will sign $next in again the next time it starts"
  fi
  [[ $said == "$want" ]] || fail "$case: the sign-up of $2 said: $said (the next start signs in: ${next:-nobody})"
  ((${#kept[@]} == 0)) || python3 - "$store/users.json" "${kept[@]}" <<'PY' || fail "$case: after $2, users.json lost a kept account: $(cat "$store/users.json")"
import json, sys
assert set(sys.argv[2:]) <= set(json.load(open(sys.argv[1]))), sys.argv[2:]
PY
}
# signed_in_at_next_start: starts a server on $home and prints whom it signs in.
signed_in_at_next_start() {
  serve "$home" "$work/next.out" "$work/next.err" "$api"
  "${run_as[@]}" curl -s -X POST --data '{}' "$started_base/__invoke/get_auth_state" |
    python3 -c 'import json, sys; user = json.load(sys.stdin)["user"]; print(user["email"] if user else "")'
  kill -TERM "$started"
  wait "$started" || true
}
# A kelvarn.lock that is there but cannot be opened (the user's own at mode 000; as root, also
# another user's at 0600) may be another process's lock: two servers both refuse the folder, each
# saying once which file and why; every sign-up says it was not kept, and users.json is untouched.
lock_cases=(own)
[[ $(id -u) == 0 ]] && lock_cases+=(others)
for case in "${lock_cases[@]}"; do
  new_home "lock-$case"
  touch "$store/kelvarn.lock"
  if [[ $case == own ]]; then
    chmod 000 "$store/kelvarn.lock"
    [[ $(id -u) == 0 ]] && chown nobody:nogroup "$store/kelvarn.lock"
  else
    chmod 600 "$store/kelvarn.lock"  # root's
  fi
  serve "$home" "$work/first.out" "$work/first.err" "$api"
  pid=$started first_base=$started_base
  serve "$home" "$work/second.out" "$work/second.err" "$api"
  second=$started second_base=$started_base
  for base in "$first_base" "$second_base" "$first_base" "$second_base"; do
    said=$(signup "$base" "$case-$RANDOM$RANDOM@example.com")
    [[ $said == "$not_kept" ]] || fail "$case lock: a sign-up said: $said"
  done
  [[ $(cat "$store/users.json") == '{}' ]] || fail "$case lock: users.json became: $(cat "$store/users.json")"
  for err in "$work/first.err" "$work/second.err"; do
    [[ $(grep -cF "Not using the data directory $store ($store/kelvarn.lock: Permission denied (os error 13)); accounts and the session are kept in memory only" "$err") == 1 ]] ||
      fail "$case lock: a server did not say once why it serves from memory: $(cat "$err")"
  done
  kill_servers
done
# The folder moved away under the server holding it, and a second server started on a new one at
# the path: the first keeps nothing and says why once, the moved folder stays as it was, and the new
# one holds exactly the second's accounts.
new_home moved
serve "$home" "$work/first.out" "$work/first.err" "$api"
pid=$started first_base=$started_base
said=$(signup "$first_base" before-move@example.com)
[[ $said == "Account created successfully" ]] || fail "the sign-up before the move said: $said"
mv "$store" "$store.moved"
# Every entry, with its mode, size and time, and the text of each file.
snapshot() { (cd "$1" && find . -printf '%p %m %s %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 cat); }
moved_before=$(snapshot "$store.moved")
serve "$home" "$work/second.out" "$work/second.err" "$api"
second=$started second_base=$started_base
! grep -q 'Not using' "$work/second.err" || fail "the second server did not use the new folder: $(cat "$work/second.err")"
case="folder moved"
kept=()
for n in 1 2; do
  check_signup "$first_base" "first-$n@example.com"
  check_signup "$second_base" "second-$n@example.com"
done
[[ ${kept[*]} == "second-1@example.com second-2@example.com" ]] || fail "$case: the replies kept: ${kept[*]}"
python3 - "$store/users.json" <<'PY' || fail "users.json: $(cat "$store/users.json")"
import json, sys
assert list(json.load(open(sys.argv[1]))) == ["second-1@example.com", "second-2@example.com"]
PY
[[ $(snapshot "$store.moved") == "$moved_before" ]] || fail "the moved folder was changed"
[[ $(grep -cF "The data directory $store that this process holds is no longer the one at that path ($store is now another folder); changes are kept in memory only" "$work/first.err") == 1 ]] ||
  fail "the first server did not say once why it keeps nothing: $(cat "$work/first.err")"
kill_servers

# The lock file removed, or replaced by a copy renamed over it (as a restore or sync tool does),
# under the server holding it, and a second server started: the second takes the new lock and is
# the one writer. The first keeps nothing from then on and says why once; every reply tells the truth
# about the next start.
for case in "lock removed" "lock replaced"; do
  new_home "${case/ /-}"
  g=${case/ /-}-g  # the account server outlives the case: new e-mails each time
  kept=()
  serve "$home" "$work/first.out" "$work/first.err" "$api"
  pid=$started first_base=$started_base
  check_signup "$first_base" "${g}0@example.com"
  if [[ $case == "lock removed" ]]; then
    "${run_as[@]}" rm "$store/kelvarn.lock"
  else
    "${run_as[@]}" cp "$store/kelvarn.lock" "$store/x"
    "${run_as[@]}" mv "$store/x" "$store/kelvarn.lock"
  fi
  serve "$home" "$work/second.out" "$work/second.err" "$api"
  second=$started second_base=$started_base
  ! grep -q 'Not using' "$work/second.err" || fail "$case: the second server did not use the data: $(cat "$work/second.err")"
  check_signup "$second_base" "${g}1@example.com"
  check_signup "$first_base" "${g}2@example.com"
  check_signup "$second_base" "${g}3@example.com"
  check_signup "$first_base" "${g}4@example.com"
  [[ ${kept[*]} == "${g}0@example.com ${g}1@example.com ${g}3@example.com" ]] || fail "$case: the replies kept: ${kept[*]}"
  [[ $(grep -c 'kept in memory only' "$work/first.err") == 1 &&
     $(grep -cF "[WARN] The lock file $store/kelvarn.lock that this process holds is no longer the one at that path ($store/kelvarn.lock is now another file), so another Kelvarn process may be using the data directory; changes are kept in memory only" "$work/first.err") == 1 ]] ||
    fail "$case: the first server did not say once why it keeps nothing: $(cat "$work/first.err")"
  kill_servers
  [[ $(signed_in_at_next_start) == "${g}3@example.com" ]] || fail "$case: the next start did not sign g3 in"
done
# The data folder replaced by a copy of itself under the server holding it (cp -a, then the copy
# moved into its place): what a sign-out and a sign-up say of the next start is what the copy holds.
case="folder replaced by a copy"
new_home copied
kept=()
serve "$home" "$work/first.out" "$work/first.err" "$api"
pid=$started first_base=$started_base
check_signup "$first_base" a@example.com
"${run_as[@]}" cp -a "$store" "$store.copy"
"${run_as[@]}" mv "$store" "$store.old"
"${run_as[@]}" mv "$store.copy" "$store"
said=$("${run_as[@]}" curl -s -X POST --data '{}' "$first_base/__invoke/logout")
[[ $(next_start "$store") == a@example.com ]] || fail "$case: the copy signs in: $(next_start "$store")"
[[ $said == '{"logged_in":false,"user":null,"session_token":null,"notice":"You are signed out until Kelvarn closes, but the sign-out could not be kept on this computer: Kelvarn will sign you in again the next time it starts."}' ]] ||
  fail "$case: the sign-out said: $said"
check_signup "$first_base" b@example.com
[[ ${kept[*]} == "a@example.com" ]] || fail "$case: the replies kept: ${kept[*]}"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
[[ $(signed_in_at_next_start) == a@example.com ]] || fail "$case: the next start did not sign a in"
echo "devserver_http: ok"
