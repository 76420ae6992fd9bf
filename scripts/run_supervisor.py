#!/usr/bin/env python3
"""Starts, stops and waits for every process of scripts/run.sh, and outlives the script: however the
script ends, SIGKILL included, nothing it started runs on for long.

It is a child subreaper, so a process of the run whose parent ends becomes its child, not init's:
every process of the run stays below it, whatever session or process group it moves to, and the
processes below it are all the run has. Processes are known by the numbers /proc gives them, which
differ from this program's own when /proc belongs to an outer process namespace (a box made with
unshare --pid but no --mount-proc): the kernel tells which number there is this program's or a
child's, and where /proc does not show this program at all it refuses to start. A process is
signalled only through a descriptor of its /proc folder, which is that process whatever its number,
with its start time read through it, so a process that has ended is never mistaken for a later one
with its number. Nothing is ever frozen (a frozen process stays so when its freezer is
killed): a stop sends SIGTERM, and SIGCONT for one that someone else stopped, to every process found,
again as new ones show up, and SIGKILL after 10 seconds.

run.sh asks on standard input, a request a line, its fields apart by \\x1f, and gets one line of
answer on standard output:
  step <here|session> <plain|counter> <command...>  runs a step in this script's process group or a
      session of its own, its output into the log (with the build's step counter on the terminal);
      "status N" once it has ended
  helper <fd> <stderr file|-> <command...>  starts a helper in a session of its own; "ready <the
      first line it writes on fd>", or "failed" when it ends or stays silent for 10 seconds
  kelvarn <command...>  runs Kelvarn in this script's process group; "status N" once it has ended
  env <name=value...>  sets what the commands started later see; "ok"
  unwritable <why>  (no answer) run.sh could not write to the log: it is dropped from then on
  stop  (no answer) a signal came: what runs stops, Kelvarn with SIGTERM to it alone (it ends the
      rest), a step with every process it started; the answer under way, and any later one but to
      env and end, is "stopped" (Kelvarn's is its status)
  end  stops every process below this one and waits for them; "ended", and this program ends
The end of standard input (the script has gone) is a stop and an end, all over within 11 seconds;
so is SIGTERM or SIGHUP to this program, after which it answers nothing more, and so is a fault of
this program (an exception), before it ends. A log that cannot be written, run.log or a helper's, is
said once and dropped (see run_log.py).
It is started with SIGINT and SIGQUIT ignored and SIGHUP and SIGTERM blocked: until it has left run.sh's
process group, those are run.sh's, whenever they come.
usage: run_supervisor.py <log> <terminal fd> <run lock fd>  (the lock is held until it ends)
"""
import ctypes
import os
import re
import select
import signal
import sys
import time
import traceback

from run_log import RunLog

KILL_AFTER = 10  # seconds from a stop to SIGKILL for what is left
ORPHANED_KILL_AFTER = 8  # ... and at most this many after the script has gone
GIVE_UP_AFTER = 3  # seconds from SIGKILL to leaving what stays (another user's, such as sudo)
PR_SET_CHILD_SUBREAPER = 36


def stat(pid, proc_dir=None):
    """(parent, session, start time) of a process, None for one that has ended; read through
    `proc_dir`, a descriptor of its /proc folder, when given."""
    try:
        with open(f'/proc/{pid}/stat' if proc_dir is None else 'stat', 'rb',
                  opener=lambda path, flags: os.open(path, flags, dir_fd=proc_dir)) as f:
            data = f.read()
    except OSError:
        return None
    # The fields after the command's name, which may hold spaces and parentheses.
    fields = data[data.rindex(b')') + 2:].split()
    return None if fields[0] in (b'Z', b'X') else (int(fields[1]), int(fields[3]), int(fields[19]))


def processes():
    """pid -> stat() of every process."""
    return {int(name): found for name in os.listdir('/proc') if name.isdigit() and (found := stat(name))}


def proc_number(pid):
    """The number /proc gives the process this program knows as `pid` (its child or itself), as its
    pidfd shows it; None where /proc does not show it."""
    try:
        fd = os.pidfd_open(pid)
    except OSError:
        return None
    try:
        with open(f'/proc/self/fdinfo/{fd}') as f:
            for line in f:
                if line.startswith('Pid:'):
                    number = int(line.split()[1])
                    return number if number > 0 else None
    except OSError:
        pass
    finally:
        os.close(fd)
    return None


