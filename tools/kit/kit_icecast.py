"""The kit's Icecast2 server on 127.0.0.1, with generated passwords and configuration.

Icecast refuses to run as root: when the kit runs as root the server is started as the
unprivileged user "nobody" (the process is started with that user's ids directly, so the kit holds
the server's own process id). Its folder (configuration and logs) then belongs to "nobody" and is
closed to everyone else, because the configuration holds the passwords. That folder is
<state>/icecast when "nobody" can reach the state folder, otherwise a private temporary folder whose
path is kept in <state>/icecast.path and which is removed when the kit stops.

The source and admin passwords are random for each state folder and kept in <state>/secrets
(mode 0600); the kit uses them itself and never puts them on a command line.
"""

import base64
import os
import pwd
import secrets
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
from xml.sax.saxutils import escape

from kit_content import KitError, read_secret, write_secret

HOST = "127.0.0.1"
PRIVATE_FOLDER_POINTER = "icecast.path"
PRIVATE_FOLDER_PREFIX = "tvx-kit-icecast-"
CONFIG_TEMPLATE = """<icecast>
  <location>Tunavox local service kit</location>
  <admin>kit@localhost</admin>
  <limits>
    <clients>100</clients>
    <sources>{sources}</sources>
    <queue-size>524288</queue-size>
    <client-timeout>30</client-timeout>
    <header-timeout>15</header-timeout>
    <source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect>
    <burst-size>65535</burst-size>
  </limits>
  <authentication>
    <source-password>{source}</source-password>
    <relay-password>{relay}</relay-password>
    <admin-user>admin</admin-user>
    <admin-password>{admin}</admin-password>
  </authentication>
  <hostname>{host}</hostname>
  <listen-socket><port>{port}</port><bind-address>{host}</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths>
    <basedir>/usr/share/icecast2</basedir>
    <logdir>{logdir}</logdir>
    <webroot>/usr/share/icecast2/web</webroot>
    <adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging>
    <accesslog>access.log</accesslog>
    <errorlog>error.log</errorlog>
    <loglevel>2</loglevel>
  </logging>
  <security><chroot>0</chroot></security>
</icecast>
"""


def _secret(state, name):
    """The password `name` of this state folder, created on first use."""
    path = os.path.join(state, "secrets", name)
    value = read_secret(path)
    if not value:
        value = secrets.token_urlsafe(18)
        write_secret(path, value)
    return value


def remove_private_folder(state):
    """Removes the temporary folder made for Icecast when "nobody" could not reach `state`."""
    pointer = os.path.join(state, PRIVATE_FOLDER_POINTER)
    folder = read_secret(pointer)
    if folder and os.path.basename(folder).startswith(PRIVATE_FOLDER_PREFIX):
        shutil.rmtree(folder, ignore_errors=True)
    if os.path.exists(pointer):
        os.remove(pointer)


def basic_auth(user, password):
    token = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
    return "Basic " + token


class IcecastServer:
    def __init__(self, state, port, mount_count, marker_env):
        self.state = state
        self.port = port
        self.mount_count = mount_count
        self.env = marker_env
        self.source_password = _secret(state, "icecast-source")
        self.admin_password = _secret(state, "icecast-admin")
        self.relay_password = _secret(state, "icecast-relay")
        self.account = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
        self.folder = None
        self.process = None

    def start(self):
        # Icecast reports a busy port only in its log, and another server there would answer in
        # its stead: check first.
        try:
            socket.create_server((HOST, self.port)).close()
        except OSError as error:
            raise KitError("cannot use port %d for Icecast: %s" % (self.port, error)) from error
        self.folder = self._make_folder()
        config = os.path.join(self.folder, "icecast.xml")
        self._write_owned(config, CONFIG_TEMPLATE.format(
            sources=self.mount_count + 2, source=escape(self.source_password),
            relay=escape(self.relay_password), admin=escape(self.admin_password), host=HOST,
            port=self.port, logdir=escape(os.path.join(self.folder, "log"))))
        drop = {}
        if self.account:
            drop = dict(user=self.account.pw_uid, group=self.account.pw_gid, extra_groups=[])
        with open(os.path.join(self.state, "icecast.out"), "ab") as log:
            self.process = subprocess.Popen(["icecast2", "-c", config], stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log, env=self.env, cwd=self.folder,
                                            **drop)

    def wait_ready(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise KitError("Icecast ended at start (port %d busy?); see %s" % (
                    self.port, os.path.join(self.folder, "log", "error.log")))
            if self.status() is not None:
                return
            time.sleep(0.2)
        raise KitError("Icecast did not answer on port %d" % self.port)

    def status(self):
        """The body of /status-json.xsl, or None when the server does not answer."""
        try:
            url = "http://%s:%d/status-json.xsl" % (HOST, self.port)
            with urllib.request.urlopen(url, timeout=3) as answer:
                return answer.read()
        except (OSError, urllib.error.URLError):
            return None

    def set_title(self, mount, title):
        """Sets the title listeners of `mount` get in the stream's metadata."""
        query = urllib.parse.urlencode(
            {"mode": "updinfo", "mount": mount, "song": title, "charset": "UTF-8"})
        request = urllib.request.Request("http://%s:%d/admin/metadata?%s" % (
            HOST, self.port, query), headers={"Authorization": basic_auth("admin",
                                                                          self.admin_password)})
        try:
            with urllib.request.urlopen(request, timeout=5) as answer:
                return answer.status == 200
        except (OSError, urllib.error.URLError):
            return False

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        remove_private_folder(self.state)

    def _make_folder(self):
        folder = os.path.join(self.state, "icecast")
        if self.account and not self._account_reaches(self.state):
            folder = tempfile.mkdtemp(prefix=PRIVATE_FOLDER_PREFIX)
            write_secret(os.path.join(self.state, PRIVATE_FOLDER_POINTER), folder)
        os.makedirs(os.path.join(folder, "log"), exist_ok=True)
        for path in (folder, os.path.join(folder, "log")):
            os.chmod(path, 0o700)
            if self.account:
                os.chown(path, self.account.pw_uid, self.account.pw_gid)
        return folder

    def _account_reaches(self, folder):
        probe = subprocess.run(["test", "-x", folder], user=self.account.pw_uid,
                               group=self.account.pw_gid, extra_groups=[])
        return probe.returncode == 0

    def _write_owned(self, path, text):
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w") as file:
            file.write(text)
        if self.account:
            os.chown(path, self.account.pw_uid, self.account.pw_gid)
