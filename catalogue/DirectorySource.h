#pragma once

#include <atomic>

#include "catalogue/StationRecords.h"
#include "platform/HttpClient.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// The community station directory as a station source. Its API asks clients to:
//  - find its servers: the DNS service record "_api._tcp.radio-browser.info" names them (tried in
//    the order RFC 2782 gives: by priority, shuffled by weight within one); when that look-up
//    fails or names none, the discovery host ("directoryall" service, the directory's own all.api
//    host by default) lists them at "/json/servers", tried in a shuffled order. Either way the
//    next one is tried on failure, with the discovery host's scheme. The Services value
//    "directory" (a base address such as "http://127.0.0.1:8473") replaces the discovery with
//    that one server;
//  - name the program in the user agent ("Tunavox/<version>");
//  - ask for the station list with broken stations hidden, compressed;
//  - report each play with "/json/url/<stationuuid>" (click(), in the background).
// The list is kept in the cache folder ("directory.json"), replaced atomically once a new one has
// been parsed, and fetched again when it is older than a day or on a refresh; when no server
// answers, the kept list is used and the load says that it is the stored one.
// fetch() runs on the loader thread and shows nothing.
class DirectorySource {
public:
    static constexpr auto refreshAfter = std::chrono::hours(24);
    static constexpr long connectTimeoutMs = 10'000;
    static constexpr long idleTimeoutMs = 30'000;
    static constexpr long totalTimeoutMs = 120'000;
    static constexpr const char* stationsPath = "/json/stations?hidebroken=true";

    // What a request needs of the settings, read on the thread that owns them (RConfig's).
    struct Settings {
        QString override;   // the "directory" service
        QString discovery;  // the "directoryall" service
        QString serviceRecord = QStringLiteral("_api._tcp.radio-browser.info");
        // For tests: the DNS server (an IP address on loopback) asked for the service record
        // instead of the system's resolvers. Never set by the program.
        QString nameserver;
        platform::HttpProxy proxy;
        static Settings current();
    };

    struct Fetch {
        std::unique_ptr<StationRecords> records;
        bool stored = false;       // the list kept from an earlier load
        bool serversDown = false;  // no server gave a list
        bool tooLarge = false;     // the list was refused for its size
        QString connectFailure;    // why the servers failed, for the user
    };

    // The records of the directory, names of countries in `language`. `refresh`: the list is
    // fetched even when the kept one is younger than a day. Never throws.
    static Fetch fetch(const Settings& settings, const QString& language, bool refresh);
    // The kept list alone, without asking any server. Never throws.
    static Fetch stored(const QString& language);

    static QString listPath();  // the kept list
    // The base addresses to try, in order (the override alone, or the discovered ones). Throws
    // platform::HttpError, naming both failures, when neither way of discovery gives a server.
    // A set `abort` flag ends the discovery.
    static QStringList servers(const Settings& settings, const std::atomic<bool>* abort = nullptr);

    // Tells the directory that the station `uuid` is played, on a thread of its own; returns at
    // once. Does nothing for an empty or malformed uuid. Called on the thread that owns the
    // settings.
    static void click(const QString& uuid);
    // At program end: clicks under way end their requests (within about a second) and are waited
    // for; no click starts after this.
    static void stopClicks();
    // The click request itself, on the calling thread; false when no server took it. A set
    // `abort` flag ends the request.
    static bool sendClick(const Settings& settings, const QString& uuid,
                          const std::atomic<bool>* abort = nullptr);
};
