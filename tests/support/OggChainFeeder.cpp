/*
 * Writes a GStreamer pipeline as text, one encoder branch per title behind a shared concat and
 * Icecast sink, then parses and starts it. Starting is asynchronous, so started() is what tells
 * whether it worked. The Pipeline object owns the element, and destroying it ends the feed.
 */
#include "tests/support/OggChainFeeder.h"

#include "tests/support/IcecastServer.h"

#include <gst/gst.h>

namespace {

const char* encoder(OggChainFeeder::Codec codec) {
    switch (codec) {
        case OggChainFeeder::Codec::Opus:
            return "opusenc";
        case OggChainFeeder::Codec::Flac:
            return "flacenc";
        case OggChainFeeder::Codec::Vorbis:
            break;
    }
    return "vorbisenc";
}

// One logical stream: a tone of `seconds` with `title` (no double quotes) in its comments.
QString track(OggChainFeeder::Codec codec, const QString& title, int seconds, int frequencyHz) {
    // The length is set in buffers: 4410 samples at 44100 Hz last a tenth of a second, so 3
    // seconds are 30 buffers. Each track has an oggmux of its own, which is what begins a new
    // logical stream, and "chain." links the branch to the concat of that name.
    return QString(
               "audiotestsrc freq=%1 volume=0.5 samplesperbuffer=4410 num-buffers=%2 ! "
               "audio/x-raw,rate=44100,channels=2 ! taginject tags=\"title=\\\"%3\\\"\" ! "
               "audioconvert ! audioresample ! %4 ! oggmux ! chain. ")
        .arg(frequencyHz)
        .arg(seconds * 10)
        .arg(title, QString::fromLatin1(encoder(codec)));
}

}  // namespace

// Owns the pipeline and keeps GStreamer types out of the header. An element must be back in the
// NULL state before its last reference goes.
struct OggChainFeeder::Pipeline {
    GstElement* element = nullptr;
    ~Pipeline() {
        if (element != nullptr) {
            gst_element_set_state(element, GST_STATE_NULL);
            gst_object_unref(element);
        }
    }
};

OggChainFeeder::OggChainFeeder(const IcecastServer& server, const QString& mount, Codec codec,
                               const QStringList& titles, int trackSeconds)
    : pipeline_(std::make_unique<Pipeline>()) {
    gst_init(nullptr, nullptr);
    // With sync=true the sink follows the clock; without it the test tones would be sent as fast
    // as they are encoded.
    QString description = QString(
                              "concat name=chain ! shout2send name=out ip=127.0.0.1 port=%1 "
                              "mount=%2 sync=true ")
                              .arg(server.port())
                              .arg(mount);
    // Tracks sound at 330, 440, 550 Hz and so on.
    int frequency = 330;
    for (const QString& title : titles) {
        description += track(codec, title, trackSeconds, frequency);
        frequency += 110;
    }
    GError* error = nullptr;
    pipeline_->element = gst_parse_launch(description.toUtf8().constData(), &error);
    // The parser may report an error and still return an element. That element is kept for the
    // destructor to release and is never started, so started() gives false either way.
    if (error != nullptr) {
        g_error_free(error);
        return;
    }
    // Given here, not in the description, so the password never shows in a log.
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline_->element), "out");
    // Must be set before PLAYING, as the sink logs in to the server when it starts.
    g_object_set(out, "password", server.sourcePassword().constData(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline_->element, GST_STATE_PLAYING);
}

OggChainFeeder::~OggChainFeeder() = default;

bool OggChainFeeder::started() const {
    if (pipeline_->element == nullptr) {
        return false;
    }
    GstState state = GST_STATE_NULL;
    // Waits up to 5 s for the state change; one that failed or is still pending leaves another
    // state here.
    gst_element_get_state(pipeline_->element, &state, nullptr, 5 * GST_SECOND);
    return state == GST_STATE_PLAYING;
}

const char* OggChainFeeder::name(Codec codec) {
    switch (codec) {
        case Codec::Opus:
            return "Opus";
        case Codec::Flac:
            return "FLAC";
        case Codec::Vorbis:
            break;
    }
    return "Vorbis";
}
