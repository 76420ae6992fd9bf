#!/usr/bin/env bash
# .ci/as_user over a stand-in of the test command that forks writers into the temporary folders and
# waits, in a local clone (its objects hard links into a repository of another user's) under a
# folder closed to other users, with a file of a third user's and a build of root's in it. However
# the pass ends (at its end, by SIGINT, SIGTERM or SIGHUP to the script, by SIGKILL to it, to its
# process group or to .ci/run), within seconds no process of the pass runs, and nothing outside the
# checkout has changed: the accounts, sudo's grants, the owner, mode, links and access list of every
# file; in the checkout every file has the owner it had, and what the pass made is root's. Then
# the same for what a killed pass of the earlier kind left: the next pass puts it back and passes.
# usage: as_user_test.sh <source dir>
set -euo pipefail
source_dir=$1
((EUID == 0)) || { echo "it makes the pass's user, which needs root"; exit 77; }
source "$source_dir/kelvarn-desktop/tests/wait_until.sh"
# Job control: each pass is a process group of its own, and SIGINT reaches it (a background job of a
# script without it ignores SIGINT).
set -m
work=$(mktemp -d)  # 0700: the checkout lies under a folder closed to other users
pass_pid=
cleanup() {
  [[ -z $pass_pid ]] || kill -KILL -- "-$pass_pid" 2>/dev/null || true
  if [[ -n ${legacy_uid:-} ]]; then
    pkill -KILL -U "$legacy_uid" 2>/dev/null || true
    rm -f /etc/sudoers.d/kelvarn-ci /tmp/kelvarn-ci-left
    userdel kelvarn-ci 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ ! -e $work/out ]] || { echo "--- output of the pass"; cat "$work/out"; } >&2
  exit 1
}

# The source repository, another user's; the clone, root's, hard-linking its objects.
src=$work/src clone=$work/ci/kelvarn
mkdir -p "$src/.ci" "$src/scripts" "$work/ci"
cp "$source_dir"/.ci/{run,as_user,pass_box.py,older_pass.sh} "$src/.ci/"
cat >"$src/scripts/test.sh" <<'EOF'
#!/usr/bin/env bash
# As root (the first passes of .ci/run) nothing; as the pass's user: writers into every temporary
# folder, what the pass may do in the checkout, then it waits while build/wait exists.
((EUID)) || exit 0
mkdir -p build
id -u >build/pass-uid
{
  sudo -n true 2>/dev/null && echo "sudo works" || true
  [[ -O build/dev/by-root && -w build/dev/by-root ]] || echo "the first pass's build is not the pass's own"
  echo made >build/dev/by-pass || echo "the build cannot be written"
  [[ $(cat foreign) == foreign ]] || echo "a file of another user's cannot be read"
  [[ $HOME == "$(getent passwd "$(id -un)" | cut -d: -f6)" && -O $HOME ]] || echo "no home of its own"
} >build/pass-report 2>&1
for dir in /tmp /var/tmp /dev/shm; do
  (while :; do touch "$dir/kelvarn-ci-writer-$BASHPID-$RANDOM"; sleep 0.1; done) &
done
touch build/pass-started
while [[ -e build/wait ]]; do sleep 0.2; done
EOF
git -C "$src" init -q
git -C "$src" add -A
git -C "$src" -c user.name=t -c user.email=t@t commit -qm fixture
git -C "$src" gc -q
git clone -q "$src" "$clone"
chown -R 4242:4242 "$src"
[[ -n $(find "$clone/.git/objects" -type f -links +1 -print -quit) ]] || fail "the clone hard-links no object"
printf foreign >"$clone/foreign"
chown 4343:4343 "$clone/foreign"
mkdir -p "$clone/build/dev"
touch "$clone/build/dev/by-root"

