// A data file edited as the favourites and own stations edit theirs: read, one line added,
// removed or replaced, written back. Read again, the file holds exactly the edited lines; every
// other line is unchanged, whatever the file's encoding, or the file is refused as unreadable.
//
// Input: an operation byte (add, remove, replace), a line-number byte, a length byte, that many
// bytes of the new line (UTF-8), then the file's bytes.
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

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

// The callers write one line per entry: a favourite's uid or an own station's line, which never
// holds a line break.
QString asOneLine(QString line) {
    return line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), ' ');
}

void edit(QStringList& lines, std::uint8_t operation, std::uint8_t lineNumber,
          const QString& newLine) {
    const qsizetype at = lines.isEmpty() ? 0 : lineNumber % lines.size();
    switch (operation % 3) {
        case 0:
            lines << newLine;
            break;
        case 1:
            if (!lines.isEmpty()) {
                lines.removeAt(at);
            }
            break;
        default:
            if (!lines.isEmpty()) {
                lines[at] = newLine;
            }
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size < 3 + std::size_t(data[2])) {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    const QString newLine = asOneLine(QString::fromUtf8(bytes + 3, data[2]));
    static const QString path = pathIn("edited.vx");
    writeBytes(path, QByteArray(bytes + 3 + data[2], qsizetype(size - 3 - data[2])));
    try {
        DataFileLines file = DataFileLines::read(path);
        const bool marked = file.byteOrderMark;
        edit(file.lines, data[0], data[1], newLine);
        file.write(path);
        const DataFileLines again = DataFileLines::read(path);
        if (again.lines != file.lines || (marked && !again.byteOrderMark)) {
            std::abort();
        }
    } catch (const DataFileError&) {
        // A file that cannot be read (an invalid byte-order-marked text) is reported.
    }
    return 0;
}
