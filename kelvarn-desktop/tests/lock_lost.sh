#!/usr/bin/env bash
# Two kelvarn-devservers on one HOME, and the lock file changed under the first: moved away while a
# second start takes a lock of its own and put back; replaced or removed while the first one's save
# waits on a slow disk (fsync delayed by strace, where it is installed); made impossible to open. Each
# sign-up's reply is checked against the users.json and session.json the next start reads, and no
# account a reply called kept is lost.
# usage: lock_lost.sh <kelvarn-devserver>
set -euo pipefail
server=$1
work=$(mktemp -d)
first= second= accounts= saving=
cleanup() {
  local p
  {
    for p in $first $second $accounts $saving; do kill -KILL "$p" $(cat /proc/"$p"/task/*/children) || true; done
    wait
  } 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/wait_until.sh"
unset XDG_DATA_HOME XDG_STATE_HOME
# Root passes every permission check: the servers run as nobody then, in homes nobody owns.
run_as=()
if [[ $(id -u) == 0 ]]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 711 "$work"
  source "$(dirname "$0")/as_nobody.sh"
  server=$(nobody_runs "$server" "$work")
fi

python3 "$(dirname "$0")/../../tools/dev-account-server/dev_account_server.py" --port 0 >"$work/accounts.out" 2>/dev/null &
accounts=$!
wait_until 60 has_line "$work/accounts.out" || fail "the account server did not start"
api=$(sed -n 's/^listening on //p' "$work/accounts.out")/api

# serve <name> [<wrapper>...]: starts a server on $home (through the wrapper, when given); its pid in
# $started (the wrapper's, then), its address in $started_base, its standard error in $work/<name>.err.
serve() {
  : >"$work/$1.out"
  HOME=$home "${run_as[@]}" "${@:2}" "$server" --port 0 --account-server "$api" \
    --manifest-url http://127.0.0.1:9/version.json >"$work/$1.out" 2>"$work/$1.err" &
  started=$!
  wait_until 60 has_line "$work/$1.out" || true
  [[ $(head -1 "$work/$1.out") =~ ^listening\ on\ (http://127\.0\.0\.1:[0-9]+)$ ]] || fail "$1: first line was: $(head -1 "$work/$1.out")"
  started_base=${BASH_REMATCH[1]}
}
# end <pid>...: ends those servers (and what a wrapper started) and waits for them.
end() {
  local p
  for p; do kill -TERM $(cat /proc/"$p"/task/*/children 2>/dev/null) "$p" 2>/dev/null || true; done
  wait "$@" 2>/dev/null || true
}
as_user() { "${run_as[@]}" "$@"; }
new_home() {
  home=$work/$1 store=$work/$1/.local/share/plovar-tessik
  mkdir -p "$home"
  if [[ $(id -u) == 0 ]]; then chown nobody:nogroup "$home"; fi
}
signup() {
  as_user curl -s -X POST -H 'Content-Type: application/json' "$1/__invoke/signup" \
    --data "{\"email\":\"$2\",\"password\":\"a password\",\"name\":\"$2\"}" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["message"])'
}
# next_start: the account the next start signs in from $store (session.json's, when users.json holds
# it), or nothing; "refused" when it cannot open the lock file.
next_start() {
  [[ -e $store/kelvarn.lock ]] && ! as_user test -r "$store/kelvarn.lock" && { echo refused; return; }
  python3 "$(dirname "$0")/next_start.py" "$store"
}
# check <reply> <email>: the reply to the sign-up of <email> says whom the next start signs in, and
# users.json still holds every account a reply called kept ($kept).
check() {
  local next want
  next=$(next_start)
  if [[ $next == "$2" ]]; then
    want="Account created successfully"
    kept+=("$2")
  elif [[ -z $next || $next == refused ]]; then
    want="Account created successfully. The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts"
  else
    want="Account created successfully. The sign-in could not be kept on this computer: Kelvarn will sign $next in again the next time it starts"
  fi
  [[ $1 == "$want" ]] || fail "$case: the sign-up of $2 said: $1 (the next start signs in: ${next:-nobody})"
  ((${#kept[@]} == 0)) || python3 - "$store/users.json" "${kept[@]}" <<'PY' || fail "$case: after $2, users.json lost a kept account: $(cat "$store/users.json")"
import json, sys
assert set(sys.argv[2:]) <= set(json.load(open(sys.argv[1]))), sys.argv[2:]
PY
}
# said_lost <why>: the first server said once, with that reason, that its lock is lost.
said_lost() {
  [[ $(grep -c 'kept in memory only' "$work/first.err") == 1 &&
     $(grep -cF "[WARN] The lock file $store/kelvarn.lock that this process holds is no longer the one at that path ($1), so another Kelvarn process may be using the data directory; changes are kept in memory only" "$work/first.err") == 1 ]] ||
    fail "$case: the first server did not say once why it keeps nothing: $(cat "$work/first.err")"
}

case="moved away and put back"
new_home moved
kept=()
serve first && first=$started first_base=$started_base
check "$(signup "$first_base" a1@example.com)" a1@example.com
as_user mv "$store/kelvarn.lock" "$store/.lock-kept"
serve second && second=$started
check "$(signup "$started_base" b1@example.com)" b1@example.com
as_user mv "$store/.lock-kept" "$store/kelvarn.lock"
check "$(signup "$first_base" a2@example.com)" a2@example.com
said_lost "$store/kelvarn.lock was moved away"
end "$first" "$second"
first= second=
[[ ${kept[*]} == "a1@example.com b1@example.com" ]] || fail "$case: the replies kept: ${kept[*]}"

# A save whose every fsync takes 4 s: the lock file is replaced (or removed) while the first server
# flushes users.json, and a second server takes the lock at the name and keeps a sign-up meanwhile.
for fault in replaced removed; do
  case="lock $fault during a slow save"
  if ! command -v strace >/dev/null; then
    echo "lock_lost: $case skipped: strace is not installed"
    continue
  fi
  new_home "slow-$fault"
  kept=()
  serve first strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=4000000 && first=$started first_base=$started_base
  check "$(signup "$first_base" "a1-$fault@example.com")" "a1-$fault@example.com"
  signup "$first_base" "a2-$fault@example.com" >"$work/a2" &
  saving=$!
  # The sign-up's users.json is written and in its first fsync once the temporary file is there.
  wait_until 30 compgen -G "$store/.users.json.tmp-*" >/dev/null || fail "$case: the save did not begin"
  if [[ $fault == replaced ]]; then
    as_user cp "$store/kelvarn.lock" "$store/x"
    as_user mv "$store/x" "$store/kelvarn.lock"
  else
    as_user rm "$store/kelvarn.lock"
  fi
  serve second && second=$started
  b=$(signup "$started_base" "b1-$fault@example.com")
  if ended "$saving"; then
    echo "lock_lost: $case skipped: the second server took longer than the slow save"
  else
    check "$b" "b1-$fault@example.com"
    wait "$saving"
    check "$(cat "$work/a2")" "a2-$fault@example.com"
    said_lost "$store/kelvarn.lock is now another file"
    [[ ${kept[*]} == "a1-$fault@example.com b1-$fault@example.com" ]] || fail "$case: the replies kept: ${kept[*]}"
    ! compgen -G "$store/.users.json.tmp-*" >/dev/null || fail "$case: a temporary file was left"
  fi
  saving=
  end "$first" "$second"
  first= second=
done

case="lock file at mode 000"
new_home unopenable
kept=()
serve first && first=$started first_base=$started_base
check "$(signup "$first_base" c1@example.com)" c1@example.com
as_user chmod 000 "$store/kelvarn.lock"
check "$(signup "$first_base" c2@example.com)" c2@example.com
end "$first"
first=
serve next && first=$started
said=$(as_user curl -s -X POST --data '{}' "$started_base/__invoke/get_auth_state")
[[ $said == '{"logged_in":false,"user":null,"session_token":null}' ]] || fail "$case: the next start answered: $said"
grep -qF "Not using the data directory $store ($store/kelvarn.lock: Permission denied (os error 13))" "$work/next.err" ||
  fail "$case: the next start did not say why it keeps nothing: $(cat "$work/next.err")"
end "$first"
first=
echo "lock_lost: ok"
