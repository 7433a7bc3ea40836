/*
 * Reads a JSON description into named style objects with rules, colours, pictures and anchored
 * child rectangles, and offers lookup and editing of the result. load() parses the document and
 * lets a Reader build each object, whose children are read in turn. A bad picture, colour or child
 * kind throws through fail(), so a caller never receives a half-filled book, whereas absent
 * optional values become defaults. Pictures of children are decoded during loading, while those of
 * objects are only checked and are decoded when picture() is called.
 */
#include "ui/style/StyleBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kShippedDescription = QStringLiteral(":/stylebook/stylebook.json");

// Being noreturn, it lets kind() end in a call to it without returning a value.
[[noreturn]] void fail(const QString& file, const QString& what) {
    throw std::runtime_error(QStringLiteral("Style book %1: %2").arg(file, what).toStdString());
}

// Resolves one anchored axis: (start, end, size) against the owner's extent.
std::pair<int, int> resolveAxis(int start, int end, int size, int extent) {
    // A negative value means "not given". With an extent of 100, start 10 and end 20 give {10,
    // 70}, and the size is ignored because both sides are fixed; end 5 with size 30 gives {65,
    // 30}; start 10 without a size runs to the far edge as {10, 90}; size 40 alone is centred as
    // {30, 40}.
    if (start >= 0 && end >= 0) {
        // Offsets that together exceed the extent give a length of zero, not a negative one.
        return {start, qMax(0, extent - start - end)};
    }
    const int length = qMax(0, size);
    if (end >= 0) {
        return {extent - end - length, length};
    }
    if (start >= 0) {
        return {start, size >= 0 ? length : qMax(0, extent - start)};
    }
    return {(extent - length) / 2, length};  // no side given: centred
}

class Reader {
public:
    // The file name serves the error messages; the directory is the base for the relative picture
    // paths.
    Reader(QString file, QDir base) : file_(std::move(file)), base_(std::move(base)) {}

    // The file of an object's picture, checked to be a readable picture without decoding it.
    QString pictureFile(const QString& relative) const {
        if (relative.isEmpty()) {
            return {};
        }
        const QString source = base_.filePath(relative);
        QImageReader reader(source);
        // Asking for the size as well makes sure that the header can be read, but damage further
        // into the picture data can go unnoticed here.
        if (!reader.canRead() || !reader.size().isValid()) {
            fail(file_, QStringLiteral("picture \"%1\" cannot be read").arg(relative));
        }
        return source;
    }

    // Unlike pictureFile(), this decodes the whole picture. For an empty name the source is left
    // untouched and a null image is returned, which is how an absent variant is recognised.
    QImage picture(const QString& relative, QString* source) const {
        if (relative.isEmpty()) {
            return {};
        }
        *source = base_.filePath(relative);
        QImage image(*source);
        if (image.isNull()) {
            fail(file_, QStringLiteral("picture \"%1\" cannot be read").arg(relative));
        }
        return image;
    }

    QColor colour(const QJsonObject& json, const char* key) const {
        const QString text = json.value(QLatin1String(key)).toString();
        // An absent key, or a value that is not a string, gives an invalid colour and no error;
        // only a text that does not parse as a colour is rejected.
        if (text.isEmpty()) {
            return {};
        }
        const QColor colour = QColor::fromString(text);
        if (!colour.isValid()) {
            fail(file_, QStringLiteral("\"%1\" is not a colour").arg(text));
        }
        return colour;
    }

    StyleBook::Object object(const QString& name, const QJsonObject& json) const {
        StyleBook::Object object;
        object.name = name;
        object.height = json.value(QLatin1String("height")).toInt();
        // The mere presence of the key makes the object an image, even when its path is empty.
        if (json.contains(QLatin1String("image"))) {
            object.kind = StyleBook::ObjectKind::Image;
            object.source = pictureFile(json.value(QLatin1String("image")).toString());
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (isRuleKey(it.key())) {
                object.rules.insert(it.key(), it.value().toString());
            }
        }
        const QJsonObject children = json.value(QLatin1String("children")).toObject();
        for (auto it = children.begin(); it != children.end(); ++it) {
            // The dotted path, such as "itemchans.bg", names the child in an error message; the
            // child is stored under its short key.
            object.children.emplace(it.key(), child(name + '.' + it.key(), it.value().toObject()));
        }
        return object;
    }

private:
    // Rules are recognised among the object's other keys by a fixed state name or by a leading
    // colon, so "height" or "children" never ends up as a rule.
    static bool isRuleKey(const QString& key) {
        static const QStringList states = {"normal",  "hot",     "pressed",
                                           "checked", "focused", "disabled"};
        return states.contains(key) || key.startsWith(':');
    }

