/*
 * Encodes interleaved float samples into an MP3 file through LAME. The constructor configures the
 * encoder, creates the file and writes the title tag; write() then appends encoded data, and
 * close() flushes the encoder and fills in the info frame behind the tag. File and encoding errors
 * end in fail(), which closes the file and throws.
 */
#include "playback/Mp3FileWriter.h"

#include <lame/lame.h>

#include <stdexcept>

namespace {

// LAME's own advice for the worst case of one encode call.
std::size_t encodedCapacity(std::size_t frames) {
    // For 1152 frames this gives 1440 + 7200 = 8640 bytes; with 0 frames the 7200 remain as room
    // for the final flush.
    return frames * 5 / 4 + 7200;
}

}  // namespace

Mp3FileWriter::Mp3FileWriter(const QString& path, int sampleRate, int channels,
                             const QString& title)
    : file_(path), channels_(channels) {
    lame_.reset(lame_init());
    if (!lame_) {
        throw std::runtime_error("Cannot start the MP3 encoder");
    }
    // Comes before the file is created, so a rejected format leaves no empty file behind.
    configureEncoder(sampleRate, title);
    // NewOnly makes opening fail if the file already exists, so nothing is overwritten.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(QStringLiteral("Cannot create"));
    }
    writeTitleTag();
}

void Mp3FileWriter::LameCloser::operator()(lame_global_struct* lame) const {
    lame_close(lame);
}

void Mp3FileWriter::configureEncoder(int sampleRate, const QString& title) {
    lame_set_in_samplerate(lame_.get(), sampleRate);
    lame_set_num_channels(lame_.get(), channels_ == 1 ? 1 : 2);
    lame_set_VBR(lame_.get(), vbr_default);
    lame_set_preset(lame_.get(), STANDARD);
    lame_set_VBR_quality(lame_.get(), 2);
    lame_set_bWriteVbrTag(lame_.get(), 1);
    // Keeps LAME from putting the tag into the encoded output itself; writeTitleTag() writes it
    // and so learns its length.
    lame_set_write_id3tag_automatic(lame_.get(), 0);
    id3tag_init(lame_.get());
    id3tag_v2_only(lame_.get());
    // LAME tells the byte order of UTF-16 text by this leading mark.
    std::u16string text = u"\uFEFF" + title.toStdU16String();
    id3tag_set_textinfo_utf16(lame_.get(), "TIT2",
                              reinterpret_cast<const unsigned short*>(text.c_str()));
    if (lame_init_params(lame_.get()) < 0) {
        throw std::runtime_error(
            QStringLiteral("The MP3 encoder does not accept %1 Hz, %2 channels")
                .arg(sampleRate)
                .arg(channels_)
                .toStdString());
    }
}

void Mp3FileWriter::writeTitleTag() {
    // The call without a buffer only returns the size needed.
    std::vector<unsigned char> tag(lame_get_id3v2_tag(lame_.get(), nullptr, 0));
    const std::size_t size = lame_get_id3v2_tag(lame_.get(), tag.data(), tag.size());
    writeAll(tag.data(), static_cast<qint64>(size));
    firstFrameOffset_ = static_cast<qint64>(size);
}

void Mp3FileWriter::write(const float* interleaved, std::size_t frames) {
    left_.resize(frames);
    right_.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left_[i] = interleaved[i * channels_];
        // Mono feeds the same sample to both sides; beyond two channels only the first two are
        // used.
        right_[i] = interleaved[i * channels_ + (channels_ > 1 ? 1 : 0)];
    }
    encoded_.resize(encodedCapacity(frames));
    const int bytes = lame_encode_buffer_ieee_float(lame_.get(), left_.data(), right_.data(),
                                                    static_cast<int>(frames), encoded_.data(),
                                                    static_cast<int>(encoded_.size()));
    writeEncoded(bytes);
}

void Mp3FileWriter::close() {
    // Also makes a second close(), or one after fail(), do nothing.
    if (!file_.isOpen()) {
        return;
    }
    encoded_.resize(encodedCapacity(0));
    writeEncoded(
        lame_encode_flush(lame_.get(), encoded_.data(), static_cast<int>(encoded_.size())));
    // Has to follow the flush, because the frame describes the complete stream. It overwrites the
    // placeholder that LAME emitted as the first frame.
    writeLameTagFrame();
    file_.close();
    // Closing writes out what QFile still buffers, so a full disk may show only here.
    if (file_.error() != QFileDevice::NoError) {
        fail(QStringLiteral("Cannot finish"));
    }
}

void Mp3FileWriter::writeEncoded(int bytes) {
    if (bytes < 0) {
        fail(QStringLiteral("The MP3 encoder failed (%1) on").arg(bytes));
    }
    writeAll(encoded_.data(), bytes);
}

void Mp3FileWriter::writeLameTagFrame() {
    unsigned char frame[2880];  // the largest MPEG audio frame
    const std::size_t size = lame_get_lametag_frame(lame_.get(), frame, sizeof frame);
    // Zero means there is no such frame, a larger size that the array was too small and nothing
    // was copied.
    if (size == 0 || size > sizeof frame) {
        return;
    }
    if (!file_.seek(firstFrameOffset_)) {
        fail(QStringLiteral("Cannot seek in"));
    }
    writeAll(frame, static_cast<qint64>(size));
}

void Mp3FileWriter::writeAll(const unsigned char* data, qint64 size) {
    if (file_.write(reinterpret_cast<const char*>(data), size) != size) {
        fail(QStringLiteral("Cannot write"));
    }
}

void Mp3FileWriter::fail(const QString& what) {
    // Built before closing, which can reset the file's error text.
    const QString message =
        QStringLiteral("%1 \"%2\": %3").arg(what, file_.fileName(), file_.errorString());
    file_.close();
    throw std::runtime_error(message.toStdString());
}
