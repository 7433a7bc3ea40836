#include "playback/PipelineEvents.h"

#include "playback/DetectionBuffer.h"
#include "playback/IcyMetadataGuard.h"
#include "playback/IcyTitle.h"

#include <gst/base/gstbasesink.h>

#include <algorithm>
#include <optional>

using namespace gsthandles;
using StreamHandle = AudioLibrary::StreamHandle;

namespace {

// What the type finder may find at a station address that is no sound: a playlist, a web page, a
// text. Such a stream fails at once instead of waiting out the time-out for audio.
bool isNotSound(const GstCaps* caps) {
    if (caps == nullptr || gst_caps_get_size(caps) == 0) {
        return false;
    }
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    return g_str_has_prefix(name, "text/") || g_str_equal(name, "application/xml") ||
           g_str_equal(name, "application/xspf+xml") || g_str_equal(name, "audio/x-scpls");
}

int errorNumber(const GError* error) {
    if (error->domain == GST_LIBRARY_ERROR) {
        return EngineError::LibraryBase + error->code;
    }
    if (error->domain == GST_RESOURCE_ERROR) {
        return EngineError::ResourceBase + error->code;
    }
    if (error->domain == GST_STREAM_ERROR) {
        return EngineError::StreamBase + error->code;
    }
    return error->code;
}

}  // namespace

PipelineEvents::PipelineEvents(CurrentStream& current) : current_(current) {}

void PipelineEvents::attach(GstElement* pipeline, StreamState& s, GMainContext* context) {
    g_signal_connect_data(pipeline, "element-setup", G_CALLBACK(&PipelineEvents::onElementSetup),
                          new StreamTag{this, s.handle}, &StreamTag::closureDestroy,
                          GConnectFlags(0));
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline));
    s.busWatch.reset(gst_bus_create_watch(bus.get()));
    g_source_set_callback(s.busWatch.get(), G_SOURCE_FUNC(&PipelineEvents::onBusMessage),
                          new StreamTag{this, s.handle}, &StreamTag::destroy);
    g_source_attach(s.busWatch.get(), context);
}

// Runs on the bus thread.
gboolean PipelineEvents::onBusMessage(GstBus*, GstMessage* message, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->events->handleBusMessage(t->handle, message);
    return TRUE;
}

// Runs on whichever thread adds the element to the pipeline.
void PipelineEvents::onElementSetup(GstElement*, GstElement* element, gpointer tag) {
    if (PlayerChoice::needsPlaybin(element)) {
        auto* t = static_cast<StreamTag*>(tag);
        t->events->handleNeedsPlaybin(t->handle);
    }
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "typefind")) {
        g_signal_connect_data(element, "have-type", G_CALLBACK(&PipelineEvents::onTypeFound),
                              new StreamTag(*static_cast<StreamTag*>(tag)),
                              &StreamTag::closureDestroy, GConnectFlags(0));
    }
    if (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "icydemux")) {
        auto* t = static_cast<StreamTag*>(tag);
        t->events->handleIcyDemux(t->handle, 0);
        GstPtr<GstPad> sink(gst_element_get_static_pad(element, "sink"));
        DetectionBuffer::attach(sink.get(), DetectionBuffer::icyDemuxerBytes);
        IcyMetadataGuard::attach(sink.get());
        g_signal_connect_data(element, "pad-added", G_CALLBACK(&PipelineEvents::onDemuxPadAdded),
                              new StreamTag(*t), &StreamTag::closureDestroy, GConnectFlags(0));
    }
}

// Runs on the streaming thread of a type finder, once it knows what the data is.
void PipelineEvents::onTypeFound(GstElement*, guint, GstCaps* caps, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->events->handleNotSound(t->handle, caps);
}

void PipelineEvents::handleNotSound(StreamHandle h, const GstCaps* caps) {
    if (!isNotSound(caps)) {
        return;
    }
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s == nullptr || s->created || s->failed) {
            return;
        }
        s->failed = true;
        s->errorCode = EngineError::NotSound;
        s->errorMessage = QStringLiteral("not an audio stream");
    }
    current_.changed.notify_all();
}

// Runs on the streaming thread of the ICY demuxer, once its input caps (with the metadata
// interval) are known and before it sends anything.
void PipelineEvents::onDemuxPadAdded(GstElement* demux, GstPad* pad, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    gint interval = 0;
    GstPtr<GstPad> sink(gst_element_get_static_pad(demux, "sink"));
    if (sink) {
        if (GstCaps* caps = gst_pad_get_current_caps(sink.get())) {
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "metadata-interval", &interval);
            gst_caps_unref(caps);
        }
    }
    t->events->handleIcyDemux(t->handle, interval);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &PipelineEvents::onDemuxEvent,
                      new StreamTag(*t), &StreamTag::destroy);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PipelineEvents::onDemuxBuffer,
                      new StreamTag(*t), &StreamTag::destroy);
}

// Runs on the streaming thread of the ICY demuxer: note the title and return.
GstPadProbeReturn PipelineEvents::onDemuxEvent(GstPad*, GstPadProbeInfo* info, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->events->handleEarlyTitle(t->handle, GST_PAD_PROBE_INFO_EVENT(info));
    return GST_PAD_PROBE_OK;
}

// Runs on the streaming thread of the ICY demuxer: counts the audio until the first metadata
// block has been read, then goes away.
GstPadProbeReturn PipelineEvents::onDemuxBuffer(GstPad*, GstPadProbeInfo* info, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    const gsize bytes = gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
    return t->events->handleDemuxedBytes(t->handle, bytes) ? GST_PAD_PROBE_REMOVE
                                                           : GST_PAD_PROBE_OK;
}