    StyleBook::Child child(const QString& path, const QJsonObject& json) const {
        StyleBook::Child child;
        child.kind = kind(path, json.value(QLatin1String("kind")).toString());
        child.color = colour(json, "color");
        child.hot = colour(json, "hot");
        child.pressed = colour(json, "pressed");
        child.focused = colour(json, "focused");
        child.fontSize = json.value(QLatin1String("size")).toInt();
        child.fontWeight = json.value(QLatin1String("weight")).toInt();
        child.align = alignment(json.value(QLatin1String("align")).toString());
        child.image = picture(json.value(QLatin1String("image")).toString(), &child.source);
        child.imageHot =
            picture(json.value(QLatin1String("imageHot")).toString(), &child.sourceHot);
        child.imageOn = picture(json.value(QLatin1String("imageOn")).toString(), &child.sourceOn);
        child.geometry = geometry(json.value(QLatin1String("rect")).toObject());
        return child;
    }

    // There is no default kind: a child that leaves "kind" out arrives here with an empty text and
    // fails the load.
    StyleBook::ChildKind kind(const QString& path, const QString& text) const {
        if (text == QLatin1String("brush")) {
            return StyleBook::ChildKind::Brush;
        }
        if (text == QLatin1String("text")) {
            return StyleBook::ChildKind::Text;
        }
        if (text == QLatin1String("buttontext")) {
            return StyleBook::ChildKind::ButtonText;
        }
        if (text == QLatin1String("image")) {
            return StyleBook::ChildKind::Image;
        }
        fail(file_, QStringLiteral("\"%1\" has the unknown kind \"%2\"").arg(path, text));
    }

    static Qt::Alignment alignment(const QString& text) {
        if (text == QLatin1String("center")) {
            return Qt::AlignCenter;
        }
        if (text == QLatin1String("right")) {
            return Qt::AlignRight | Qt::AlignVCenter;
        }
        // An absent or unknown alignment quietly means left, unlike an unknown kind.
        return Qt::AlignLeft | Qt::AlignVCenter;
    }

    static StyleBook::Geometry geometry(const QJsonObject& json) {
        const auto side = [&json](const char* key) {
            // The default of -1 is what resolveAxis() takes as "not given", so an offset of 0
            // stays a real anchor. toInt() also returns it for a number that is not whole, such as
            // 2.5.
            return json.value(QLatin1String(key)).toInt(-1);
        };
        return {side("l"), side("t"), side("r"), side("b"), side("w"), side("h")};
    }

    QString file_;
    QDir base_;
};

}  // namespace

// The two axes are independent, so a part may be stretched horizontally and centred vertically.
// The result is relative to the owner's top left corner.
QRect StyleBook::Geometry::resolve(const QSize& owner) const {
    const auto [x, w] = resolveAxis(left, right, width, owner.width());
    const auto [y, h] = resolveAxis(top, bottom, height, owner.height());
    return {x, y, w, h};
}

const StyleBook::Child* StyleBook::Object::child(const QString& childName) const {
    const auto it = children.find(childName);
    return it == children.end() ? nullptr : &it->second;
}

// An image held in memory wins over the file. Otherwise the file is decoded on each call and the
// result is not kept, so a caller that needs it often should hold on to it. With neither, the
// image is null.
QImage StyleBook::Object::picture() const {
    if (!image.isNull() || source.isEmpty()) {
        return image;
    }
    return QImage(source);
}

StyleBook::Child* StyleBook::Object::child(const QString& childName) {
    const auto it = children.find(childName);
    return it == children.end() ? nullptr : &it->second;
}

StyleBook StyleBook::shipped() {
    return load(kShippedDescription);
}

StyleBook StyleBook::load(const QString& descriptionPath) {
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(descriptionPath, file.errorString());
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        fail(descriptionPath, error.errorString());
    }
    // Picture paths are relative to the description's own directory, which works for resource
    // paths as well as for files on disk.
    const Reader reader(descriptionPath, QFileInfo(descriptionPath).dir());
    StyleBook book;
    book.sheet_ = document.object().value(QLatin1String("sheet")).toString();
    const QJsonObject objects = document.object().value(QLatin1String("objects")).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        book.insert(reader.object(it.key(), it.value().toObject()));
    }
    return book;
}

// Returns a pointer into the book, or null for an unknown name; it must not be used after the
// object has been removed.
const StyleBook::Object* StyleBook::find(const QString& name) const {
    const auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : &it->second;
}

StyleBook::Object* StyleBook::find(const QString& name) {
    const auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : &it->second;
}

void StyleBook::insert(Object object) {
    // The key is copied out first because the object, name included, is moved into the map. An
    // object already stored under that name is replaced as a whole.
    QString name = object.name;
    objects_.insert_or_assign(std::move(name), std::move(object));
}

bool StyleBook::remove(const QString& name) {
    return objects_.erase(name) > 0;
}

QStringList StyleBook::names() const {
    QStringList names;
    for (const auto& entry : objects_) {
        names.append(entry.first);
    }
    return names;
}

// Only the kind, image and source change; the height, rules and children of an existing object
// stay. A null image with a path makes picture() read from that path.
void StyleBook::setImage(const QString& name, const QImage& image, const QString& sourcePath) {
    Object* object = find(name);
    if (object == nullptr) {
        Object created;
        created.name = name;
        insert(std::move(created));
        // The created object was moved into the book, so the stored one has to be looked up before
        // it is filled.
        object = find(name);
    }
    object->kind = ObjectKind::Image;
    object->image = image;
    object->source = sourcePath;
}
