/*
 * Cuts the bytes with a small state machine whose position lives in the members, so a read may end
 * anywhere, even inside a block, and the next feed() resumes there.
 */
#include "playback/IcyStreamReader.h"

#include <algorithm>

IcyStreamReader::IcyStreamReader(AudioSink audio, MetadataSink metadata)
    : audio_(std::move(audio)), metadata_(std::move(metadata)) {}

void IcyStreamReader::restart(int interval) {
    // A negative interval counts as 0, which makes feed() pass everything on as audio.
    interval_ = std::max(interval, 0);
    untilBlock_ = std::size_t(interval_);
    blockLeft_ = 0;
    inBlock_ = false;
    block_.clear();
}

void IcyStreamReader::feed(const char* data, std::size_t size) {
    if (interval_ == 0) {
        audio_(data, size);
        return;
    }
    while (size > 0) {
        if (!inBlock_ && untilBlock_ > 0) {
            const std::size_t piece = std::min(size, untilBlock_);
            audio_(data, piece);
            data += piece;
            size -= piece;
            untilBlock_ -= piece;
        } else if (!inBlock_) {
            // Read as unsigned so lengths above 127 stay positive: 3 announces 48 bytes of text, 0
            // means no block and audio resumes.
            blockLeft_ = std::size_t(static_cast<unsigned char>(*data)) * 16;
            ++data;
            --size;
            inBlock_ = blockLeft_ > 0;
            untilBlock_ = inBlock_ ? 0 : std::size_t(interval_);
        } else {
            const std::size_t piece = std::min(size, blockLeft_);
            block_.append(data, qsizetype(piece));
            data += piece;
            size -= piece;
            blockLeft_ -= piece;
            if (blockLeft_ == 0) {
                // Drops the zero padding; a block without a zero byte is handed on whole.
                const qsizetype zero = block_.indexOf('\0');
                metadata_(zero < 0 ? block_ : block_.left(zero));
                block_.clear();
                inBlock_ = false;
                untilBlock_ = std::size_t(interval_);
            }
        }
    }
}
