"""The kit's web server: the folder www/ over plain HTTP on 127.0.0.1, one listener per port.

GET and HEAD of files, with "Last-Modified" taken from the file's modification time (and
If-Modified-Since answered with 304). Nothing outside the folder is ever served: paths are
resolved, symbolic links included, and must stay inside it; folders are never listed.
"""

import functools
import http.server
import os
import threading

from kit_content import KitError

HOST = "127.0.0.1"


class KitRequestHandler(http.server.SimpleHTTPRequestHandler):
    server_version = "tvx-kit"
    sys_version = ""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".zip": "application/zip", ".xml": "application/xml"}

    def translate_path(self, path):
        return os.path.realpath(super().translate_path(path))

    def send_head(self):
        root = os.path.realpath(self.directory)
        target = self.translate_path(self.path)
        if target != root and not target.startswith(root + os.sep):
            self.send_error(404, "File not found")
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None


class WebServers:
    """One threading HTTP server per port, each on a thread of its own."""

    def __init__(self, folder, ports):
        handler = functools.partial(KitRequestHandler, directory=folder)
        self.servers = []
        self.threads = []
        for port in ports:
            try:
                self.servers.append(http.server.ThreadingHTTPServer((HOST, port), handler))
            except OSError as error:
                self.close()
                raise KitError("cannot serve on port %d: %s" % (port, error)) from error

    def start(self):
        for server in self.servers:
            thread = threading.Thread(target=server.serve_forever, daemon=True,
                                      name="web-%d" % server.server_port)
            thread.start()
            self.threads.append(thread)

    def close(self):
        if self.threads:
            for server in self.servers:
                server.shutdown()
        for server in self.servers:
            server.server_close()
