// A station's ICY metadata block on any bytes, through the real ICY demuxer with the engine's
// title decoding: a well-formed "StreamTitle='...';" shows its text exactly, read as UTF-8 when it
// is valid UTF-8 and otherwise as Windows-1251; any other block is never a crash.
#include "playback/IcyTitle.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kMetadataInterval = 8192;
constexpr int kMetadataUnit = 16;
constexpr qsizetype kLongestBlock = 255 * kMetadataUnit;

// Bytes of back-to-back MPEG-1 Layer III frames (128 kbps, 44.1 kHz, 417 bytes each), so that the
// demuxer recognises the audio between the metadata blocks.
QByteArray mp3Audio(qsizetype size) {
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    QByteArray audio;
    while (audio.size() < size) {
        audio += frame;
    }
    return audio.left(size);
}

// An ICY stream of audio, the metadata block holding `text` (cut to the longest block), audio.
QByteArray icyStream(QByteArray text) {
    static const QByteArray audio = mp3Audio(kMetadataInterval);
    text.truncate(kLongestBlock);
    const qsizetype units = (text.size() + kMetadataUnit - 1) / kMetadataUnit;
    text.append(QByteArray(units * kMetadataUnit - text.size(), '\0'));
    return audio + char(units) + text + audio + char(0) + audio;
}

// The title tags the demuxer hands on for `stream`, the last one when it sends several.
std::optional<QString> demuxedTitle(const QByteArray& stream) {
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* demuxer = gst_element_factory_make("icydemux", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (pipeline == nullptr || source == nullptr || demuxer == nullptr || sink == nullptr) {
        std::abort();  // GStreamer's base and good plugins are missing
    }
    GstCaps* caps = gst_caps_new_simple("application/x-icy", "metadata-interval", G_TYPE_INT,
                                        kMetadataInterval, nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_BYTES, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, demuxer, sink, nullptr);
    gst_element_link(source, demuxer);
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer to) {
                         GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(to), "sink");
                         gst_pad_link(pad, sinkPad);
                         gst_object_unref(sinkPad);
                     }),
                     sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // appsrc's action signals: the harness needs no link to the app library.
    GstBuffer* buffer = gst_buffer_new_memdup(stream.constData(), gsize(stream.size()));
    GstFlowReturn pushed = GST_FLOW_OK;
    g_signal_emit_by_name(source, "push-buffer", buffer, &pushed);
    gst_buffer_unref(buffer);
    g_signal_emit_by_name(source, "end-of-stream", &pushed);

    std::optional<QString> title;
    GstBus* bus = gst_element_get_bus(pipeline);
    const auto wanted = GstMessageType(GST_MESSAGE_TAG | GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
    while (GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, wanted)) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_TAG) {
            GstTagList* tags = nullptr;
            gst_message_parse_tag(message, &tags);
            bool found = false;
            const QString text = IcyTitle::fromTags(tags, &found);
            if (found) {
                title = text;
            }
            gst_tag_list_unref(tags);
        }
        gst_message_unref(message);
        if (type != GST_MESSAGE_TAG) {
            break;
        }
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return title;
}

// The title a well-formed block announces: the bytes between "StreamTitle='" and the first "';",
// when the block holds nothing else; nothing for any other block.
std::optional<QByteArray> announcedTitle(const QByteArray& text) {
    static const QByteArray start = "StreamTitle='";
    if (!text.startsWith(start) || text.size() > kLongestBlock) {
        return std::nullopt;
    }
    const qsizetype end = text.indexOf("';", start.size());
    const QByteArray title = text.mid(start.size(), end - start.size());
    if (end < 0 || title.isEmpty() || text.contains('\0') || end + 2 != text.size()) {
        return std::nullopt;
    }
    return title;
}

// The text the engine must show for a title the station sent as `bytes`.
std::optional<QString> expectedText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return asUtf8;
    }
    QStringDecoder windows1251("windows-1251");
    const QString asWindows1251 = windows1251.decode(bytes);
    // A byte that Windows-1251 leaves undefined sends the title to the demuxer's last fallback.
    if (windows1251.hasError() || asWindows1251.contains(QChar(QChar::ReplacementCharacter))) {
        return std::nullopt;
    }
    return asWindows1251;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        IcyTitle::readLegacyTitlesAsWindows1251();
        return gst_init_check(nullptr, nullptr, nullptr);
    }();
    if (!ready) {
        std::abort();
    }
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> shown = demuxedTitle(icyStream(text));
    const std::optional<QByteArray> title = announcedTitle(text);
    const std::optional<QString> expected = title ? expectedText(*title) : std::nullopt;
    if (expected && shown != expected) {
        std::abort();
    }
    return 0;
}
