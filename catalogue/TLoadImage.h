#pragma once

#include "catalogue/LoaderView.h"

#include <QString>

class TController;

// The logo pass: once per catalogue load, a thread at the lowest priority fetches the logo of
// every catalogue row that has no cache file yet (PathLogo + the row's `image`), pausing 1 ms per
// row so that it never competes with the user interface or playback. A failed fetch leaves no
// file and no message (the next pass tries again); any other error ends the pass with
// "Load Item " + its message. The pass ends by setting logosLoaded, also after an error, and
// stops early once the user interface has ended (the program is closing). Each logo that arrives
// is announced to the list view (LoaderView::logosArrived, posted to the UI thread, one notice at
// a time, dropped when the view is gone), so the rows in view show it at once. The pass never
// waits for the UI thread: its error message is posted too.
//
// Requests: http and https only, no redirects, connect time-out 10 s, no byte for 15 s or 15 s in
// all end a request, answers above 2 MiB are refused. A cache file is written whole (beside its
// place and renamed), so a row never shows half a logo. A host that failed 3 connections in one
// pass (could not be reached, or closed, reset or let time out a connection without a byte of
// answer) is not asked again in that pass, so a dead logo host costs 3 time-outs, not one per
// station.
class TLoadImage {
public:
    static constexpr qint64 maxLogoBytes = 2LL * 1024 * 1024;
    static constexpr long connectTimeoutMs = 10'000;
    static constexpr long idleTimeoutMs = 15'000;
    static constexpr long totalTimeoutMs = 15'000;
    static constexpr int maxFailedConnections = 3;

    // Starts a pass over the rows of `controller` on its own thread, which frees itself at the
    // end, reporting to `view`. False when a pass already runs or no thread could be made.
    static bool start(const TController& controller, LoaderView::Link view);
    // True from start() until the pass has finished reading the rows.
    static bool running();
    // Asks a running pass to end (its request under way is aborted) and returns once it has.
    static void stop();

    // A logo name that stays inside its folder: not empty, without "/", "\" and ":", and neither
    // "." nor "..". Only such names have cache files.
    static bool isPlainFileName(const QString& name);

    // Fetches `curl` and stores the answer in `ffile` (replacing a file there). True on success;
    // false on any failure, when nothing is written. Never shows a message.
    static bool downLoadImage(const QString& curl, const QString& ffile);

    TLoadImage(const TController& controller, LoaderView::Link view);
    void Execute();  // the pass, on the calling thread

private:
    enum class Fetch { Stored, Failed, NoAnswer };
    // downLoadImage telling a host that gave no answer at all from other failures.
    static Fetch fetchLogo(const QString& curl, const QString& ffile);
    void announceNewLogo();

    const TController& controller_;
    const LoaderView::Link view_;
};
