#pragma once

#include "playback/RecordFileWriter.h"

#include <QFile>

#include <cstdint>
#include <vector>

// 16-bit PCM WAV file. The RIFF and data sizes in the header are brought up to date after every
// second of sound and at close, so a file cut off by a crash or power loss still plays up to there.
class WavFileWriter : public RecordFileWriter {
public:
    WavFileWriter(const QString& path, int sampleRate, int channels);

    void write(const float* interleaved, std::size_t frames) override;
    void close() override;
    QString path() const override { return file_.fileName(); }

private:
    void writeHeader();
    void patchSizes();
    void writeAll(const char* data, qint64 size);
    [[noreturn]] void fail(const char* what);

    QFile file_;
    int sampleRate_;
    int channels_;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t framesSincePatch_ = 0;
    std::vector<std::int16_t> pcm16_;
};
