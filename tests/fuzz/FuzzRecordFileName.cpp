// The recording file-name cleaner on any title: the name is never empty, never "." or "..",
// holds no path separator and leaves room under the 255-byte file-name limit.
#include "playback/RecordFileName.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString title =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = RecordFileName::cleanFileName(title);
    const QByteArray bytes = name.toUtf8();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || bytes.size() > RecordFileName::maxNameBytes) {
        std::abort();
    }
    return 0;
}
