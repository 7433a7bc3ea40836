"""What the kit serves for the player's online services, beside the catalogue.

  covers/<n>.png                                  album pictures for the cover search
  list/message/tunavox_win/notifications.xml      two announcements (JSON despite the name)
  news/<id>.png                                   their 460 x 128 banner pictures
  player/player_win/update/update.xml             the update description
  player/player_win/update/TUNAVOX.exe            a harmless demo installer (a shell script)
  player/player_win/update/TUNAVOX.exe.sig        its detached Ed25519 signature

The cover search itself is answered by the web server (cover_search_answer): the store's JSON
shape, with three albums for a term made of the kit's invented artist names and no results for
any other term. The installer is signed with a key the kit generates once and keeps in
secrets/; the matching public key is the "signkey" setting of the Services key.
"""

import base64
import hashlib
import html
import json
import os
import subprocess
import urllib.parse

from kit_content import KitError, write_if_changed
from kit_titles import ARTIST_FIRST, ARTIST_SECOND

SEARCH_PATH = "/WebObjects/MZStoreServices.woa/wa/wsSearch"
NEWS_PATH = "list/message/tunavox_win/notifications.xml"
UPDATE_PATH = "player/player_win/update/update.xml"
INSTALLER_PATH = "player/player_win/update/TUNAVOX.exe"
# The version the player itself carries: publishing it means "no update".
PLAYER_VERSION = "5.0.2"
NEWER_VERSION = "5.0.3"
COVER_COUNT = 12
ALBUMS_PER_ARTIST = 3
COVER_COLOURS = ["#e4572e", "#17bebb", "#ffc914", "#2e282a", "#76b041", "#7e52a0", "#d7263d",
                 "#1b998b", "#f46036", "#2e294e", "#c5d86d", "#0b3954"]
ALBUM_WORDS = ["Nights", "Echoes", "Postcards", "Tides", "Lanterns", "Atlas"]
ANNOUNCEMENTS = [
    {"id": 1, "date": "2026-12-01",
     "zag": "Welcome to Tunavox", "zag_ru": "Добро пожаловать в Tunavox",
     "txt": "Browse thousands of stations, keep favourites and record what you hear.",
     "txt_ru": "Тысячи станций, избранное и запись того, что вы слышите.",
     "colours": ("#1f3b73", "#ff1300")},
    {"id": 2, "date": "2026-12-10",
     "zag": "New: the equalizer", "zag_ru": "Новое: эквалайзер",
     "txt": "Ten bands and presets shape the sound of every station.",
     "txt_ru": "Десять полос и готовые настройки для любой станции.",
     "colours": ("#3d1f73", "#17bebb")},
]
INSTALLER_PAYLOAD_BYTES = 2_400_000  # so the window shows a size and the bar some progress


def artist_terms():
    """Search term (up to and including the second blank) -> artist, for every invented artist."""
    terms = {}
    for first in ARTIST_FIRST:
        for second in ARTIST_SECOND:
            artist = "%s %s" % (first, second)
            words = artist.split(" ")
            terms[" ".join(words[:2]) + " "] = artist
    return terms


ARTIST_TERMS = artist_terms()


def cover_search_answer(query, base_url):
    """The store's JSON answer to a search request's query string."""
    term = urllib.parse.parse_qs(query, keep_blank_values=True).get("term", [""])[0]
    artist = ARTIST_TERMS.get(term)
    results = []
    if artist:
        first = int(hashlib.md5(artist.encode()).hexdigest(), 16) % COVER_COUNT
        for n in range(ALBUMS_PER_ARTIST):
            results.append({
                "wrapperType": "collection", "collectionType": "Album",
                "artistName": artist,
                "collectionName": "%s %s" % (artist.split(" ")[-1], ALBUM_WORDS[(first + n) % 6]),
                "artworkUrl100": "%s/covers/%d.png" % (base_url, (first + n) % COVER_COUNT),
            })
    return json.dumps({"resultCount": len(results), "results": results}).encode("utf-8")


def run_convert(arguments, what):
    try:
        result = subprocess.run(["convert", *arguments], capture_output=True, text=True)
    except OSError as error:
        raise KitError("cannot run ImageMagick's convert: %s" % error) from error
    if result.returncode != 0:
        raise KitError("drawing %s failed: %s" % (what, result.stderr.strip()))


def run_openssl(arguments, what):
    try:
        result = subprocess.run(["openssl", *arguments], capture_output=True)
    except OSError as error:
        raise KitError("cannot run openssl: %s" % error) from error
    if result.returncode != 0:
        raise KitError("%s failed: %s" % (what, result.stderr.decode(errors="replace").strip()))
    return result.stdout


