#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A data file that cannot be read or written; what() is a readable UTF-8 message naming the file.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A small text file of the data folder (favourites, own stations), read and written whole as a
// list of lines.
//  - Lines are split at CR LF, LF or CR; a line break at the end of the file starts no further
//    line. Every written line ends with CR LF.
//  - Encoding: a file that starts with a byte-order mark (UTF-8, UTF-16, UTF-32) is read in the
//    encoding the mark names and written back in it, with the mark. Otherwise the text is in the
//    locale's 8-bit encoding, UTF-8 on current desktops; a file that is not valid UTF-8 comes from
//    an older 8-bit system and is read as Windows-1251, and written back in Windows-1251 too,
//    unless it now holds text that encoding cannot represent: then it moves to UTF-8. Lines that
//    would read back differently (edited Windows-1251 text that has become valid UTF-8, a first
//    line that starts like a byte-order mark) are written in UTF-8 behind its mark.
//  - Writing replaces the file atomically (a temporary file beside it, flushed, then renamed over
//    it), so a crash or a kill during a write leaves the old file or the new one, never a torn or
//    empty one, and the user's favourites and own stations are never lost.
class DataFileLines {
public:
    static DataFileLines read(const QString& path);  // throws DataFileError
    void write(const QString& path) const;           // throws DataFileError

    QStringList lines;
    // The name QStringDecoder and QStringEncoder know the file's encoding by.
    QByteArray encoding = "UTF-8";
    bool byteOrderMark = false;

private:
    static DataFileLines parse(const QByteArray& bytes);
    static QStringList splitLines(const QString& text);
    QByteArray encoded() const;
};
