"""The static files the kit's web server serves (the maker's side of the services).

  list/list_ru/list_ru.zip, list/list_en/list_en.zip   catalogue archives (tvx-publish)
  logos/<slug>.png                                     one drawn tile per station
  index.html                                           the maker's site

(The online services' files come from kit_online.)

Every file is rewritten only when its content changes, so that its modification time (the
"Last-Modified" the player compares) stays put across restarts of the kit.
"""

import hashlib
import html
import json
import os
import re
import subprocess

DEFAULT_ZIPPASS = "46028170634062"
ARCHIVES = ("list/list_ru/list_ru.zip", "list/list_en/list_en.zip")
TILE_COLOURS = ["#d8573b", "#3b7dd8", "#2f9e6e", "#8e4fc9", "#d89a2b", "#c93f7a", "#2a8fa3",
                "#5d6bd6", "#7a9a2f", "#b5652a"]


class KitError(Exception):
    pass


def write_if_changed(path, data, mode=0o644):
    """Writes `data` (bytes) to `path` unless the file already holds exactly that."""
    try:
        with open(path, "rb") as file:
            if file.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "wb") as file:
        file.write(data)
    os.chmod(temp, mode)
    os.replace(temp, path)
    return True


def write_secret(path, text):
    """A file only its owner can read."""
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as file:
        file.write(text + "\n")


def read_secret(path):
    try:
        with open(path) as file:
            return file.readline().strip()
    except FileNotFoundError:
        return None


def slug_of(station):
    return station["stream"].rstrip("/").rsplit("/", 1)[-1]


def initials(name):
    words = re.findall(r"[A-Za-z0-9]+", name)
    letters = "".join(word[0] for word in words[:2]).upper()
    return letters or "?"


def program_version(source_dir):
    """The version in project(... VERSION x.y.z) of the top-level CMakeLists.txt."""
    try:
        with open(os.path.join(source_dir, "CMakeLists.txt")) as file:
            match = re.search(r"project\s*\(\s*\w+\s+VERSION\s+([0-9][0-9.]*)", file.read())
    except FileNotFoundError:
        match = None
    if not match:
        raise KitError("cannot read the program version; pass --version")
    return match.group(1)


# The Icecast address the sample lists are written for.
SAMPLE_ICECAST = "http://127.0.0.1:8472/"


class Catalogue:
    """The sample station lists and the stations the kit feeds.

    The lists name the kit's default Icecast port; a kit on another port publishes copies whose
    stream addresses name its own, so its catalogue stations play."""

    def __init__(self, catalogue_dir, state_dir, icecast_port):
        self.lists = {lang: os.path.join(catalogue_dir, "list_%s.json" % lang)
                      for lang in ("ru", "en")}
        icecast = "http://127.0.0.1:%d/" % icecast_port
        if icecast != SAMPLE_ICECAST:
            self.lists = {lang: self.copy_for(path, state_dir, icecast)
                          for lang, path in self.lists.items()}
        with open(self.lists["en"], encoding="utf-8") as file:
            self.stations = json.load(file)["stations"]

    @staticmethod
    def copy_for(path, state_dir, icecast):
        with open(path, encoding="utf-8") as file:
            text = file.read()
        copy = os.path.join(state_dir, os.path.basename(path))
        write_if_changed(copy, text.replace('"' + SAMPLE_ICECAST, '"' + icecast).encode("utf-8"))
        return copy

    def fingerprint(self):
        digest = hashlib.sha256()
        for path in self.lists.values():
            with open(path, "rb") as file:
                digest.update(file.read())
        return digest.hexdigest()

    def fed_stations(self, count):
        """The first `count` stations, recommended ones first, otherwise in list order."""
        recommended = [s for s in self.stations if str(s.get("recomended")) == "1"]
        others = [s for s in self.stations if str(s.get("recomended")) != "1"]
        return (recommended + others)[:max(0, count)]


