"""Process bookkeeping of a kit: its lock, its process id, and finding what it started.

A running kit holds an exclusive lock on <state>/kit.lock for its whole life, so "is it running"
never depends on a process id that may have been reused. Every process the kit starts (the kit
itself when started in the background, Icecast, the encoder pipelines) carries the environment
value TVX_KIT_STATE=<absolute state folder>; `stop` uses it to end leftovers of a kit that was
killed, and only those.
"""

import fcntl
import os
import signal
import time

MARKER = "TVX_KIT_STATE"


def marker_env(state):
    env = dict(os.environ)
    env[MARKER] = os.path.abspath(state)
    return env


class KitLock:
    def __init__(self, state):
        self.path = os.path.join(state, "kit.lock")
        self.fd = None

    def try_acquire(self):
        """Takes the lock; False when a running kit holds it."""
        self.fd = os.open(self.path, os.O_RDWR | os.O_CREAT, 0o644)
        try:
            fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            self.release()
            return False

    def adopt(self, fd):
        """Keeps a lock taken by the process that started this one."""
        self.fd = fd

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def is_running(state):
    lock = KitLock(state)
    if lock.try_acquire():
        lock.release()
        return False
    return True


def wait_until_stopped(state, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not is_running(state):
            return True
        time.sleep(0.1)
    return False


def marked_processes(state):
    """Process ids of the live processes started by the kit of `state` (zombies excluded)."""
    wanted = ("%s=%s" % (MARKER, os.path.abspath(state))).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as file:
                if wanted in file.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue  # ended meanwhile, or not ours to read
    return found


def end_processes(pids, grace):
    """SIGTERM, then SIGKILL for whatever is still there after `grace` seconds."""
    for pid in pids:
        _signal(pid, signal.SIGTERM)
    deadline = time.monotonic() + grace
    while pids and time.monotonic() < deadline:
        pids = [pid for pid in pids if _alive(pid)]
        time.sleep(0.1)
    for pid in pids:
        _signal(pid, signal.SIGKILL)


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass


def read_pid(path):
    try:
        with open(path) as file:
            return int(file.read().strip())
    except (OSError, ValueError):
        return None
