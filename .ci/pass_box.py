"""The box of CI's ordinary-user pass: run as the first process of fresh PID and mount namespaces
(.ci/as_user starts it so), it gives the pass a user that exists only in here and a checkout that
user owns in here, runs the pass as that user, and ends with it; the kernel then ends every process
the pass left, and every file the pass wrote outside the checkout goes with the box's own tmpfs.

Nothing outside the box changes: the user is a line in copies of /etc/passwd, /etc/group and
/etc/shadow bound over the real ones; the checkout is seen through an idmapped mount, so the pass
sees the runner's files as its own and what it writes is stored as the runner's, and no inode
changes owner (a hard link into another repository included); a folder above the checkout that is
closed to other users is passed through in an overlay whose changes live in the box.

usage: pass_box.py <checkout> <user> <uid (its group's id too)> <command>...
"""
import ctypes
import os
import stat
import sys

libc = ctypes.CDLL(None, use_errno=True)
# The mount API's calls have the same numbers on every architecture.
SYS_OPEN_TREE, SYS_MOVE_MOUNT, SYS_MOUNT_SETATTR = 428, 429, 442
OPEN_TREE_CLONE, AT_EMPTY_PATH, MOVE_MOUNT_F_EMPTY_PATH = 0x1, 0x1000, 0x4
MOUNT_ATTR_IDMAP = 0x00100000
MS_BIND, MS_NOSUID, MS_NODEV = 0x1000, 0x2, 0x4
CLONE_NEWUSER = 0x10000000
PR_SET_NO_NEW_PRIVS = 38
# The folders every user may write to: each is a fresh tmpfs in the box.
SHARED_TEMP = ("/tmp", "/var/tmp", "/dev/shm")
BOX = "/tmp/.kelvarn-ci-box"


class MountAttr(ctypes.Structure):
    _fields_ = [("attr_set", ctypes.c_uint64), ("attr_clr", ctypes.c_uint64),
                ("propagation", ctypes.c_uint64), ("userns_fd", ctypes.c_uint64)]


def say(text):
    print(f".ci/as_user: {text}", file=sys.stderr, flush=True)


def check(result, what):
    if result < 0:
        err = ctypes.get_errno()
        raise OSError(err, f"{what}: {os.strerror(err)}")
    return result


def mount(source, target, fstype, flags=0, data=None):
    check(libc.mount(source.encode(), target.encode(), fstype.encode() if fstype else None,
                     ctypes.c_ulong(flags), data.encode() if data else None), f"mount {target}")


def in_child(body, what, failed=1):
    """Runs body in a child process, which ends with it: status 0, or `failed` on an exception, named
    after what it was for. It never returns into the box's own code. Gives the child's pid."""
    child = os.fork()
    if child:
        return child
    try:
        body()
    except BaseException as e:  # noqa: BLE001
        say(f"{what}: {e}")
        os._exit(failed)
    os._exit(0)


def runner_as(uid):
    """A user namespace in which the runner's ids stand for the pass user's: the idmapping of the
    checkout's mount. A child holds the namespace while its maps are written and its handle taken."""
    what = "cannot make the user namespace of the checkout's idmapping"
    ready_r, ready_w = os.pipe()
    done_r, done_w = os.pipe()

    def hold():
        os.close(ready_r)
        os.close(done_w)
        check(libc.unshare(CLONE_NEWUSER), "unshare")
        os.write(ready_w, b"1")
        os.read(done_r, 1)
    child = in_child(hold, what)
    os.close(ready_w)
    os.close(done_r)
    if os.read(ready_r, 1) != b"1":
        raise OSError(what)
    # The on-disk id of the runner (uid 0 for root) reads as the pass user's, and back.
    with open(f"/proc/{child}/uid_map", "w") as f:
        f.write(f"{os.geteuid()} {uid} 1\n")
    with open(f"/proc/{child}/gid_map", "w") as f:
        f.write(f"{os.getegid()} {uid} 1\n")
    fd = os.open(f"/proc/{child}/ns/user", os.O_RDONLY | os.O_CLOEXEC)
    os.close(done_w)
    os.waitpid(child, 0)
    return fd


def idmapped_clone(path, userns):
    """A detached copy of the mount at path, idmapped; attached later, once the temporary folders
    that could hide path are in place."""
    tree = check(libc.syscall(SYS_OPEN_TREE, -100, path.encode(), OPEN_TREE_CLONE | os.O_CLOEXEC),
                 f"open_tree {path}")
    attr = MountAttr(MOUNT_ATTR_IDMAP, 0, 0, userns)
    check(libc.syscall(SYS_MOUNT_SETATTR, tree, b"", AT_EMPTY_PATH, ctypes.byref(attr), ctypes.sizeof(attr)),
          f"an idmapped mount of {path} (does its file system take one?)")
    return tree


def closed_to(uid, dirs):
    """The folders of dirs that uid (with its group alone) cannot pass through, as the kernel decides."""
    what = "cannot tell which folders above the checkout the pass's user can pass through"
    r, w = os.pipe()

    def ask():
        os.close(r)
        os.setgroups([])
        os.setresgid(uid, uid, uid)
        os.setresuid(uid, uid, uid)
        os.write(w, "\0".join(d for d in dirs if not os.access(d, os.X_OK)).encode())
    child = in_child(ask, what)
    os.close(w)
    with os.fdopen(r, "rb") as f:
        answer = f.read().decode()
    _, status = os.waitpid(child, 0)
    if status:
        raise OSError(what)
    return answer.split("\0") if answer else []


