/*
 * Sends a byte stream through a GStreamer pipeline of appsrc, icydemux and fakesink and collects
 * what comes out. run() attaches the probes to the demuxer's input, starts the pipeline, pushes
 * the stream in pieces and signals its end. Titles then arrive as tag messages on the bus, while
 * onHandoff() gathers the audio in AudioOut. mp3Audio() and metadataBlock() build the parts of
 * such a stream.
 */
#include "tests/support/IcyDemuxer.h"

#include "playback/DetectionBuffer.h"
#include "playback/IcyMetadataGuard.h"
#include "playback/IcyTitle.h"

#include <gst/gst.h>

#include <cstdlib>
#include <mutex>

namespace {

// Filled from the pipeline's streaming thread and read by run(), hence the mutex.
struct AudioOut {
    std::mutex mutex;
    QByteArray bytes;
};

void onHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer out) {
    auto* audio = static_cast<AudioOut*>(out);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        std::lock_guard lock(audio->mutex);
        audio->bytes.append(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
        gst_buffer_unmap(buffer, &map);
    }
}

// The demuxer adds its output pad only while running, so the link to the sink cannot be made when
// the pipeline is built.
void linkToSink(GstElement*, GstPad* pad, gpointer sink) {
    GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(sink), "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

void push(GstElement* source, const QByteArray& bytes) {
    // Copies the bytes, so the caller's piece may be temporary.
    GstBuffer* buffer = gst_buffer_new_memdup(bytes.constData(), gsize(bytes.size()));
    GstFlowReturn pushed = GST_FLOW_OK;
    // appsrc's action signals: no link to the app library is needed.
    g_signal_emit_by_name(source, "push-buffer", buffer, &pushed);
    // The "push-buffer" signal does not take over the caller's reference, unlike the app library's
    // push function, so it is released here.
    gst_buffer_unref(buffer);
}

bool initialise() {
    IcyTitle::readLegacyTitlesAsWindows1251();
    return gst_init_check(nullptr, nullptr, nullptr);
}

// Collects the titles of the tag messages until the stream ends or fails.
QStringList titlesUntilTheEnd(GstElement* pipeline) {
    QStringList titles;
    GstBus* bus = gst_element_get_bus(pipeline);
    const auto wanted = GstMessageType(GST_MESSAGE_TAG | GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
    // Waits up to 30 seconds for each message; when none comes the result is null and the loop
    // ends with the titles found so far.
    while (GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, wanted)) {
        // Kept in a variable because the message is released before its type is checked again.
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_TAG) {
            GstTagList* tags = nullptr;
            gst_message_parse_tag(message, &tags);
            bool found = false;
            const QString title = IcyTitle::fromTags(tags, &found);
            // Tags without a title are skipped, but a title that was found counts even when it is
            // empty.
            if (found) {
                titles << title;
            }
            gst_tag_list_unref(tags);
        }
        gst_message_unref(message);
        if (type != GST_MESSAGE_TAG) {
            break;
        }
    }
    gst_object_unref(bus);
    return titles;
}

}  // namespace

QByteArray IcyDemuxer::mp3Audio(qsizetype size) {
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    QByteArray audio;
    while (audio.size() < size) {
        audio += frame;
    }
    // The last frame may be cut: 1000 bytes are two frames of 417 and the first 166 bytes of a
    // third.
    return audio.left(size);
}

QByteArray IcyDemuxer::metadataBlock(QByteArray text) {
    // Longer text is cut because the number of units has to fit the single length byte in front.
    text.truncate(longestBlockText);
    // Rounds up to whole units. With units of 16 bytes, 20 bytes of text take 2 units and get 12
    // zero bytes; empty text takes none and leaves just a length byte of 0.
    const qsizetype units = (text.size() + metadataUnit - 1) / metadataUnit;
    text.append(QByteArray(units * metadataUnit - text.size(), '\0'));
    return char(units) + text;
}

IcyDemuxer::Output IcyDemuxer::run(const QByteArray& stream, int metadataInterval,
                                   qsizetype piece) {
    static const bool ready = initialise();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* demuxer = gst_element_factory_make("icydemux", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!ready || pipeline == nullptr || source == nullptr || demuxer == nullptr ||
        sink == nullptr) {
        std::abort();  // GStreamer or its base and good plugins are missing
    }
    // The demuxer learns the distance between metadata blocks from these caps, as no HTTP source
    // is there to supply it.
    GstCaps* caps = gst_caps_new_simple("application/x-icy", "metadata-interval", G_TYPE_INT,
                                        metadataInterval, nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_BYTES, nullptr);
    gst_caps_unref(caps);
    // Without "sync" the sink takes buffers as fast as they come, and without "signal-handoffs"
    // onHandoff() would not be called.
    g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
    AudioOut audio;
    g_signal_connect(sink, "handoff", G_CALLBACK(&onHandoff), &audio);
    // The bin takes ownership of the elements, so releasing the pipeline at the end releases them
    // too.
    gst_bin_add_many(GST_BIN(pipeline), source, demuxer, sink, nullptr);
    gst_element_link(source, demuxer);
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(&linkToSink), sink);
    GstPad* demuxerSink = gst_element_get_static_pad(demuxer, "sink");
    // The engine's probes on the demuxer's input, in the engine's order.
    DetectionBuffer::attach(demuxerSink, DetectionBuffer::icyDemuxerBytes);
    IcyMetadataGuard::attach(demuxerSink);
    gst_object_unref(demuxerSink);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // A piece of 0 or less sends the whole stream in one buffer; small pieces make metadata blocks
    // fall across buffer borders.
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(stream.size(), 1);
    for (qsizetype at = 0; at < stream.size(); at += step) {
        push(source, stream.mid(at, step));
    }
    GstFlowReturn ended = GST_FLOW_OK;
    // Sent after the last piece, so that an end-of-stream message can finish titlesUntilTheEnd()
    // without its timeout.
    g_signal_emit_by_name(source, "end-of-stream", &ended);

    Output output;
    output.titles = titlesUntilTheEnd(pipeline);
    // Stops the streaming threads before `audio`, which onHandoff() writes to, goes out of scope.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::lock_guard lock(audio.mutex);
    output.audio = audio.bytes;
    return output;
}
