"""Invented "Artist - Song" titles for the fed stations, changed every 20 to 40 seconds.

A title is set on all three mounts of a station through Icecast's admin "updinfo" call. A mount
that (re)connects gets the station's current title at once, since Icecast forgets the title of a
source that goes away.
"""

import random
import threading

ARTIST_FIRST = ["Lena", "Marco", "The", "Anna", "Ivan", "Nora", "Elias", "Sofia", "Kai", "Vera",
                "Oskar", "Mila"]
ARTIST_SECOND = ["Northlight", "Harbour Lights", "Velvet Keys", "Quiet Owls", "Brass Foxes",
                 "Larsen", "Moreau", "Paper Kites Trio", "Volkova", "Sunday Pilots", "Lindqvist",
                 "Green Lanterns"]
SONG_FIRST = ["Silver", "Late", "Paper", "Golden", "Quiet", "Falling", "Little", "Northern",
              "Borrowed", "Electric", "Morning", "Wandering"]
SONG_SECOND = ["Rivers", "Train", "Summer", "Lanterns", "Rain", "Boulevard", "Heartbeat",
               "Horizon", "Letters", "Waltz", "Harbour", "Skyline"]


def invented_title(rng):
    return "%s %s - %s %s" % (rng.choice(ARTIST_FIRST), rng.choice(ARTIST_SECOND),
                              rng.choice(SONG_FIRST), rng.choice(SONG_SECOND))


class TitleRotation:
    """One thread for all stations: a tick per second, a new title per station when it is due."""

    def __init__(self, icecast, feeds, interval, seed=None):
        self.icecast = icecast
        self.feeds = feeds
        self.interval = interval  # (shortest, longest) seconds between titles
        self.rng = random.Random(seed)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run, name="titles", daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping.set()
        self.thread.join(timeout=10)

    def _run(self):
        """Runs on the titles thread."""
        elapsed = 0
        titles = {feed.slug: invented_title(self.rng) for feed in self.feeds}
        due = {feed.slug: self._next_change(0) for feed in self.feeds}
        told = {source.mount: 0 for feed in self.feeds for source in feed.sources}
        while not self.stopping.is_set():
            for feed in self.feeds:
                if elapsed >= due[feed.slug]:
                    titles[feed.slug] = invented_title(self.rng)
                    due[feed.slug] = self._next_change(elapsed)
                    told.update({source.mount: 0 for source in feed.sources})
                for source in feed.sources:
                    connections = source.connections
                    if connections and told[source.mount] != connections:
                        if self.icecast.set_title(source.mount, titles[feed.slug]):
                            told[source.mount] = connections
            self.stopping.wait(1)
            elapsed += 1

    def _next_change(self, now):
        shortest, longest = self.interval
        return now + self.rng.randint(shortest, longest)
