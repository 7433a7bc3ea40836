#pragma once

#include "catalogue/CatalogueDocument.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"

#include <QString>

#include <memory>
#include <vector>

// The catalogue controller: the current catalogue document and every row built from it, the
// favourites copies and the own stations. It owns all rows; list models only point at them.
//
// Downloading the catalogue (downloadChannelJSON):
//  - HEAD of the language's archive on the primary server ("catalogue1" service), then the
//    fallback ("catalogue2"); the path is "/list/list_ru/list_ru.zip" for the language "ru" and
//    "/list/list_en/list_en.zip" for every other one. A host setting without a scheme is taken as
//    plain HTTP ("127.0.0.1:8080" or "catalogue.example").
//  - The archive is downloaded (GET, primary first again) when no local copy exists
//    (Pathapp + "l" + language + ".zip") or when the server's "Last-Modified" differs from the
//    stored "updatenew" text. It replaces the local copy atomically, so a failed or interrupted
//    download never leaves a torn archive behind.
//  - When the local copy is up to date, that copy is unpacked and parsed instead.
//  - Requests: no redirects, connect time-out 10 s, no byte for 30 s ends a request, answers
//    above 64 MiB are refused, any answer other than 2xx is a failure.
//  - Both servers failing clears serverOnline and shows "connect_faill" followed by the error.
//
// The rows are built by CatalogueBuilder on the loader thread while the controls are locked.
class TController {
public:
    static constexpr qint64 maxArchiveBytes = 64LL * 1024 * 1024;
    static constexpr long connectTimeoutMs = 10'000;
    static constexpr long idleTimeoutMs = 30'000;

    TController();
    ~TController();
    TController(const TController&) = delete;
    TController& operator=(const TController&) = delete;

    // The catalogue document of the active language, or nullptr. Runs on the loader thread, shows
    // its own connection messages and never throws.
    std::unique_ptr<CatalogueDocument> downloadChannelJSON();

    // The archive path and server path for a language id.
    static QString archivePathFor(const QString& Pathapp, const QString& Activlang);
    static QString serverPathFor(const QString& Activlang);

    std::unique_ptr<CatalogueDocument> jsonChannel;
    std::vector<std::unique_ptr<TMainFilter>> itemsGenre;
    std::vector<std::unique_ptr<TMainFilter>> itemsSubGenre;
    std::vector<std::unique_ptr<TMainFilter>> itemsCountrie;
    std::vector<std::unique_ptr<Tchannel>> itemsChannel;
    std::vector<std::unique_ptr<Tchannel>> itemsFavChannel;
    std::vector<std::unique_ptr<TMychannel>> itemsMychannel;
};
