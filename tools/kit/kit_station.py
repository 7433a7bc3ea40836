"""One fed station: its generated music encoded at three bit rates and sent to three mounts.

One gst-launch-1.0 pipeline per station reads the station's PCM loop from its standard input,
paces it to the clock and tees it into three MP3 encoders ("-hi", "-med", "-low"), each writing
to a pipe of its own. For each pipe the kit keeps a source connection to Icecast (the password
stays inside the kit, never on a command line). A lost connection is retried every few seconds
while the encoder output keeps being drained, so the three mounts never hold each other up; a
pipeline that ends is started again.
"""

import os
import socket
import subprocess
import threading
import time

from kit_icecast import HOST, basic_auth
from kit_music import RATE

QUALITIES = (("-hi", 192), ("-med", 128), ("-low", 64))
RETRY_SECONDS = 3
CHUNK = 4096


def _header_text(text):
    """Header values are Latin-1 on the wire; anything else becomes '?'."""
    return text.strip().encode("latin-1", "replace").decode("latin-1").replace("\r\n", " ")


def encoder_command(output_fds):
    """The pipeline, writing the encoded qualities to `output_fds` in QUALITIES order."""
    branches = []
    for (_, bitrate), fd in zip(QUALITIES, output_fds):
        branches += ["t.", "!", "queue", "!", "lamemp3enc", "target=bitrate", "cbr=true",
                     "bitrate=%d" % bitrate, "!", "fdsink", "fd=%d" % fd, "sync=true"]
    return ["gst-launch-1.0", "-q", "fdsrc", "fd=0", "!", "rawaudioparse", "format=pcm",
            "pcm-format=s16le", "sample-rate=%d" % RATE, "num-channels=1", "!",
            "audioconvert", "!", "audioresample", "!", "audio/x-raw,rate=44100,channels=2", "!",
            "tee", "name=t"] + branches


class MountSource:
    """Copies one encoder pipe to one Icecast mount."""

    def __init__(self, icecast, mount, bitrate, station, stopping):
        self.icecast = icecast
        self.mount = mount
        self.bitrate = bitrate
        self.station = station
        self.stopping = stopping
        self.connections = 0  # counts successful connections; read by the title thread
        self.sock = None

    def pump(self, pipe_fd):
        """Runs on the mount's own thread until the pipe ends."""
        retry_at = 0.0
        with os.fdopen(pipe_fd, "rb", buffering=0) as pipe:
            while data := pipe.read(CHUNK):
                due = time.monotonic() >= retry_at
                if self.sock is None and due and not self.stopping.is_set():
                    self.sock = self._connect()
                    retry_at = time.monotonic() + RETRY_SECONDS
                if self.sock is not None:
                    self._send(data)
        self._close()

    def _send(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            self._close()

    def _close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None

    def _connect(self):
        name = _header_text(self.station["name"])
        request = (
            "SOURCE %s HTTP/1.0\r\n"
            "Authorization: %s\r\n"
            "User-Agent: tvx-kit\r\n"
            "Content-Type: audio/mpeg\r\n"
            "Ice-Name: %s\r\n"
            "Ice-Description: %s\r\n"
            "Ice-Public: 0\r\n"
            "Ice-Bitrate: %d\r\n"
            "Ice-Audio-Info: bitrate=%d\r\n\r\n" % (
                self.mount, basic_auth("source", self.icecast.source_password), name,
                _header_text(self.station.get("descr", "")), self.bitrate, self.bitrate))
        try:
            sock = socket.create_connection((HOST, self.icecast.port), timeout=5)
            sock.sendall(request.encode("latin-1"))
            answer = _read_head(sock)
        except OSError:
            return None
        if not answer.startswith(b"HTTP/1.0 200") and not answer.startswith(b"HTTP/1.1 200"):
            sock.close()
            return None
        self.connections += 1
        return sock


def _read_head(sock):
    head = b""
    while b"\r\n\r\n" not in head and len(head) < 8192:
        part = sock.recv(1024)
        if not part:
            break
        head += part
    return head


class StationFeed:
    """Keeps one station's pipeline and its three mounts running until stop()."""

    def __init__(self, station, slug, pcm_loop, icecast, marker_env, log_path):
        self.slug = slug
        self.pcm = pcm_loop
        self.env = marker_env
        self.log_path = log_path
        self.stopping = threading.Event()
        self.sources = [MountSource(icecast, "/%s%s" % (slug, suffix), bitrate, station,
                                    self.stopping) for suffix, bitrate in QUALITIES]
        self.process = None
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._supervise, name="feed-" + slug, daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping.set()
        with self.lock:
            if self.process and self.process.poll() is None:
                self.process.terminate()
        self.thread.join(timeout=10)

    def _supervise(self):
        """Runs on the station's thread: starts the pipeline again whenever it ends."""
        while not self.stopping.is_set():
            self._run_pipeline_once()
            self.stopping.wait(RETRY_SECONDS)

    def _run_pipeline_once(self):
        pipes = [os.pipe() for _ in QUALITIES]
        with self.lock:
            if self.stopping.is_set():
                for read_end, write_end in pipes:
                    os.close(read_end)
                    os.close(write_end)
                return
            write_ends = [w for _, w in pipes]
            with open(self.log_path, "ab") as log:
                self.process = subprocess.Popen(
                    encoder_command(write_ends), stdin=subprocess.PIPE, stdout=log, stderr=log,
                    env=self.env, pass_fds=write_ends)
        for _, write_end in pipes:
            os.close(write_end)
        pumps = [threading.Thread(target=source.pump, args=(read_end,), daemon=True,
                                  name="mount" + source.mount)
                 for source, (read_end, _) in zip(self.sources, pipes)]
        for pump in pumps:
            pump.start()
        self._write_loop()
        self.process.wait()
        for pump in pumps:
            pump.join()

    def _write_loop(self):
        """Plays the loop into the pipeline until it ends or the kit stops."""
        try:
            while not self.stopping.is_set():
                self.process.stdin.write(self.pcm)
        except (BrokenPipeError, ValueError, OSError):
            pass
        finally:
            try:
                self.process.stdin.close()
            except OSError:
                pass
