#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/GstHandles.h"

#include <QStringList>

#include <mutex>
#include <vector>

// The sound server's output devices ("Audio/Sink" of the device monitor) and the one chosen for
// later streams. Without a sound server the list is empty and the default output is used.
class OutputDevices {
public:
    QStringList names() const;
    // -1 or an index that does not exist: the default output. False for an index not listed.
    bool select(int index);
    int selected() const;

    // A new sink for the next stream: the chosen device's own sink, or the default output; when
    // no output accepts a connection, a silent sink that keeps the stream's pace, so titles,
    // recording and the spectrum still work.
    gsthandles::GstPtr<GstElement> createSink() const;
    bool canOpenOutput() const;

private:
    std::vector<gsthandles::GstPtr<GstDevice>> list() const;
    gsthandles::GstPtr<GstElement> createOutputSink() const;

    mutable std::mutex mutex_;
    gsthandles::GstPtr<GstDevice> chosen_;
    int index_ = -1;
};