def ancestors(path):
    parts = path.strip("/").split("/")[:-1]
    return ["/" + "/".join(parts[:i]) for i in range(1, len(parts) + 1)]


def pass_through(top, closed):
    """An overlay on top whose changes (the closed folders opened for passage) live in the box."""
    upper, work = f"{BOX}/overlay/upper", f"{BOX}/overlay/work"
    os.makedirs(upper)
    os.makedirs(work)
    mount("overlay", top, "overlay", 0, f"lowerdir={top},upperdir={upper},workdir={work}")
    for d in closed:
        os.chmod(d, stat.S_IMODE(os.stat(d).st_mode) | stat.S_IXOTH)


def with_user(path, user, line, mode):
    """A copy of an account file with user's entry in place of any of that name, bound over it."""
    with open(path) as f:
        kept = [entry for entry in f.read().splitlines() if entry.split(":", 1)[0] != user]
    copy = f"{BOX}/etc/{os.path.basename(path)}"
    with open(copy, "w") as f:
        f.write("\n".join(kept + [line]) + "\n")
    st = os.stat(path)
    os.chown(copy, st.st_uid, st.st_gid)
    os.chmod(copy, mode if mode is not None else stat.S_IMODE(st.st_mode))
    mount(copy, path, None, MS_BIND)


def run_as(user, uid, home, checkout, command):
    def login():
        os.initgroups(user, uid)
        os.setresgid(uid, uid, uid)
        os.setresuid(uid, uid, uid)
        # No set-user-ID program can give the pass back what it was left without.
        check(libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), "no_new_privs")
        env = {"HOME": home, "USER": user, "LOGNAME": user, "SHELL": "/bin/bash",
               "PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": os.environ.get("LANG", "C.UTF-8")}
        # The parallel levels CI sets, and nothing else of the runner's.
        for name in ("CMAKE_BUILD_PARALLEL_LEVEL", "CTEST_PARALLEL_LEVEL", "TERM"):
            if os.environ.get(name):
                env[name] = os.environ[name]
        os.chdir(checkout)
        os.execvpe("bash", ["bash", "-l", "-c", 'exec "$@"', "bash"] + command, env)
    return in_child(login, f"cannot start the pass as {user}", failed=127)


def wait_for(child):
    """Waits for the pass, reaping every orphan that comes to the box meanwhile."""
    while True:
        pid, status = os.waitpid(-1, 0)
        if pid == child:
            return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


def left_over(uid, home, checkout):
    procs = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid():
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    args = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
            if args:  # a zombie has none: it has ended
                procs.append(f"{entry} {args}")
    files = []
    # The box's own, the home, and a checkout that lies in a temporary folder are not left over.
    own = (BOX, os.path.dirname(home), checkout)
    for top in SHARED_TEMP:
        for root, dirs, names in os.walk(top):
            dirs[:] = [d for d in dirs if os.path.join(root, d) not in own]
            for name in dirs + names:
                full = os.path.join(root, name)
                if os.lstat(full).st_uid == uid:
                    files.append(full)
                    if name in dirs:
                        dirs.remove(name)
    return procs, files


def main():
    checkout, user, uid, command = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    if os.getpid() != 1:
        raise SystemExit("pass_box.py runs as the first process of a PID namespace of its own")
    tree = idmapped_clone(checkout, runner_as(uid))
    for top in SHARED_TEMP:
        if os.path.isdir(top):
            mount("tmpfs", top, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777")
    # As the system makes it at boot, for the X servers that the tests start.
    os.mkdir("/tmp/.X11-unix", mode=0o1777)
    os.chmod("/tmp/.X11-unix", 0o1777)
    os.makedirs(f"{BOX}/etc", mode=0o700)
    if not os.path.isdir(checkout):
        os.makedirs(checkout, mode=0o755)  # it lay in a temporary folder, now the box's own
    else:
        closed = closed_to(uid, ancestors(checkout))
        if closed:
            pass_through(closed[0], closed)
    check(libc.syscall(SYS_MOVE_MOUNT, tree, b"", -100, checkout.encode(), MOVE_MOUNT_F_EMPTY_PATH),
          f"move_mount {checkout}")
    os.close(tree)

    home = f"/tmp/home/{user}"
    os.makedirs("/tmp/home", mode=0o755)
    os.mkdir(home, mode=0o700)
    os.chown(home, uid, uid)
    with_user("/etc/passwd", user, f"{user}:x:{uid}:{uid}::{home}:/bin/bash", None)
    with_user("/etc/group", user, f"{user}:x:{uid}:", None)
    with_user("/etc/shadow", user, f"{user}:!:20000:0:99999:7:::", 0o640)

    status = wait_for(run_as(user, uid, home, checkout, command))
    # A finished pass that left something running or lying about names a fault of its tests; the box's
    # end removes it all.
    procs, files = left_over(uid, home, checkout)
    for proc in procs:
        say(f"left running by the pass: {proc}")
    if files:
        say("left by the pass, now removed:\n" + "\n".join(f"  {f}" for f in files))
    sys.stdout.flush()
    sys.exit(status)


if __name__ == "__main__":
    try:
        main()
    except OSError as e:
        say(f"cannot set up the pass: {e}")
        sys.exit(1)
