#!/usr/bin/env bash
# kelvarn-devserver shows the log on standard error, its start-up warnings included, while standard
# output begins with the address line: a data folder it refuses, an accounts file it moves aside, and
# a profile change it cannot keep, each said once.
# usage: devserver_log.sh <kelvarn-devserver>
set -euo pipefail
server=$1
work=$(mktemp -d)
pid=
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- stdout" >&2; cat "$work/stdout" >&2 || true; echo "--- stderr" >&2; cat "$work/stderr" >&2 || true; exit 1; }

# start <home>: starts the server with that home and sets $base.
start() {
  HOME=$1 "$server" --port 0 --account-server http://127.0.0.1:9/api --manifest-url http://127.0.0.1:9/version.json \
    >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 100); do [[ -s $work/stdout ]] && break; sleep 0.1; done
  first=$(head -1 "$work/stdout")
  [[ $first =~ ^listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line was: $first"
  base="http://127.0.0.1:${BASH_REMATCH[1]}"
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=; }
call() { curl -s -o "$work/body" -X POST -H 'Content-Type: application/json' --data "$2" "$base/__invoke/$1"; }
unset XDG_DATA_HOME XDG_STATE_HOME

# An accounts file with a typo is moved aside, and the line says where.
home=$work/typo
mkdir -p "$home/.local/share/plovar-tessik"
chmod 700 "$home/.local/share/plovar-tessik"
echo '{"a@b.c": ' >"$home/.local/share/plovar-tessik/users.json"
start "$home"
call get_auth_state '{}'
stop
grep -Eq "\[WARN\] Failed to read $home/\.local/share/plovar-tessik/users\.json: .*; moved it aside to $home/\.local/share/plovar-tessik/users\.json\.unreadable-[0-9]{8}T[0-9]{6}Z" "$work/stderr" \
  || fail "no line about the unreadable users.json"
[[ $(wc -l <"$work/stdout") == 1 ]] || fail "log lines reached standard output"
grep -q "Failed to read" "$home/.local/state/com.kelvarn.desktop/Kelvarn.log" || fail "the line is not in Kelvarn.log"

# A data folder others can write is not used, and that is said once.
home=$work/open
mkdir -p "$home/.local/share/plovar-tessik"
chmod 777 "$home/.local/share/plovar-tessik"
start "$home"
call get_auth_state '{}'

stop
[[ $(grep -c "Not using the data directory $home/.local/share/plovar-tessik (other users can write to the folder" "$work/stderr") == 1 ]] \
  || fail "the refused data folder was not said exactly once"
echo "devserver log: ok"
