#include "online/UpdateDescription.h"

#include "core/OutsideText.h"

#include <QXmlStreamReader>

#include <cmath>

UpdateDescription UpdateDescription::parse(const QByteArray& document) {
    UpdateDescription description;
    QXmlStreamReader reader(document);
    if (!reader.readNextStartElement()) {
        throw UpdateError("The update description has no root element");
    }
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        QString* field = name == QLatin1String("version") ? &description.version
                         : name == QLatin1String("ru")    ? &description.ru
                         : name == QLatin1String("en")    ? &description.en
                                                          : nullptr;
        if (field != nullptr) {
            *field =
                OutsideText::tamed(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else {
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError()) {
        throw UpdateError("The update description is not readable: " +
                          reader.errorString().toStdString());
    }
    return description;
}

QString UpdateDescription::notes(const QString& languageId) const {
    return languageId == QLatin1String("ru") ? ru : en;
}

QString installerSizeText(qint64 bytes) {
    // Rounding comes before the split, so a carry reaches the whole part: 2086666 bytes give 20
    // tenths and "2 MB", 524288 give 5 and ".5 MB".
    const qint64 tenths = std::llround(double(bytes) * 10.0 / 1048576.0);
    const qint64 whole = tenths / 10;
    const qint64 tenth = tenths % 10;
    QString text = whole > 0 ? QString::number(whole) : QString();
    if (tenth != 0) {
        text += QLatin1Char('.') + QString::number(tenth);
    }
    return (text.isEmpty() ? QStringLiteral("0") : text) + QStringLiteral(" MB");
}
