#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/ReadPacer.h"

#include <QByteArray>

#include <gst/gst.h>

#include <mutex>

// The settings of a stream's network source (user agent, proxy, time-out, no retries, read
// pacing), applied to each source element when a stream opens it. The settings may change from
// any thread; a source takes the values of the moment it is set up.
class SourceSetup {
public:
    void setProxy(const QByteArray& proxyText);  // "[login:password@][host:port]"
    void setUserAgent(const QByteArray& agent);
    // A file of certificate authorities that HTTPS servers are checked against instead of the
    // system's; empty (the default) means the system's. Checks are never switched off.
    void setCertificateAuthorities(const QByteArray& caFile);
    // On while the stream plays; see ReadPacer.
    void setPacing(bool on);

    // Connects to playbin3's "source-setup"; this object must outlive the pipeline.
    void connect(GstElement* playbin);
    // Applies the settings to one network source; this object must outlive it.
    void configure(GstElement* source);

private:
    // Runs on the thread that starts the source (opening or streaming thread).
    static void onSourceSetup(GstElement*, GstElement* source, gpointer self);
    static void applyAuthorities(GstElement* source, const QByteArray& caFile);
    static void applyProxy(GstElement* source, const QByteArray& proxyText);

    std::mutex mutex_;
    QByteArray proxy_;
    QByteArray agent_ = "tunavox";
    QByteArray caFile_;
    ReadPacer pacer_;
};
