"""The player's "Services" key (<config home>/Tunavox/Services.reg), read and filled in by the kit.

The file holds one value a line, `"name"="text"` with \\, \" and \n escaped, or
`"name"=dword:0000012c`; names match case-insensitively. Lines that cannot be parsed are kept as
they are. A write locks the folder (as the player's own store does), writes a temporary file,
flushes it and renames it over the old one, so the player never sees a torn file.
"""

import fcntl
import os
import re

KIT_HOST = "127.0.0.1"
# The values that point the player at a kit, with the web port that each one uses (primary or
# fallback server of the same pair).
KIT_VALUES = {
    "catalogue1": 0, "catalogue2": 1, "news1": 0, "news2": 1, "web1": 0, "web2": 1, "site": 0,
    "cover": 0, "directory": 0,
}
TEXT_LINE = re.compile(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"\r?$')
UNESCAPES = {"\\\\": "\\", '\\"': '"', "\\n": "\n"}


def config_home():
    home = os.environ.get("XDG_CONFIG_HOME")
    return home if home else os.path.join(os.path.expanduser("~"), ".config")


def _unescape(text):
    return re.sub(r"\\.", lambda m: UNESCAPES.get(m.group(0), m.group(0)), text)


def _escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def kit_address(port):
    return "http://%s:%d" % (KIT_HOST, port)


class ServicesKey:
    def __init__(self):
        self.folder = os.path.join(config_home(), "Tunavox")
        self.path = os.path.join(self.folder, "Services.reg")

    def _lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="surrogateescape") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def read_text(self, name):
        """The text value `name`, or None when it is absent or not a text."""
        for line in self._lines():
            match = TEXT_LINE.match(line)
            if match and _unescape(match.group(1)).lower() == name.lower():
                return _unescape(match.group(2))
        return None

    def has_value(self, name):
        prefix = '"%s"=' % _escape(name).lower()
        return any(line.lower().startswith(prefix) for line in self._lines())

    def add_missing(self, values):
        """Appends each of `values` (name -> text) that the key does not hold yet; returns the
        names written."""
        os.makedirs(self.folder, exist_ok=True)
        folder_fd = os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(folder_fd, fcntl.LOCK_EX)
            lines = self._lines()
            added = [name for name in values if not self.has_value(name)]
            if added:
                lines += ['"%s"="%s"' % (_escape(n), _escape(values[n])) for n in added]
                self._replace("".join(line + "\n" for line in lines))
            return added
        finally:
            os.close(folder_fd)

    def _replace(self, content):
        temp = self.path + ".tmp"
        fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w", encoding="utf-8", errors="surrogateescape") as file:
            file.write(content)
            file.flush()
            os.fsync(file.fileno())
        os.rename(temp, self.path)


def uses_kit(web_ports):
    """True when the player would talk to a kit on these ports: the key does not name another
    catalogue server (missing file, missing value, or the kit's own address)."""
    catalogue = ServicesKey().read_text("catalogue1")
    return catalogue is None or catalogue.rstrip("/") == kit_address(web_ports[0])


def configure(web_ports):
    """Points every maker's service the key leaves unset at the kit."""
    values = {name: kit_address(web_ports[index]) for name, index in KIT_VALUES.items()}
    return ServicesKey().add_missing(values)