void PipelineEvents::handleBusMessage(StreamHandle h, GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            handleError(h, message);
            break;
        case GST_MESSAGE_EOS:
            handleEnd(h);
            break;
        case GST_MESSAGE_BUFFERING: {
            int percent = 0;
            gst_message_parse_buffering(message, &percent);
            handleBuffering(h, percent);
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            handleCreated(h);
            break;
        case GST_MESSAGE_TAG:
            // The sink posts a stream's tags when the audio they belong to plays.
            if (GST_IS_BASE_SINK(GST_MESSAGE_SRC(message))) {
                handleSinkTitle(h, message);
            }
            break;
        default:
            break;
    }
}

void PipelineEvents::handleError(StreamHandle h, GstMessage* message) {
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    ErrorPtr error(raw);
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s != nullptr && !s->created) {
            s->failed = true;
            s->errorCode = errorNumber(error.get());
            s->errorMessage = QString::fromUtf8(error->message);
        }
    }
    current_.changed.notify_all();
    handleEnd(h);  // after the stream was created, an error ends it like the server closing
}

void PipelineEvents::handleEnd(StreamHandle h) {
    AudioLibrary::EndCallback callback;
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s == nullptr) {
            return;
        }
        s->ended = true;
        if (s->created && s->onEnd && !s->endReported) {
            s->endReported = true;
            callback = s->onEnd;
        }
    }
    current_.changed.notify_all();
    if (callback) {
        callback();
    }
}

// A stream that runs dry while playing pauses until its buffer is full again; the first start is
// the engine's decision (it plays above 75 %), so this only applies once the buffer was full.
// While it waits, the engine hears each percentage, and 100 when the sound goes on.
void PipelineEvents::handleBuffering(StreamHandle h, int percent) {
    AudioLibrary::WaitCallback told;
    {
        std::lock_guard stateLock(current_.stateMutex);
        std::optional<GstState> next;
        GstElement* pipeline = nullptr;
        {
            std::lock_guard lock(current_.mutex);
            StreamState* s = current_.find(h);
            if (s == nullptr) {
                return;
            }
            const bool moved = s->percent != percent;
            s->percent = percent;
            s->created = true;
            if (s->wantPlaying && percent >= 100) {
                s->rebufferArmed = true;
                if (s->rebuffering) {
                    s->rebuffering = false;
                    next = GST_STATE_PLAYING;
                }
            } else if (s->wantPlaying && s->rebufferArmed && !s->rebuffering) {
                s->rebuffering = true;
                next = GST_STATE_PAUSED;
            }
            if (next || (s->rebuffering && moved)) {
                told = s->onWait;
            }
            pipeline = s->pipeline.get();
        }
        current_.changed.notify_all();
        if (next) {
            gst_element_set_state(pipeline, *next);
        }
    }
    if (told) {
        told(std::min(percent, 100));
    }
}

void PipelineEvents::handleCreated(StreamHandle h) {
    {
        std::lock_guard lock(current_.mutex);
        if (StreamState* s = current_.find(h)) {
            s->created = true;
            s->prerolled = true;
        }
    }
    current_.changed.notify_all();
}

void PipelineEvents::handleNeedsPlaybin(StreamHandle h) {
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s == nullptr || s->player != PlayerChoice::Player::Playbin3) {
            return;
        }
        s->needsPlaybin = true;
    }
    current_.changed.notify_all();
}

void PipelineEvents::handleSinkTitle(StreamHandle h, GstMessage* message) {
    GstTagList* tags = nullptr;
    gst_message_parse_tag(message, &tags);
    bool found = false;
    const QString title = IcyTitle::fromTags(tags, &found);
    gst_tag_list_unref(tags);
    if (!found) {
        return;
    }
    AudioLibrary::TitleCallback callback;
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s == nullptr) {
            return;
        }
        s->sinkTitle = title;
        s->hasSinkTitle = true;
        if (title != s->announcedTitle) {
            callback = s->onTitle;
        }
    }
    if (callback) {
        callback();
    }
}

// The first title reaches the sink only once playback has started; the opening reads it here,
// straight from the demuxer, so it can be shown when the buffer is full.
void PipelineEvents::handleEarlyTitle(StreamHandle h, GstEvent* event) {
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG) {
        return;
    }
    GstTagList* tags = nullptr;
    gst_event_parse_tag(event, &tags);
    bool found = false;
    const QString title = IcyTitle::fromTags(tags, &found);
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (!found || s == nullptr || s->hasEarlyTitle) {
            return;
        }
        s->earlyTitle = title;
        s->hasEarlyTitle = true;
    }
    current_.changed.notify_all();
}

void PipelineEvents::handleIcyDemux(StreamHandle h, gint64 metadataInterval) {
    std::lock_guard lock(current_.mutex);
    if (StreamState* s = current_.find(h)) {
        s->icy = true;
        s->metadataInterval = std::max(s->metadataInterval, metadataInterval);
    }
}

// The demuxer sends a metadata block's title before the audio that follows the block, so once
// more audio than one interval has passed, the first block has been read. Returns true when
// counting is no longer needed.
bool PipelineEvents::handleDemuxedBytes(StreamHandle h, gsize bytes) {
    {
        std::lock_guard lock(current_.mutex);
        StreamState* s = current_.find(h);
        if (s == nullptr || s->metadataInterval <= 0) {
            return true;
        }
        s->demuxedBytes += gint64(bytes);
        if (s->demuxedBytes <= s->metadataInterval) {
            return false;
        }
        s->firstMetadataRead = true;
    }
    current_.changed.notify_all();
    return true;
}