def send(proc, start, sig):
    """Signals the process /proc shows as `proc` only if it is still the one seen: a descriptor of
    its /proc folder is that process, and its start time is read through it."""
    try:
        fd = os.open(f'/proc/{proc}', os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return
    try:
        found = stat(proc, fd)
        if found and found[2] == start:
            signal.pidfd_send_signal(fd, sig)
    except OSError:
        pass  # ended meanwhile, or not ours to signal (sudo)
    finally:
        os.close(fd)


class Unit:
    """A process this program started: a step, a helper or Kelvarn."""
    def __init__(self, pid):
        self.pid, self.proc, self.status = pid, proc_number(pid), None  # waited for by pid, seen by proc
        found = self.proc and stat(self.proc)
        self.start = found and found[2]


class Supervisor:
    def __init__(self, log, terminal, run_lock, run_group):
        self.proc = proc_number(os.getpid())
        if self.proc is None:
            sys.exit('run: /proc here does not show the processes of this process namespace, so the run cannot '
                     'tell its own processes from others; start it where /proc is its own (unshare --mount-proc).')
        self.terminal = terminal
        for fd in (terminal, run_lock):
            os.set_inheritable(fd, False)
        self.counter_open = False
        self.log = RunLog(log, self.warn)
        self.run_group = run_group
        self.units = {}  # pid -> Unit
        self.helper_sessions = set()
        self.dropped = set()  # the helpers' logs that could not be written
        self.readers = {}  # fd -> what takes its data (b'' at its end)
        self.pending = b''
        self.requests = []
        self.stopping = False
        self.orphaned_at = None  # when run.sh went, or a signal came that is taken for that
        self.signalled = None
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            sys.exit(f'run_supervisor: cannot become a subreaper: {os.strerror(ctypes.get_errno())}')

    # --- input, output and children

    def pump(self, timeout=0.1):
        """Waits up to `timeout` for input or output, takes it, and reaps the children that ended."""
        fds = list(self.readers) + ([0] if self.orphaned_at is None else [])
        for fd in select.select(fds, [], [], timeout)[0]:
            if fd == 0:
                self.take_requests()
                continue
            data = os.read(fd, 65536)
            self.readers[fd](data)
            if not data:
                del self.readers[fd]
                os.close(fd)
        self.reap()

    def take_requests(self):
        data = os.read(0, 65536)
        if not data:
            self.orphaned_at = time.monotonic()
            return
        *lines, self.pending = (self.pending + data).split(b'\n')
        for line in lines:
            if line == b'stop':
                self.stopping = True
            elif line.startswith(b'unwritable\x1f'):
                self.log.fail(os.fsdecode(line.partition(b'\x1f')[2]))
            else:
                self.requests.append(os.fsdecode(line).split('\x1f'))

    def reap(self):
        while True:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return
            unit = self.units.pop(pid, None)
            if unit:
                code = os.waitstatus_to_exitcode(status)
                unit.status = code if code >= 0 else 128 - code

    def ended_by(self, signum, _frame):
        """SIGTERM or SIGHUP: as if run.sh had gone; what it asked is not answered."""
        if self.orphaned_at is None:
            self.orphaned_at, self.signalled = time.monotonic(), signal.Signals(signum).name

    def answer(self, text):
        if self.orphaned_at is not None:
            return
        try:
            os.write(1, text.encode() + b'\n')
        except BrokenPipeError:
            self.orphaned_at = self.orphaned_at or time.monotonic()

    def spawn(self, argv, session, out, err=None, extra=None):
        """Starts a command with /dev/null as input, `out` and `err` as output and `extra` as
        (fd, fd in this process); None when it cannot start (said in the log)."""
        actions = [(os.POSIX_SPAWN_OPEN, 0, '/dev/null', os.O_RDONLY, 0),
                   (os.POSIX_SPAWN_DUP2, out, 1), (os.POSIX_SPAWN_DUP2, self.log.fd if err is None else err, 2)]
        if extra:
            actions.append((os.POSIX_SPAWN_DUP2, extra[1], extra[0]))
        try:
            # SIGINT and SIGQUIT stay ignored, as for a command run.sh starts in the background; what
            # this program ignores for itself does not pass on.
            pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions,
                                  setsigdef=(signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTOU),
                                  **({'setsid': True} if session else {'setpgroup': self.run_group}))
        except OSError as e:
            self.log.line(f'run: cannot start {argv[0]}: {e.strerror}')
            return None
        unit = self.units[pid] = Unit(pid)
        return unit

    # --- stopping

    def kill_at(self, begun):
        at = begun + KILL_AFTER
        return at if self.orphaned_at is None else min(at, self.orphaned_at + ORPHANED_KILL_AFTER)

    def below(self):
        """Every process below this one: pid -> (start time, whether a helper's)."""
        table = processes()
        children = {}
        for pid, (parent, _, _) in table.items():
            children.setdefault(parent, []).append(pid)
        found = {}
        # A child of this program is a helper's when it is in a helper's session: a helper's leader, or
        # a process of a helper whose parent ended. The rest inherit it from their parent. A parent
        # starts before its child; one that did not took the number of the real one meanwhile.
        todo = [(pid, table[pid][1] in self.helper_sessions) for pid in children.get(self.proc, ())]
        while todo:
            pid, helper = todo.pop()
            start = table[pid][2]
            found[pid] = (start, helper)
            todo += [(child, helper) for child in children.get(pid, ()) if table[child][2] >= start]
        return found

    def stop(self, everything):
        """Ends every process below this one (but the helpers', unless everything) and waits until they
        have ended: SIGTERM and SIGCONT, SIGKILL after 10 seconds."""
        begun, told = time.monotonic(), set()
        while True:
            left = {pid: start for pid, (start, helper) in self.below().items() if everything or not helper}
            now, kill_at = time.monotonic(), self.kill_at(begun)
            if not left or now >= kill_at + GIVE_UP_AFTER:
                return
            for pid, start in left.items():
                if now >= kill_at:
                    send(pid, start, signal.SIGKILL)
                elif (pid, start) not in told:
                    told.add((pid, start))
                    send(pid, start, signal.SIGTERM)
                    send(pid, start, signal.SIGCONT)
            self.pump()

    def interrupted(self):
        return self.stopping or self.orphaned_at is not None

    # --- requests

    def step(self, where, show, *argv):
        out, reader = self.log.fd, None
        if show == 'counter':
            reader, out = os.pipe()
            self.readers[reader] = self.count_lines()
        unit = self.spawn(list(argv), where == 'session', out)
        if reader is not None:
            os.close(out)
        if unit is None:
            return 'status 127'
        answer = None
        while answer is None:
            if self.interrupted():
                self.stop(everything=False)
                answer = 'stopped'
            elif unit.status is not None and reader not in self.readers:
                answer = f'status {unit.status}'
            else:
                self.pump()
        # What the script says next comes after the last of the build's output (a stopped one may say a
        # few lines more).
        deadline = time.monotonic() + 1
        while reader in self.readers and time.monotonic() < deadline:
            self.pump()
        self.end_counter()
        return answer

    def count_lines(self):
        """Takes the build's output into the log a line at a time; on a terminal its step counter
        ("[12/300] Building ...") is one line that each step rewrites."""
        pending = b''
        show = os.isatty(self.terminal)

        def take(data):
            nonlocal pending
            *lines, pending = (pending + data).split(b'\n')
            if not data and pending:
                lines, pending = lines + [pending], b''
            for line in lines:
                self.log.write(line + b'\n')
                counted = show and re.match(rb'\[(\d+)/(\d+)\]', line)
                if counted:
                    self.to_terminal(b'\rrun:   step %s of %s' % counted.groups())
                    self.counter_open = True
        return take

    def to_terminal(self, data, fd=None):
        try:
            os.write(self.terminal if fd is None else fd, data)
        except OSError:
            pass  # a terminal that has gone

    def end_counter(self):
        """What is said next starts below the step counter."""
        if self.counter_open:
            self.to_terminal(b'\n')
            self.counter_open = False

    def warn(self, text):
        self.end_counter()
        self.to_terminal(text.encode() + b'\n', 2)

    def helper(self, ready_fd, err, *argv):
        ready_fd = int(ready_fd)
        err_log = None
        if err != '-':
            err_log = RunLog(err, (lambda _: None) if err in self.dropped else self.warn, 'the rest of the output meant for it',
                             truncate=True)
            if err_log.failed:
                self.dropped.add(err)
        reader, write_end = os.pipe()
        unit = self.spawn(list(argv), True, write_end if ready_fd == 1 else self.log.fd, err_log and err_log.fd,
                          None if ready_fd == 1 else (ready_fd, write_end))
        os.close(write_end)
        if err_log:
            os.close(err_log.fd)
        if unit is None:
            os.close(reader)
            return 'failed'
        self.helper_sessions.add(unit.proc)
        said = bytearray()
        self.readers[reader] = said.extend
        deadline = time.monotonic() + 10
        while b'\n' not in said and reader in self.readers:
            if self.interrupted():
                break
            if unit.status is not None or time.monotonic() >= deadline:
                send(unit.proc, unit.start, signal.SIGTERM)  # the rest of it stops at the end
                break
            self.pump()
        if reader in self.readers:
            del self.readers[reader]
            os.close(reader)
        if self.interrupted():
            return 'stopped'
        if b'\n' not in said:
            return 'failed'
        return 'ready ' + os.fsdecode(bytes(said).split(b'\n')[0])

    def kelvarn(self, *argv):
        unit = self.spawn(list(argv), False, self.log.fd)
        if unit is None:
            return 'status 127'
        begun = None
        while unit.status is None:
            if self.interrupted() and begun is None:
                # As its tray's "Quit" does: it ends its web view's processes itself.
                begun = time.monotonic()
                send(unit.proc, unit.start, signal.SIGTERM)
            elif begun is not None and time.monotonic() >= self.kill_at(begun):
                send(unit.proc, unit.start, signal.SIGKILL)
            self.pump()
        return f'status {unit.status}'

    def serve(self):
        while self.orphaned_at is None:
            if not self.requests:
                self.pump(1)
                continue
            kind, *args = self.requests.pop(0)
            if kind == 'end':
                self.stop(everything=True)
                if self.orphaned_at is None:
                    self.answer('ended')
                    return
                continue
            if kind == 'env':
                for setting in args:
                    name, _, value = setting.partition('=')
                    os.environ[name] = value
                self.answer('ok')
            elif self.stopping:
                self.answer('stopped')
            elif kind in ('step', 'helper', 'kelvarn'):
                self.answer(getattr(self, kind)(*args))
            else:
                self.answer(f'unknown request {kind}')
        self.wind_up()

    def wind_up(self, fault=None):
        """run.sh has gone, a signal came, or this program failed (`fault`, an exception): what runs
        stops as for a signal (a step or Kelvarn that ran has done so), then everything else."""
        if self.orphaned_at is None:
            self.orphaned_at = time.monotonic()
        self.stop(everything=False)
        self.stop(everything=True)
        if fault:
            self.log.write(''.join(traceback.format_exception(fault)).encode())
            self.log.line(f'run: the supervisor failed ({type(fault).__name__}: {fault}); all that the run started has '
                          'been stopped.')
        elif self.signalled:
            self.log.line(f'run: the supervisor received {self.signalled}; all that the run started has been stopped.')
        else:
            self.log.line('run: run.sh ended before it had stopped what it started; all of that has been stopped.')


