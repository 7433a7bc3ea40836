"""The kit's web server: the folder www/ over plain HTTP on 127.0.0.1, one listener per port.

GET and HEAD of files, with "Last-Modified" taken from the file's modification time (and
If-Modified-Since answered with 304). Nothing outside the folder is ever served: paths are
resolved, symbolic links included, and must stay inside it; folders are never listed. The one
answer that is made, not read from a file, is the cover search's. The community directory's
answers (under /json/) are files too, sent as JSON.
"""

import functools
import http.server
import os
import threading

from kit_content import KitError
from kit_online import SEARCH_PATH, cover_search_answer

HOST = "127.0.0.1"


class KitRequestHandler(http.server.SimpleHTTPRequestHandler):
    server_version = "tvx-kit"
    sys_version = ""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".zip": "application/zip", ".xml": "application/xml"}

    def do_GET(self):
        if not self.answer_search(send_body=True):
            super().do_GET()

    def do_HEAD(self):
        if not self.answer_search(send_body=False):
            super().do_HEAD()

    def answer_search(self, send_body):
        path, _, query = self.path.partition("?")
        if path != SEARCH_PATH:
            return False
        host, port = self.server.server_address[:2]
        body = cover_search_answer(query, "http://%s:%d" % (host, port))
        self.send_response(200)
        self.send_header("Content-Type", "text/javascript; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)
        return True

    def guess_type(self, path):
        # The directory's answers (kit_directory) are files without a name extension.
        if self.path.startswith("/json/"):
            return "application/json"
        return super().guess_type(path)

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
