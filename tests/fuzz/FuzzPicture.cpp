// The pictures that come from outside, decoded the ways the program decodes them: a news
// picture (TNewsItem::setPicture, which falls back to a plain picture), a cover answer
// (QImage::fromData) and a station logo read from the logo cache (QImage::load of the file, by
// its content whatever its name says). A damaged or hostile picture gives a picture or none,
// never a crash.
#include "online/TNewsItem.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// The logo cache's file names end in the catalogue's own suffixes.
const QString& logoFile() {
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = folder->filePath(QStringLiteral("logo.png"));
    return path;
}

void decodeAsLogo(const QByteArray& bytes) {
    QFile file(logoFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();
    }
    file.close();
    QImage logo;
    logo.load(logoFile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TNewsItem news;
    news.setPicture(bytes);
    if (news.bit.isNull()) {
        std::abort();  // the banner always has a picture
    }

    const QImage cover = QImage::fromData(bytes);
    if (!cover.isNull() && (cover.width() <= 0 || cover.height() <= 0)) {
        std::abort();
    }

    decodeAsLogo(bytes);
    return 0;
}
