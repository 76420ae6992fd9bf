"""The log of a run (build/run/run.log) as run_supervisor.py keeps it: what the supervisor writes there,
and the descriptor the commands it starts write to; a helper's log (the account server's) is kept the
same way. A log that cannot be written (a full disk, a read-only mount, a file size limit, an I/O error,
or something other than a regular file in its place, such as a named pipe, which would hold the run up)
is no reason to end a run: that is said once, and the log's output goes nowhere from then on. A log is
the user's alone: mode 0600, never another user's file, never reached through a link."""
import os
import stat


class RunLog:
    def __init__(self, path, say, dropped="the rest of this run's output", truncate=False):
        """`say` takes the sentence that tells that the log has failed, and why; `dropped` names what
        goes nowhere then. With `truncate`, the log starts empty."""
        self.path, self.say, self.dropped, self.failed = path, say, dropped, False
        why = None
        try:
            # Something other than a regular file is refused before it is opened: an open of a socket
            # fails, and one of a named pipe would wait for a reader.
            if not stat.S_ISREG(os.lstat(path).st_mode):
                why = 'not a regular file'
        except FileNotFoundError:
            pass
        except OSError as error:
            why = error.strerror
        if why is None:
            try:
                fd = os.open(path, os.O_RDWR | os.O_APPEND | os.O_CREAT | os.O_NONBLOCK | os.O_NOFOLLOW, 0o600)
            except OSError as error:
                why = error.strerror
            else:
                why = self.take(fd, truncate)
        if why:
            self.fd = os.open(os.devnull, os.O_RDWR)
            self.fail(why)

    def take(self, fd, truncate):
        """Keeps `fd` as the log when it is a regular file of this user's, its mode made 0600; otherwise
        closes it and says why not."""
        try:
            found = os.fstat(fd)
            why = None
            if not stat.S_ISREG(found.st_mode):
                why = 'not a regular file'
            elif found.st_uid != os.geteuid():
                why = 'it belongs to another user'
            if why:
                os.close(fd)
                return why
            if stat.S_IMODE(found.st_mode) != 0o600:
                os.fchmod(fd, 0o600)
            os.set_blocking(fd, True)
            if truncate:
                os.ftruncate(fd, 0)
        except OSError as error:
            os.close(fd)
            return error.strerror
        self.fd = fd
        return None

    def fail(self, why):
        """Drops the log: the descriptor becomes /dev/null, for the commands started later too."""
        if self.failed:
            return
        self.failed = True
        null = os.open(os.devnull, os.O_RDWR)
        os.dup2(null, self.fd, inheritable=False)
        os.close(null)
        self.say(f"run: {self.path} can no longer be written ({why}); {self.dropped} is dropped, and the run goes on.")

    def write(self, data):
        try:
            while data and not self.failed:
                data = data[os.write(self.fd, data):]
        except OSError as error:
            self.fail(error.strerror)

    def line(self, text):
        """A line of its own, even when what came before did not end its line."""
        try:
            size = os.fstat(self.fd).st_size
            newline = b'\n' if size and os.pread(self.fd, 1, size - 1) != b'\n' else b''
        except OSError as error:
            self.fail(error.strerror)
            return
        self.write(newline + text.encode() + b'\n')
