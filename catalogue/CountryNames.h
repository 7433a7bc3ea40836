#pragma once

#include <QHash>
#include <QString>

// Country names by two-letter code (ISO 3166-1 alpha-2), in the interface language, from the
// system's ISO code lists (Debian's iso-codes: the English names in JSON, their translations in
// the gettext catalogue of each language). A code the lists do not know keeps its code as name;
// a language without a translation gets the English names. Read once per object; any thread.
class CountryNames {
public:
    // `folder`: the iso-codes data folder; the default is the system's.
    explicit CountryNames(const QString& language,
                          const QString& folder = QStringLiteral("/usr/share/iso-codes/json"),
                          const QString& localeFolder = QStringLiteral("/usr/share/locale"));

    // The name for an upper-case code such as "DE".
    QString name(const QString& code) const;

    // A gettext catalogue (.mo) read into original -> translation; empty when it is not one.
    static QHash<QString, QString> readCatalogue(const QByteArray& bytes);

private:
    QHash<QString, QString> names_;
};
