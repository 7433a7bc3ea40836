"""The community station directory, as the kit serves it: its API's JSON shapes, as static files.

The stations are the kit's own (the English list), each under a uuid made from its slug, with the
tags, country code, votes, clicks, codec and bitrate that the directory gives its stations, its
logo tile as "favicon" and its "-hi" mount as the resolved stream address:

  json/stations              the station list ("/json/stations?hidebroken=true": the query is
                             not part of the file name)
  json/servers               the one server, the kit itself
  json/url/<stationuuid>     the answer to a play's click call

The player reaches it with the Services value "directory" = the kit's primary web address.
"""

import json
import os
import uuid

from kit_content import slug_of, write_if_changed

COUNTRY_CODES = {"Russia": "RU", "Germany": "DE", "France": "FR", "Italy": "IT", "USA": "US",
                 "Japan": "JP", "Brazil": "BR", "Canada": "CA"}
KIT_NAMESPACE = uuid.UUID("6f1c2d4e-8a7b-4c3d-9e2f-1a2b3c4d5e6f")


def station_uuid(station):
    return str(uuid.uuid5(KIT_NAMESPACE, slug_of(station)))


class DirectoryBuilder:
    def __init__(self, www, catalogue_path, web_address):
        self.www = www
        self.web_address = web_address
        with open(catalogue_path, encoding="utf-8") as file:
            self.catalogue = json.load(file)

    def names_by_id(self, key):
        return {str(item["id"]): item["name"] for item in self.catalogue[key]}

    def station_object(self, station, index):
        genres = self.names_by_id("genres")
        subgenres = self.names_by_id("subgenres")
        countries = self.names_by_id("countries")
        tags = [genres[str(i)] for i in station.get("genres_ids", []) if str(i) in genres]
        tags += [subgenres[str(i)] for i in station.get("subgenres_ids", []) if str(i) in subgenres]
        country = countries.get(str(station["country_id"]), "")
        recommended = str(station.get("recomended")) == "1"
        return {
            "changeuuid": str(uuid.uuid5(KIT_NAMESPACE, "change-" + slug_of(station))),
            "stationuuid": station_uuid(station),
            "name": station["name"],
            "url": station["stream"] + "-hi",
            "url_resolved": station["stream"] + "-hi",
            "homepage": self.web_address + "/index.html",
            # The kit's own address: the lists name the default web port.
            "favicon": "%s/logos/%s.png" % (self.web_address, slug_of(station)),
            "tags": ",".join(tag.lower() for tag in tags),
            "country": country,
            "countrycode": COUNTRY_CODES.get(country, ""),
            "state": "",
            "language": "",
            "languagecodes": "",
            "votes": 500 if recommended else 10 + index,
            "lastchangetime": station.get("created", ""),
            "codec": "MP3",
            "bitrate": 192,
            "hls": 0,
            "lastcheckok": 1,
            "clickcount": 100 if recommended else index,
            "clicktrend": 0,
        }

    def build(self):
        folder = os.path.join(self.www, "json")
        os.makedirs(os.path.join(folder, "url"), exist_ok=True)
        stations = [self.station_object(s, i) for i, s in enumerate(self.catalogue["stations"])]
        write_if_changed(os.path.join(folder, "stations"),
                         json.dumps(stations, ensure_ascii=False, indent=1).encode("utf-8"))
        host = self.web_address.split("://", 1)[1]
        write_if_changed(os.path.join(folder, "servers"),
                         json.dumps([{"ip": host.split(":")[0], "name": host}]).encode("utf-8"))
        for station in stations:
            answer = {"ok": True, "message": "retrieved station url",
                      "stationuuid": station["stationuuid"], "name": station["name"],
                      "url": station["url_resolved"]}
            write_if_changed(os.path.join(folder, "url", station["stationuuid"]),
                             json.dumps(answer).encode("utf-8"))
