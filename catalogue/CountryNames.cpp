/*
 * Builds the table from country code to name once, in the constructor, by joining a JSON list of
 * English names with a gettext catalogue keyed by those same names. Looking up a name afterwards
 * reads only that table. A file that cannot be read counts as empty, so names fall back to English
 * and, without the JSON list, to the codes themselves.
 */
#include "catalogue/CountryNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstdint>

namespace {

// Words are first read as little-endian, so a big-endian file shows this value with its bytes
// reversed, 0xde120495.
constexpr std::uint32_t moMagic = 0x950412de;
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes) {
        return {};
    }
    return file.readAll();
}

// Reads the 32-bit words of a catalogue in the byte order its magic number shows.
class Words {
public:
    explicit Words(const QByteArray& bytes) : bytes_(bytes) {
        const std::uint32_t magic = raw(0);
        swapped_ = magic != moMagic;
        valid_ = bytes.size() >= 28 && (magic == moMagic || qbswap(magic) == moMagic);
    }
    bool valid() const { return valid_; }
    std::uint32_t at(qsizetype offset) const {
        const std::uint32_t word = raw(offset);
        return swapped_ ? qbswap(word) : word;
    }
    // The text of a table entry (length, offset) at `entry`; null when it lies outside the file.
    QString text(qsizetype entry) const {
        const qsizetype length = at(entry);
        const qsizetype offset = at(entry + 4);
        if (offset < 0 || length < 0 || offset + length > bytes_.size()) {
            return {};
        }
        return QString::fromUtf8(bytes_.constData() + offset, length);
    }

private:
    // Gives 0 outside the file, so a table entry beyond the end reads as length 0 and its text is
    // empty.
    std::uint32_t raw(qsizetype offset) const {
        if (offset < 0 || offset + 4 > bytes_.size()) {
            return 0;
        }
        return qFromLittleEndian<std::uint32_t>(bytes_.constData() + offset);
    }

    // Not a copy: the array has to outlive this object.
    const QByteArray& bytes_;
    bool swapped_ = false;
    bool valid_ = false;
};

}  // namespace

CountryNames::CountryNames(const QString& language, const QString& folder,
                           const QString& localeFolder) {
    const QJsonObject root =
        QJsonDocument::fromJson(readSmallFile(folder + QStringLiteral("/iso_3166-1.json")))
            .object();
    QHash<QString, QString> translations;
    if (language != QLatin1String("en")) {
        translations = readCatalogue(readSmallFile(localeFolder + QLatin1Char('/') + language +
                                                   QStringLiteral("/LC_MESSAGES/iso_3166-1.mo")));
    }
    for (const QJsonValue entry : root.value(QStringLiteral("3166-1")).toArray()) {
        const QJsonObject country = entry.toObject();
        const QString english = country.value(QStringLiteral("name")).toString();
        const QString code = country.value(QStringLiteral("alpha_2")).toString();
        if (!code.isEmpty() && !english.isEmpty()) {
            names_.insert(code, translations.value(english, english));
        }
    }
}

QString CountryNames::name(const QString& code) const {
    return names_.value(code, code);
}

QHash<QString, QString> CountryNames::readCatalogue(const QByteArray& bytes) {
    QHash<QString, QString> table;
    const Words words(bytes);
    if (!words.valid()) {
        return table;
    }
    const qsizetype count = words.at(8);
    const qsizetype originals = words.at(12);
    const qsizetype translations = words.at(16);
    // Entries are 8 bytes: with the table at 28, entry 2 starts at 44 and needs 52 bytes in the
    // file. The translations table needs no such test, since entries outside the file give empty
    // texts and the pair is skipped. The empty original, under which gettext keeps its metadata,
    // is skipped as well.
    for (qsizetype i = 0; i < count && originals + i * 8 + 8 <= bytes.size(); ++i) {
        const QString original = words.text(originals + i * 8);
        const QString translation = words.text(translations + i * 8);
        if (!original.isEmpty() && !translation.isEmpty()) {
            table.insert(original, translation);
        }
    }
    return table;
}