class OnlineContent:
    def __init__(self, state_dir, base_url, newer_version):
        self.state = state_dir
        self.www = os.path.join(state_dir, "www")
        self.base_url = base_url
        self.version = NEWER_VERSION if newer_version else PLAYER_VERSION

    def build(self):
        self.draw_covers()
        self.publish_news()
        self.publish_update()

    def draw_covers(self):
        """Album pictures: a colour field with rings and a number, drawn once in one run."""
        folder = os.path.join(self.www, "covers")
        os.makedirs(folder, exist_ok=True)
        missing = [n for n in range(COVER_COUNT)
                   if not os.path.exists(os.path.join(folder, "%d.png" % n))]
        if not missing:
            return
        command = []
        for n in missing:
            path = os.path.join(folder, "%d.png" % n)
            colour = COVER_COLOURS[n % len(COVER_COLOURS)]
            command += ["(", "-size", "200x200", "xc:" + colour,
                        "-fill", "none", "-stroke", "#ffffff60", "-strokewidth", "6",
                        "-draw", "circle 100,100 100,30", "-draw", "circle 100,100 100,60",
                        "-stroke", "none", "-fill", "white", "-font", "DejaVu-Sans-Bold",
                        "-pointsize", "36", "-gravity", "southeast", "-annotate", "+12+8",
                        str(n + 1), "-write", "png24:" + path + ".tmp", "+delete", ")"]
        run_convert(command + ["-size", "1x1", "xc:none", "null:"], "the album pictures")
        for n in missing:
            path = os.path.join(folder, "%d.png" % n)
            os.chmod(path + ".tmp", 0o644)
            os.replace(path + ".tmp", path)

    def publish_news(self):
        folder = os.path.join(self.www, "news")
        os.makedirs(folder, exist_ok=True)
        items = []
        for announcement in ANNOUNCEMENTS:
            picture = os.path.join(folder, "%d.png" % announcement["id"])
            if not os.path.exists(picture):
                self.draw_banner(picture, announcement["colours"])
            item = {k: v for k, v in announcement.items() if k != "colours"}
            item["logo"] = "%s/news/%d.png" % (self.base_url, announcement["id"])
            item["url"] = "%s/index.html" % self.base_url
            items.append(item)
        document = json.dumps(items, ensure_ascii=False, indent=1) + "\n"
        write_if_changed(os.path.join(self.www, NEWS_PATH), document.encode("utf-8"))

    @staticmethod
    def draw_banner(path, colours):
        """A 460 x 128 gradient with soft circles; the player writes the texts over its bottom."""
        start, end = colours
        run_convert(["-size", "460x128", "gradient:%s-%s" % (start, end), "-rotate", "-90",
                     "-resize", "460x128!", "-fill", "#ffffff22", "-draw", "circle 380,30 380,110",
                     "-draw", "circle 60,20 60,70", "-font", "DejaVu-Sans-Bold",
                     "-pointsize", "30", "-fill", "white", "-gravity", "northwest",
                     "-annotate", "+16+12", "Tunavox", "png24:" + path + ".tmp"], "a news banner")
        os.chmod(path + ".tmp", 0o644)
        os.replace(path + ".tmp", path)

    def publish_update(self):
        if self.version == PLAYER_VERSION:
            notes_en = "You are using the latest version of Tunavox %s." % self.version
            notes_ru = "Вы пользуетесь последней версией Tunavox %s." % self.version
        else:
            notes_en = ("Tunavox %s (a demo of the local kit): faster start-up, cover art for "
                        "more titles, and a signed installer." % self.version)
            notes_ru = ("Tunavox %s (демонстрация локального набора): быстрее запуск, больше "
                        "обложек и подписанный установщик." % self.version)
        update = ('<?xml version="1.0" encoding="UTF-8"?>\n<update>\n'
                  "  <version>TUNAVOX_%s</version>\n  <ru>%s</ru>\n  <en>%s</en>\n</update>\n" % (
                      html.escape(self.version), html.escape(notes_ru), html.escape(notes_en)))
        write_if_changed(os.path.join(self.www, UPDATE_PATH), update.encode("utf-8"))
        path = os.path.join(self.www, INSTALLER_PATH)
        write_if_changed(path, self.installer())
        # Ed25519 signatures are deterministic: an unchanged file and key leave the file alone.
        write_if_changed(path + ".sig", self.sign(path))

    def installer(self):
        """A shell script that only notes that it ran; a fixed payload after its exit gives it
        the size of a real installer."""
        log = os.path.join(self.state, "installer.log")
        script = ("#!/bin/sh\n# Tunavox demo installer from the local service kit: it installs "
                  "nothing.\necho \"$(date '+%%F %%T') the demo installer of Tunavox %s ran\" "
                  ">> '%s'\nexit 0\n" % (self.version, log.replace("'", "'\\''")))
        payload = bytearray()
        block = hashlib.sha256(b"tunavox demo installer").digest()
        while len(payload) < INSTALLER_PAYLOAD_BYTES:
            block = hashlib.sha256(block).digest()
            payload += base64.b64encode(block * 48) + b"\n"
        return script.encode("utf-8") + b"# payload\n" + bytes(payload[:INSTALLER_PAYLOAD_BYTES])

    def key_path(self):
        return os.path.join(self.state, "secrets", "sign-ed25519.pem")

    def sign(self, path):
        key = self.key_path()
        if not os.path.exists(key):
            os.makedirs(os.path.dirname(key), mode=0o700, exist_ok=True)
            run_openssl(["genpkey", "-algorithm", "ed25519", "-out", key], "making the signing key")
            os.chmod(key, 0o600)
        return run_openssl(["pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", path],
                           "signing the installer")

    def public_key(self):
        """The signing key's public half as Base64 of its 32 raw bytes (the "signkey" text)."""
        der = run_openssl(["pkey", "-in", self.key_path(), "-pubout", "-outform", "DER"],
                          "reading the public key")
        return base64.b64encode(der[-32:]).decode("ascii")