def main():
    log, terminal, run_lock = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    # Terminal signals are for run.sh and Kelvarn; this program acts on run.sh's word, or its end. It
    # writes the step counter to the terminal from a process group of its own, which SIGTTOU would stop.
    for ignored in (signal.SIGINT, signal.SIGQUIT, signal.SIGTTOU):
        signal.signal(ignored, signal.SIG_IGN)
    # Started where run.sh runs: its process group is the one its steps and Kelvarn share with it, on
    # the terminal. This program leaves it, so that no signal meant for them reaches it; one that came
    # before, held back since the start, was meant for them too, and is dropped.
    run_group = os.getpgrp()
    os.setpgid(0, 0)
    endings = (signal.SIGTERM, signal.SIGHUP)
    for ending in set(endings) & signal.sigpending():
        signal.signal(ending, signal.SIG_IGN)
        signal.signal(ending, signal.SIG_DFL)
    supervisor = Supervisor(log, terminal, run_lock, run_group)
    # A plain kill, or the end of a login session that signals every process: nothing is left behind.
    # One ignored from the start (nohup) stays so, as it does for the rest of the run.
    for ending in endings:
        if signal.getsignal(ending) != signal.SIG_IGN:
            signal.signal(ending, supervisor.ended_by)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, endings)
    try:
        supervisor.serve()
    except BaseException as fault:  # the run must not outlive this program
        supervisor.wind_up(fault)
        sys.exit(1)


if __name__ == '__main__':
    main()
