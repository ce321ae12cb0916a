# The program run on a pseudo-terminal as a shell runs a job: in a process
# group of its own, in the foreground of the terminal, its parent in the
# same session (so that a stop signal stops it, which it would not in an
# orphaned group). The test plays the user on the terminal's other side.
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

ALTERNATE_ON = b"\x1b[?1049h"
ALTERNATE_OFF = b"\x1b[?1049l"
CURSOR_HIDDEN = b"\x1b[?25l"
CURSOR_SHOWN = b"\x1b[?25h"


failures = []


def fail(text):
    """Counts a failure, with its French reason."""
    print("ÉCHEC : " + text, file=sys.stderr)
    failures.append(text)


def run_cases(program, cases, verdict):
    """Runs each case as case(program, folder) on a copy of the program in
    a folder of its own (its tables and its report are kept beside it,
    away from the build's), then ends with the verdict: exit code 1 after
    a failure, otherwise `verdict` said."""
    folder = tempfile.mkdtemp(prefix="quillor-pty-")
    shutil.copy(program, folder)
    copy = os.path.join(folder, os.path.basename(program))
    try:
        for case in cases:
            case(copy, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        sys.exit(1)
    print(verdict)


class Session:
    def __init__(self, program, cwd, env=None, args=()):
        status_read, status_write = os.pipe()
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.close(status_read)
            self._shell(program, cwd, env or {}, args, status_write)
        os.close(status_write)
        self.status_pipe = status_read
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = b""
        self.seen = 0
        self.job = int(self._read_line())
        self.status = None

    # The session leader on the terminal's side: starts the job, then waits
    # for its end through its stops, and hands its wait status on.
    @staticmethod
    def _shell(program, cwd, env, args, status_write):
        try:
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                os.tcsetpgrp(0, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.chdir(cwd)
                full = dict(os.environ, TERM="xterm-256color")
                full.update(env)
                os.execve(program, [program, *args], full)
            os.write(status_write, b"%d\n" % job)
            while True:
                _, status = os.waitpid(job, os.WUNTRACED)
                if not os.WIFSTOPPED(status):
                    break
            os.write(status_write, b"%d\n" % status)
        finally:
            os._exit(0)

    def _read_line(self):
        line = b""
        while not line.endswith(b"\n"):
            part = os.read(self.status_pipe, 1)
            if not part:
                break
            line += part
        return line.decode() or "-1"

    def _read_some(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def wait_for(self, text, seconds=10):
        """Reads until the output holds `text` (bytes) after what an earlier
        wait found; false when time runs out."""
        end = time.time() + seconds
        while self.output.find(text, self.seen) < 0:
            if not self._read_some(0.05) and time.time() > end:
                return False
        self.seen = self.output.find(text, self.seen) + len(text)
        return True

    def mark(self):
        """Later waits look only at what comes after now."""
        while self._read_some(0.05):
            pass
        self.seen = len(self.output)
        return self.seen

    def send(self, data):
        os.write(self.master, data)

    def signal(self, sig):
        try:
            os.kill(self.job, sig)
            return True
        except ProcessLookupError:
            return False

    def state(self):
        """The job's state letter in /proc (R, S, T...), '' once it has ended."""
        try:
            with open("/proc/%d/stat" % self.job) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return ""

    def wait_state(self, letter, seconds=5):
        end = time.time() + seconds
        while self.state() != letter:
            if time.time() > end:
                return False
            self._read_some(0.02)
        return True

    def finish(self, seconds=10):
        """The job's wait status once it has ended (killed after `seconds`)."""
        end = time.time() + seconds
        while True:
            ready, _, _ = select.select([self.status_pipe], [], [], 0.02)
            if ready:
                break
            self._read_some(0.02)
            if time.time() > end:
                self.signal(signal.SIGKILL)
                end = time.time() + 5
        self.status = int(self._read_line())
        while self._read_some(0.05):
            pass
        os.waitpid(self.pid, 0)
        return self.status

    def modes(self):
        return termios.tcgetattr(self.master)

    def close(self):
        if self.status is None:
            self.signal(signal.SIGKILL)
            self.finish()
        os.close(self.master)
        os.close(self.status_pipe)


def closing_words(session, code, what):
    """Waits for the program's end and checks it: exit code `code`, the
    terminal given back whole (`what` names the case in the failures).
    Gives what the program wrote once it had left its screen."""
    status = session.finish()
    if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == code):
        fail("%s : fin %#x au lieu du code %d" % (what, status, code))
    wrong = given_back(session)
    if wrong:
        fail("%s : terminal rendu abîmé (%s)" % (what, ", ".join(wrong)))
    return session.output[session.output.rfind(ALTERNATE_OFF):]


def given_back(session):
    """What is wrong with the terminal as the program left it ([] when it
    was given back whole: modes, normal screen, cursor)."""
    iflag, oflag, _, lflag = session.modes()[:4]
    wrong = []
    for name, flags, bit in (("icrnl", iflag, termios.ICRNL), ("ixon", iflag, termios.IXON),
                             ("onlcr", oflag, termios.ONLCR), ("icanon", lflag, termios.ICANON),
                             ("echo", lflag, termios.ECHO)):
        if not flags & bit:
            wrong.append("-" + name)
    out = session.output
    if out.rfind(ALTERNATE_OFF) < out.rfind(ALTERNATE_ON):
        wrong.append("alternate screen still on")
    if out.rfind(CURSOR_SHOWN) < out.rfind(CURSOR_HIDDEN):
        wrong.append("cursor still hidden")
    return wrong
