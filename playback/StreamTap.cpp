/*
 * Puts a small filter chain into a stream's audio path and listens in on what passes through it. A
 * pad probe behind the equalizer runs on the streaming thread; events leave the segment and
 * channel count behind, which the buffers after them need to become frame counts and stream times.
 * One mutex covers this state and is held during listener calls, so a listener must not call
 * setListener or streamFreed from a callback, as that would deadlock.
 */
#include "playback/StreamTap.h"

#include "playback/GstHandles.h"
#include "playback/IcyTitle.h"
#include "playback/PcmListener.h"

#include <QString>

using namespace gsthandles;

namespace {

GstPtr<GstElement> makeElement(const char* factory, const char* name = nullptr) {
    return adopt(gst_element_factory_make(factory, name));
}

// The decoder hands out one MP3 frame (26 ms) per buffer; the queue and the output behind the
// filter wake their threads once per buffer, so the filter passes the sound on in 100 ms pieces.
// The tap still sees every buffer and tag as the decoder made them, so recording cuts stay exact.
GstPtr<GstElement> makeBatcher() {
    GstPtr<GstElement> batcher = makeElement("audiobuffersplit");
    if (!batcher) {
        return makeElement("identity");  // plays on, only in smaller pieces
    }
    // The property is a fraction of a second, set from text: 1/10 makes pieces of 4800 frames at
    // 48 kHz.
    gst_util_set_object_arg(G_OBJECT(batcher.get()), "output-buffer-duration", "1/10");
    return batcher;
}

}  // namespace

StreamTap::Filter StreamTap::buildFilter() {
    Filter filter;
    // Looked up first because the equalizer is optional: without it an identity takes its place
    // under the same name, and the chain keeps its shape.
    GstPtr<GstElementFactory> eqFactory(gst_element_factory_find("tvxequalizer"));
    filter.hasEqualizer = eqFactory != nullptr;
    auto convert = makeElement("audioconvert");
    auto caps = makeElement("capsfilter");
    auto equalizer = makeElement(filter.hasEqualizer ? "tvxequalizer" : "identity", "equalizer");
    auto tap = makeElement("identity", "tap");
    auto batcher = makeBatcher();
    if (!convert || !caps || !equalizer || !tap || !batcher) {
        // A fresh Filter, so hasEqualizer is false again along with the null bin.
        return {};
    }
    // handleBuffer reads the mapped bytes as interleaved floats and relies on this format.
    CapsPtr floatCaps(gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved"));
    g_object_set(caps.get(), "caps", floatCaps.get(), nullptr);

    GstElement* bin = gst_bin_new("tapfilter");  // floating: playbin3 takes it over
    gst_bin_add_many(GST_BIN(bin), convert.get(), caps.get(), equalizer.get(), tap.get(),
                     batcher.get(), nullptr);
    gst_element_link_many(convert.get(), caps.get(), equalizer.get(), tap.get(), batcher.get(),
                          nullptr);
    GstPtr<GstPad> sink(gst_element_get_static_pad(convert.get(), "sink"));
    GstPtr<GstPad> tapped(gst_element_get_static_pad(tap.get(), "src"));
    GstPtr<GstPad> src(gst_element_get_static_pad(batcher.get(), "src"));
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink.get()));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", src.get()));
    // The probe holds a bare pointer to this tap, which must therefore outlive the filter's
    // streaming. One probe for both kinds keeps events and buffers in stream order.
    gst_pad_add_probe(
        tapped.get(),
        GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &StreamTap::onProbe, this, nullptr);
    filter.bin = bin;
    filter.equalizer = equalizer.get();
    return filter;
}

void StreamTap::setListener(PcmListener* listener) {
    std::lock_guard lock(mutex_);
    listener_ = listener;
}

// An EOS event also calls onStreamEnd, so a listener can be told twice about the same stream.
void StreamTap::streamFreed() {
    std::lock_guard lock(mutex_);
    if (listener_ != nullptr) {
        listener_->onStreamEnd();
    }
}

// Runs on the streaming thread: hand over and return.
GstPadProbeReturn StreamTap::onProbe(GstPad*, GstPadProbeInfo* info, gpointer self) {
    static_cast<StreamTap*>(self)->handleProbe(info);
    return GST_PAD_PROBE_OK;
}

void StreamTap::handleProbe(GstPadProbeInfo* info) {
    std::lock_guard lock(mutex_);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        handleBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
    } else {
        handleEvent(GST_PAD_PROBE_INFO_EVENT(info));
    }
}

void StreamTap::handleEvent(GstEvent* event) {
    switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_SEGMENT:
            // Kept even without a listener, so that one set later gets correct times.
            gst_event_copy_segment(event, &segment_);
            break;
        case GST_EVENT_CAPS: {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            GstStructure* s = gst_caps_get_structure(caps, 0);
            int rate = 0;
            gst_structure_get_int(s, "rate", &rate);
            // A missing field leaves channels_ at its former value.
            gst_structure_get_int(s, "channels", &channels_);
            if (listener_ != nullptr) {
                listener_->onFormat(rate, channels_);
            }
            break;
        }
        case GST_EVENT_TAG: {
            GstTagList* tags = nullptr;
            gst_event_parse_tag(event, &tags);
            bool found = false;
            const QString title = IcyTitle::fromTags(tags, &found);
            if (found && listener_ != nullptr) {
                listener_->onTitleTag(title);
            }
            break;
        }
        case GST_EVENT_EOS:
            if (listener_ != nullptr) {
                listener_->onStreamEnd();
            }
            break;
        default:
            break;
    }
}

void StreamTap::handleBuffer(GstBuffer* buffer) {
    // channels_ is 0 until the first caps event; the check also keeps the division below from
    // dividing by zero.
    if (listener_ == nullptr || channels_ <= 0) {
        return;
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return;
    }
    // A frame is one sample for each channel: 9216 bytes of stereo are 9216 / (4 * 2) = 1152
    // frames.
    const std::size_t frames = map.size / (sizeof(float) * std::size_t(channels_));
    std::int64_t streamTime = -1;
    if (GST_BUFFER_PTS_IS_VALID(buffer) && segment_.format == GST_FORMAT_TIME) {
        // Maps the timestamp through the segment, in nanoseconds: at normal rate, with start 10 s
        // and time 0, a PTS of 12 s gives 2 s. A PTS outside the segment gives NONE, passed on as
        // -1.
        const guint64 t =
            gst_segment_to_stream_time(&segment_, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        streamTime = t == GST_CLOCK_TIME_NONE ? -1 : std::int64_t(t);
    }
    // The samples are valid only until the unmap below, so the listener has to copy what it keeps.
    listener_->onPcm(reinterpret_cast<const float*>(map.data), frames, streamTime);
    gst_buffer_unmap(buffer, &map);
}
