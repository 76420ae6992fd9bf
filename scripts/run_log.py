"""The log of a run (build/run/run.log) as run_supervisor.py keeps it: what the supervisor writes there,
and the descriptor the commands it starts write to. A log that cannot be written (a full disk, a
read-only mount, a file size limit, an I/O error) is no reason to end a run: that is said once, and the
log's output goes nowhere from then on."""
import os


class RunLog:
    def __init__(self, path, say):
        """`say` takes the sentence that tells that the log has failed, and why."""
        self.path, self.say, self.failed = path, say, False
        try:
            self.fd = os.open(path, os.O_RDWR | os.O_APPEND | os.O_CREAT, 0o644)
        except OSError as error:
            self.fd = os.open(os.devnull, os.O_RDWR)
            self.fail(error.strerror)

    def fail(self, why):
        """Drops the log: the descriptor becomes /dev/null, for the commands started later too."""
        if self.failed:
            return
        self.failed = True
        null = os.open(os.devnull, os.O_RDWR)
        os.dup2(null, self.fd, inheritable=False)
        os.close(null)
        self.say(f"run: {self.path} can no longer be written ({why}); the rest of this run's output is dropped, "
                 'and the run goes on.')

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
