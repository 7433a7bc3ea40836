// A station's ICY metadata block on any bytes, through the real ICY demuxer prepared as the
// engine prepares it: a well-formed "StreamTitle='...';" shows its text exactly, read as UTF-8
// when it is valid UTF-8 and otherwise as Windows-1251; no block is a crash or a read out of
// bounds, and the audio around the blocks comes out unchanged.
#include "tests/support/IcyDemuxer.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kMetadataInterval = 8192;

// The title a well-formed block announces: the bytes between "StreamTitle='" and the first "';",
// when the block holds nothing else; nothing for any other block.
std::optional<QByteArray> announcedTitle(const QByteArray& text) {
    static const QByteArray start = "StreamTitle='";
    if (!text.startsWith(start) || text.size() > IcyDemuxer::longestBlockText) {
        return std::nullopt;
    }
    // The demuxer ends a field at the first "';", which may take the opening quote.
    const qsizetype end = text.indexOf("';");
    const QByteArray title = text.mid(start.size(), end - start.size());
    if (end < start.size() || title.isEmpty() || text.contains('\0') || end + 2 != text.size()) {
        return std::nullopt;
    }
    return title;
}

// The text the engine must show for a title the station sent as `bytes`, without the white space
// around it, which GStreamer drops; nothing for a title of only white space.
std::optional<QString> expectedText(const QByteArray& bytes) {
    // Stateless: a sequence cut short at the end is an error, not text waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = QString(utf8.decode(bytes)).trimmed();
    if (!utf8.hasError()) {
        return asUtf8.isEmpty() ? std::nullopt : std::optional(asUtf8);
    }
    QStringDecoder windows1251("windows-1251");
    const QString asWindows1251 = QString(windows1251.decode(bytes)).trimmed();
    // 0x98, which Windows-1251 leaves undefined, sends the title to the demuxer's last fallback;
    // "юя" and "яю" at the start are the UTF-16 marks to it.
    if (windows1251.hasError() || asWindows1251.isEmpty() || bytes.contains(char(0x98)) ||
        bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        return std::nullopt;
    }
    return asWindows1251;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray audio = IcyDemuxer::mp3Audio(kMetadataInterval);
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray stream =
        audio + IcyDemuxer::metadataBlock(text) + audio + IcyDemuxer::metadataBlock({}) + audio;
    const IcyDemuxer::Output out = IcyDemuxer::run(stream, kMetadataInterval);
    if (out.audio != audio + audio + audio) {
        std::abort();
    }
    const std::optional<QByteArray> title = announcedTitle(text);
    const std::optional<QString> expected = title ? expectedText(*title) : std::nullopt;
    if (expected && (out.titles.isEmpty() || out.titles.last().trimmed() != *expected)) {
        std::abort();
    }
    return 0;
}
