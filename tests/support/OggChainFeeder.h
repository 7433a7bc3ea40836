#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class IcecastServer;

// Feeds one Icecast mount with a chained Ogg stream, as a station's encoder does when each track
// is a new logical stream: a GStreamer source pipeline ("audiotestsrc ! <encoder> ! oggmux" per
// track, joined by concat, into shout2send) sends in real time one logical stream per title, each
// `trackSeconds` long, its title in the stream's comments, each at its own pitch. Icecast sends
// listeners every new logical stream with its headers, on the same connection.
class OggChainFeeder {
public:
    enum class Codec { Vorbis, Opus, Flac };

    OggChainFeeder(const IcecastServer& server, const QString& mount, Codec codec,
                   const QStringList& titles, int trackSeconds);
    ~OggChainFeeder();  // stops feeding
    OggChainFeeder(const OggChainFeeder&) = delete;
    OggChainFeeder& operator=(const OggChainFeeder&) = delete;

    bool started() const;  // the pipeline runs (encoders found, the server took the source)
    static const char* name(Codec codec);

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
};
