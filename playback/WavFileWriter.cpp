/*
 * Turns float sound into 16-bit samples behind a 44-byte header that is written first with zero
 * sizes and later rewritten in place. Each write appends samples and counts them, and the count
 * drives both the header sizes and the moment of the next rewrite. Failed file operations end in
 * an exception with the file closed.
 */
#include "playback/WavFileWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int kHeaderBytes = 44;
constexpr int kBytesPerSample = 2;

// Header fields are 32-bit: a file past 4 GiB keeps the largest size the format can state.
quint32 headerSize(std::uint64_t bytes) {
    return static_cast<quint32>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<quint32>::max()));
}

// Clamping comes first because 1.2 would scale to about 39320, beyond the 16-bit range; it becomes
// 32767 instead, and -1.0 gives -32767.
std::int16_t toPcm16(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
}

}  // namespace

WavFileWriter::WavFileWriter(const QString& path, int sampleRate, int channels)
    : file_(path), sampleRate_(sampleRate), channels_(channels) {
    // NewOnly makes opening fail when the path already exists, so an earlier file is never
    // overwritten.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail("Cannot create");
    }
    writeHeader();
}

void WavFileWriter::writeHeader() {
    char h[kHeaderBytes];
    // Bytes per frame: 4 for stereo, which at 44100 Hz gives a byte rate of 176400.
    const quint16 blockAlign = static_cast<quint16>(channels_ * kBytesPerSample);
    std::copy_n("RIFF", 4, h);
    // The RIFF size leaves out its own first 8 bytes, so a file without samples states 36.
    qToLittleEndian<quint32>(headerSize(dataBytes_ + kHeaderBytes - 8), h + 4);
    std::copy_n("WAVEfmt ", 8, h + 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);  // PCM
    qToLittleEndian<quint16>(static_cast<quint16>(channels_), h + 22);
    qToLittleEndian<quint32>(static_cast<quint32>(sampleRate_), h + 24);
    qToLittleEndian<quint32>(static_cast<quint32>(sampleRate_) * blockAlign, h + 28);
    qToLittleEndian<quint16>(blockAlign, h + 32);
    qToLittleEndian<quint16>(kBytesPerSample * 8, h + 34);
    std::copy_n("data", 4, h + 36);
    qToLittleEndian<quint32>(headerSize(dataBytes_), h + 40);
    writeAll(h, kHeaderBytes);
}

void WavFileWriter::write(const float* interleaved, std::size_t frames) {
    const std::size_t samples = frames * channels_;
    pcm16_.resize(samples);
    std::transform(interleaved, interleaved + samples, pcm16_.begin(), toPcm16);
    const auto bytes = static_cast<qint64>(samples * kBytesPerSample);
    writeAll(reinterpret_cast<const char*>(pcm16_.data()), bytes);
    // Counted only after the write succeeded, so the header never claims samples that were
    // refused.
    dataBytes_ += bytes;
    framesSincePatch_ += frames;
    if (framesSincePatch_ >= static_cast<std::uint64_t>(sampleRate_)) {
        patchSizes();
    }
}

void WavFileWriter::patchSizes() {
    framesSincePatch_ = 0;
    if (!file_.seek(0)) {
        fail("Cannot update the header of");
    }
    writeHeader();
    // The header rewrite leaves the position at byte 44; without returning to the end, the next
    // samples would overwrite the oldest ones.
    if (!file_.seek(file_.size()) || !file_.flush()) {
        fail("Cannot write");
    }
}

void WavFileWriter::close() {
    if (!file_.isOpen()) {
        return;
    }
    patchSizes();
    file_.close();
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (file_.error() != QFileDevice::NoError) {
        fail("Cannot finish");
    }
}

void WavFileWriter::writeAll(const char* data, qint64 size) {
    if (file_.write(data, size) != size) {
        fail("Cannot write");
    }
}

void WavFileWriter::fail(const char* what) {
    // The message is built before closing, which would clear the error text.
    const QString message = QStringLiteral("%1 \"%2\": %3")
                                .arg(QLatin1String(what), file_.fileName(), file_.errorString());
    file_.close();
    throw std::runtime_error(message.toStdString());
}