# What must not change: every file outside the checkout's build (owner, mode, links, access list),
# the pass user's accounts (none) and sudo's grants.
state() {
  (cd "$work" && find . -path ./ci/kelvarn/build -prune -o -printf '%p %u:%g %m %n\n' | sort)
  (cd "$work" && find . -path ./ci/kelvarn/build -prune -o -print0 | sort -z | xargs -0 getfacl -p -n)
  grep -h kelvarn-ci /etc/passwd /etc/group /etc/shadow /etc/gshadow || true
  ls -l /etc/sudoers.d 2>/dev/null || true
  md5sum /etc/sudoers 2>/dev/null || true
}
touch "$work/out"
before=$(state)
pass_uid() { cat "$clone/build/pass-uid" 2>/dev/null; }
pass_left() { [[ -n $uid ]] && ps -o pid=,stat=,args= -U "$uid" | awk '$2 !~ /^Z/'; }
nothing_left() { [[ -z $(pass_left) ]]; }
check_after() {
  local what=$1
  wait_until 5 nothing_left || fail "$what: processes of the pass still run: $(pass_left)"
  [[ -z $(find /tmp /var/tmp /dev/shm -xdev -user "$uid" -print -quit 2>/dev/null) ]] ||
    fail "$what: the pass left files: $(find /tmp /var/tmp /dev/shm -xdev -user "$uid" | head -n 3)"
  [[ $(state) == "$before" ]] || fail "$what: outside the checkout's build:"$'\n'"$(diff <(echo "$before") <(state))"
  [[ -z $(find "$clone/build" ! -user 0 -print -quit) ]] || fail "$what: the pass made files not root's: $(find "$clone/build" ! -user 0)"
  [[ ! -s $clone/build/pass-report ]] || fail "$what: inside the pass: $(cat "$clone/build/pass-report")"
  [[ $(cat "$clone/build/dev/by-pass") == made ]] || fail "$what: the pass wrote nothing into the build"
}

# <how the pass ends>|<its exit status>: a signal to the script, to its group, or to .ci/run, or "end".
while IFS='|' read -r how expected; do
  rm -f "$clone"/build/{pass-uid,pass-started,pass-report,wait,dev/by-pass}
  [[ $how == end ]] || touch "$clone/build/wait"
  script=.ci/as_user
  [[ $how != *run* ]] || script=.ci/run
  (cd "$clone" && exec bash "$script") >"$work/out" 2>&1 </dev/null &
  pass_pid=$!
  if [[ $how != end ]]; then
    wait_until 60 test -e "$clone/build/pass-started" || fail "$how: the pass did not start"
    sleep 0.5  # the writers at work
    case $how in
      group-KILL) kill -KILL -- "-$pass_pid" ;;
      *) kill "-${how%% *}" "$pass_pid" ;;
    esac
  fi
  status=0
  wait "$pass_pid" || status=$?
  pass_pid=
  uid=$(pass_uid) || fail "$how: the pass did not run as its user"
  ((uid != 0)) || fail "$how: the pass ran as root"
  ((status == expected)) || fail "$how: exit status $status, not $expected"
  check_after "$how"
done <<'CASES'
end|0
INT|130
TERM|143
HUP|129
KILL|137
group-KILL|137
KILL run|137
CASES

# What a killed pass of the earlier kind left: a user of the machine's own with passwordless sudo
# and a process, passage for it on the folder above the checkout, the checkout handed to it, a file
# of it in /tmp. (What it handed over of another user's, hard links included, nobody can tell apart
# any more: the fixture leaves that out.)
what="after a killed pass of the earlier kind"
sudoers_made=
[[ -d /etc/sudoers.d ]] || { mkdir /etc/sudoers.d && sudoers_made=1; }
useradd --no-create-home kelvarn-ci
uid=$(id -u kelvarn-ci) legacy_uid=$(id -u kelvarn-ci)
echo 'kelvarn-ci ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/kelvarn-ci
setpriv --reuid "$uid" --regid "$uid" --clear-groups sleep 300 &
setfacl -m "u:$uid:x" "$work"
find "$clone" -links 1 ! -path "$clone/foreign" -exec chown "$uid" {} +
setpriv --reuid "$uid" --regid "$uid" --clear-groups touch /tmp/kelvarn-ci-left
rm -f "$clone"/build/{pass-uid,pass-started,pass-report,wait,dev/by-pass}
(cd "$clone" && exec bash .ci/as_user) >"$work/out" 2>&1 </dev/null || fail "$what: the pass failed"
[[ -z $sudoers_made ]] || rmdir /etc/sudoers.d
grep -q "putting back what an earlier pass left" "$work/out" || fail "$what: it says nothing of it"
! id -u kelvarn-ci >/dev/null 2>&1 || fail "$what: the user is left"
[[ ! -e /tmp/kelvarn-ci-left ]] || fail "$what: its file in /tmp is left"
[[ -z $(pgrep -U "$legacy_uid") ]] || fail "$what: its process still runs"
uid=$(pass_uid)
check_after "$what"
echo ok
