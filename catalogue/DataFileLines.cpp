#include "catalogue/DataFileLines.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <simdjson.h>

namespace {

const QByteArray legacyEncoding = "windows-1251";

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
    throw DataFileError((what + path + QStringLiteral(": ") + reason).toUtf8().toStdString());
}

bool isValidUtf8(const QByteArray& bytes) {
    return simdjson::validate_utf8(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A damaged file can decode to surrogates without their partner (an out-of-range UTF-32 value
// does), which no encoding writes back: they are held as U+FFFD, which is what a write would make
// of them, so that a file read and written back reads the same.
QString withoutLoneSurrogates(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return text;
}

}  // namespace

DataFileLines DataFileLines::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot read "), path, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("Cannot read "), path, file.errorString());
    }
    return parse(bytes);
}

DataFileLines DataFileLines::parse(const QByteArray& bytes) {
    DataFileLines result;
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        result.encoding = QStringConverter::nameForEncoding(*marked);
        result.byteOrderMark = true;
    } else if (!isValidUtf8(bytes)) {
        result.encoding = legacyEncoding;
    }
    QStringDecoder decoder(result.encoding.constData());  // drops a leading byte-order mark
    result.lines = splitLines(withoutLoneSurrogates(decoder.decode(bytes)));
    return result;
}

QStringList DataFileLines::splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            continue;
        }
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        lines << text.mid(start);
    }
    return lines;
}

QByteArray DataFileLines::encoded() const {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    const QString marked = QChar(QChar::ByteOrderMark) + text;  // encoded, exactly the mark
    QStringEncoder encoder(encoding.constData());
    QByteArray bytes = encoder.encode(byteOrderMark ? marked : text);
    if (encoder.hasError()) {
        // Text the old 8-bit encoding cannot hold (a station name in another script) would be
        // lost as "?": the file moves to UTF-8, which the reader recognises.
        bytes = QStringEncoder(QStringConverter::Utf8).encode(text);
    }
    // Without a mark the reader guesses the encoding, and edited lines can mislead it: Windows-
    // 1251 text that is valid UTF-8 once the line that was not has gone, or a first line that
    // starts like a byte-order mark. Such lines are written in UTF-8 behind its mark.
    if (parse(bytes).lines != lines) {
        return QStringEncoder(QStringConverter::Utf8).encode(marked);
    }
    return bytes;
}

void DataFileLines::write(const QString& path) const {
    const QByteArray bytes = encoded();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("Cannot write "), path, file.errorString());
    }
}
