// The data files' reader and writer on any bytes: a file read and written back reads as the same
// lines, in an encoding that holds them.
#include "catalogue/DataFileLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString pathIn(const char* name) {
    static QTemporaryDir* folder = new QTemporaryDir;
    return folder->filePath(QString::fromLatin1(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString original = pathIn("original.vx");
    static const QString copy = pathIn("copy.vx");
    {
        QFile file(original);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            std::abort();
        }
    }
    try {
        const DataFileLines first = DataFileLines::read(original);
        first.write(copy);
        const DataFileLines second = DataFileLines::read(copy);
        if (second.lines != first.lines || second.byteOrderMark != first.byteOrderMark) {
            std::abort();
        }
    } catch (const DataFileError&) {
        // A file that cannot be read (an invalid byte-order-marked text) is reported.
    }
    return 0;
}
