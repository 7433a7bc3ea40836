#pragma once

#include <QByteArray>
#include <QStringList>

// Runs the bytes of an ICY stream through the real ICY demuxer, prepared as the engine prepares
// it (its detection buffer, metadata guard and title decoding), and gives what came out: the
// titles, decoded as the engine shows them, and the audio. For the tests and the fuzz harness of
// stream titles.
class IcyDemuxer {
public:
    struct Output {
        QStringList titles;
        QByteArray audio;
    };

    static constexpr int metadataUnit = 16;
    static constexpr qsizetype longestBlockText = 255 * metadataUnit;

    // `size` bytes of back-to-back MPEG-1 Layer III frames (128 kbps, 44.1 kHz), so that the
    // demuxer recognises the audio between the metadata blocks.
    static QByteArray mp3Audio(qsizetype size);
    // A metadata block: its length byte and `text`, cut to the longest block and padded.
    static QByteArray metadataBlock(QByteArray text);

    // Feeds `stream`, whose metadata blocks come every `metadataInterval` bytes of audio, to the
    // demuxer in pieces of `piece` bytes (0: at once) and waits for its end. Like a station's, the
    // stream must be longer than what the detection buffer holds back.
    static Output run(const QByteArray& stream, int metadataInterval, qsizetype piece = 0);
};