class SiteBuilder:
    def __init__(self, state_dir, catalogue, version, publisher, zippass):
        self.state = state_dir
        self.www = os.path.join(state_dir, "www")
        self.catalogue = catalogue
        self.version = version
        self.publisher = publisher
        self.zippass = zippass

    def build(self):
        os.makedirs(self.www, exist_ok=True)
        os.chmod(self.www, 0o755)
        self.publish_catalogue()
        self.draw_logos()
        write_if_changed(os.path.join(self.www, "index.html"), self.index_page().encode("utf-8"))

    def publish_catalogue(self):
        """Runs tvx-publish unless the archives already hold these lists with this password."""
        stamp_path = os.path.join(self.state, "published.sha256")
        password_path = os.path.join(self.state, "secrets", "zippass")
        stamp = self.catalogue.fingerprint()
        current = (read_secret(stamp_path) == stamp and read_secret(password_path) == self.zippass
                   and all(os.path.exists(os.path.join(self.www, a)) for a in ARCHIVES))
        if current:
            return
        write_secret(password_path, self.zippass)
        command = [self.publisher, "--password-file", password_path, "--out", self.www,
                   "--ru", self.catalogue.lists["ru"], "--en", self.catalogue.lists["en"]]
        try:
            result = subprocess.run(command, capture_output=True, text=True)
        except OSError as error:
            raise KitError("cannot run %s: %s" % (self.publisher, error)) from error
        if result.returncode != 0:
            raise KitError("tvx-publish failed: %s" % result.stderr.strip())
        for archive in ARCHIVES:
            os.chmod(os.path.join(self.www, archive), 0o644)
        write_secret(stamp_path, stamp)

    def draw_logos(self):
        """Draws the missing logos, all in one ImageMagick run (one run per logo is slow)."""
        folder = os.path.join(self.www, "logos")
        os.makedirs(folder, exist_ok=True)
        targets = {os.path.join(folder, slug_of(s) + ".png"): s for s in self.catalogue.stations}
        missing = {path: s for path, s in targets.items() if not os.path.exists(path)}
        if not missing:
            return
        command = ["convert"]
        for path, station in missing.items():
            command += ["("] + self.logo_drawing(station) + ["-write", "png32:" + path + ".tmp",
                                                            "+delete", ")"]
        command += ["-size", "1x1", "xc:none", "null:"]
        try:
            result = subprocess.run(command, capture_output=True, text=True)
        except OSError as error:
            raise KitError("cannot run ImageMagick's convert: %s" % error) from error
        if result.returncode != 0:
            raise KitError("drawing the logos failed: %s" % result.stderr.strip())
        for path in missing:
            os.chmod(path + ".tmp", 0o644)
            os.replace(path + ".tmp", path)

    @staticmethod
    def logo_drawing(station):
        """A rounded colour tile with a lighter top and the station's initials."""
        slug = slug_of(station)
        colour = TILE_COLOURS[int(hashlib.md5(slug.encode()).hexdigest(), 16) % len(TILE_COLOURS)]
        return ["-size", "128x128", "xc:none",
                "-fill", colour, "-draw", "roundrectangle 4,4 123,123 24,24",
                "-fill", "#ffffff30", "-draw", "roundrectangle 4,4 123,60 24,24",
                "-font", "DejaVu-Sans-Bold", "-pointsize", "50", "-fill", "white",
                "-gravity", "center", "-annotate", "+0+2", initials(station["name"]), "-depth", "8"]

    def index_page(self):
        rows = "\n".join("    <li>%s</li>" % html.escape(s["name"].strip())
                         for s in self.catalogue.stations)
        return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                "<title>Tunavox local service kit</title></head>\n<body>\n"
                "  <h1>Tunavox %s: local service kit</h1>\n"
                "  <p>Sample catalogue served on this machine.</p>\n  <ul>\n%s\n  </ul>\n"
                "</body></html>\n" % (html.escape(self.version), rows))
