/*
 * Sets the source's block size and puts a buffer probe on its output pad; the probe times the
 * reads and slows the source by sleeping on its thread. setActive(false) ends that sleep early
 * through the condition variable.
 */
#include "playback/ReadPacer.h"

#include "playback/GstHandles.h"

#include <gst/base/gstbasesrc.h>

void ReadPacer::attach(GstElement* source) {
    if (!GST_IS_BASE_SRC(source)) {
        return;
    }
    gst_base_src_set_blocksize(GST_BASE_SRC(source), kBlockBytes);
    gsthandles::GstPtr<GstPad> pad(gst_element_get_static_pad(source, "src"));
    if (pad) {
        // The probe owns the clock and deletes it when it is removed.
        auto* clock = new SourceClock{this, std::chrono::steady_clock::now()};
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &ReadPacer::onBuffer, clock,
                          [](gpointer data) { delete static_cast<SourceClock*>(data); });
    }
}

void ReadPacer::setActive(bool active) {
    {
        std::lock_guard lock(mutex_);
        active_ = active;
    }
    changed_.notify_all();
}

// Runs on the source's streaming thread, after a read and before its data goes on.
GstPadProbeReturn ReadPacer::onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer clock) {
    gsthandles::GstPtr<GstElement> source(gst_pad_get_parent_element(pad));
    if (source) {
        auto* c = static_cast<SourceClock*>(clock);
        c->pacer->pauseAfter(GST_PAD_PROBE_INFO_BUFFER(info), source.get(), *c);
    }
    return GST_PAD_PROBE_OK;
}

void ReadPacer::pauseAfter(GstBuffer* buffer, GstElement* source, SourceClock& clock) {
    const auto readEnded = std::chrono::steady_clock::now();
    const bool caughtUp = !clock.firstPiece && readEnded - clock.readStarted >= kCaughtUp;
    clock.firstPiece = false;
    const bool filled =
        gst_buffer_get_size(buffer) >= gst_base_src_get_blocksize(GST_BASE_SRC(source));
    // A full block suggests more data waiting, so no pause follows it even after a slow read.
    if (caughtUp && !filled) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPause, [this] { return !active_; });
    }
    // Taken after the pause; otherwise its 250 ms would count as read time, and a next read that
    // came back at once would pass the 10 ms test.
    clock.readStarted = std::chrono::steady_clock::now();
}
