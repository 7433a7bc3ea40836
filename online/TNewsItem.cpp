#include "online/TNewsItem.h"

#include "core/OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString textOf(const QJsonObject& object, const char* name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isString()) {
        return OutsideText::tamed(value.toString());
    }
    if (value.isDouble()) {
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    if (value.isUndefined()) {
        throw NewsError("The announcement has no \"" + std::string(name) + "\"");
    }
    throw NewsError("The announcement's \"" + std::string(name) + "\" is not a text");
}

int idOf(const QJsonObject& object) {
    const QString text = textOf(object, "id");
    bool ok = false;
    // Fails for an empty text, for a fraction such as "12.5" and for a number beyond the range of
    // int.
    const int id = text.toInt(&ok, 10);
    if (!ok) {
        throw NewsError("'" + text.toStdString() + "' is not a valid integer value");
    }
    return id;
}

}  // namespace

TNewsItem TNewsItem::fromJson(const QJsonObject& object) {
    TNewsItem item;
    item.id = idOf(object);
    item.date = textOf(object, "date");
    item.zag = textOf(object, "zag");
    item.zag_ru = textOf(object, "zag_ru");
    item.txt = textOf(object, "txt");
    item.txt_ru = textOf(object, "txt_ru");
    item.logo = textOf(object, "logo");
    item.url = textOf(object, "url");
    return item;
}

void TNewsItem::setPicture(const QByteArray& bytes) {
    bit = QImage::fromData(bytes);
    // Empty bytes do not decode either, so a failed picture download ends in the same grey
    // picture.
    if (bit.isNull()) {
        bit = QImage(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
        bit.fill(QColor::fromRgba(kNoPicture));
    }
}

NewsList NewsList::parse(const QByteArray& document, int lastDismissed) {
    NewsList list;
    const QJsonDocument json = QJsonDocument::fromJson(document);
    // Text that is not valid JSON gives a null document and ends here too, with `error` left
    // empty.
    if (!json.isArray()) {
        return list;
    }
    try {
        for (const QJsonValue& element : json.array()) {
            if (!element.isObject()) {
                throw NewsError("An announcement is not a JSON object");
            }
            const QJsonObject object = element.toObject();
            // The id is read first, so a dismissed element may lack other members without ending
            // the reading. With 5 dismissed, the ids 5, 6, "x", 7 give 6 alone plus the error for
            // "x".
            if (idOf(object) > lastDismissed) {
                list.items.append(TNewsItem::fromJson(object));
            }
        }
    } catch (const NewsError& error) {
        list.error = QString::fromStdString(error.what());
    }
    return list;
}
