#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>

// The style book: the named style objects every window of the player draws with. It is data,
// compiled into the program as a JSON description beside its pictures (":/stylebook/"), so that
// a new look needs no change to the code.
//
// A style object is either an image object (a picture, such as the palette "temp.png" or a
// top-panel picture "zskin0") or a style object that dresses widgets: style-sheet declarations
// per state ("normal", "hot", "pressed", "checked", "focused", "disabled") and per sub-control
// ("::handle:vertical", "::indicator:checked", ...), a row height for
// list-row styles, and named children of four kinds:
//   brush        "foreground": the text colour of edits and memos;
//   text         a font colour, size and weight ("text", "desc", "duration", ...);
//   button text  four state colours: normal, hot (under the mouse), pressed and focused;
//   image        a picture (with optional hot and "on" variants), e.g. a button's state picture
//                or a list-row part such as "izb" or "info".
// Children that are parts of a list row carry a placement inside the row (Geometry).
//
// Description format (one JSON object):
//   { "sheet": "<style sheet appended for every window>",
//     "objects": { "<name>": { "image": "art/x.png", "height": 52,
//                              "normal": "<declarations>", "hot": "...", "::chunk": "...",
//                              "children": { "<name>": { "kind": "brush|text|buttontext|image",
//                                  "color": "#AARRGGBB", "hot": ..., "pressed": ..., "focused":
//                                  ..., "size": 13, "weight": 400, "align": "left|center|right",
//                                  "image": "art/a.png", "imageHot": ..., "imageOn": ...,
//                                  "rect": { "l": 0, "t": 0, "r": 0, "b": 0, "w": 22, "h": 22 } } }
//                                  } } }
// Picture paths are relative to the description file.
class StyleBook {
public:
    enum class ChildKind { Brush, Text, ButtonText, Image };
    enum class ObjectKind { Style, Image };

    // Placement of a part inside its owner, anchored like absolutely positioned boxes: a side
    // given with its opposite stretches, a side given with a size pins the part to that side.
    struct Geometry {
        int left = -1, top = -1, right = -1, bottom = -1, width = -1, height = -1;
        bool isSet() const { return left >= 0 || top >= 0 || right >= 0 || bottom >= 0; }
        QRect resolve(const QSize& owner) const;
    };

    struct Child {
        ChildKind kind = ChildKind::Text;
        QColor color;  // brush colour, font colour, or a button text's normal colour
        QColor hot, pressed, focused;
        int fontSize = 0;    // pixels; 0 = inherited
        int fontWeight = 0;  // CSS weight (400 normal, 600 semi-bold); 0 = inherited
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        QImage image, imageHot, imageOn;
        QString source, sourceHot, sourceOn;  // where the pictures came from (style-sheet urls)
        Geometry geometry;
    };

    struct Object {
        QString name;
        ObjectKind kind = ObjectKind::Style;
        int height = 0;  // list rows: the row height
        // Style-sheet declarations by state ("normal", "hot", ...) or by selector suffix for
        // sub-controls (keys starting with ':', e.g. "::handle:vertical").
        QMap<QString, QString> rules;
        std::map<QString, Child> children;
        // Image objects: a picture set at run time (setImage), else null.
        QImage image;
        QString source;  // image objects: the picture's file, empty if set at run time without one

        // An image object's picture: `image`, or else read from `source` each time it is asked
        // for. The book holds the palette and dozens of top-panel pictures, of which the windows
        // show one (through style sheets, which read the file themselves): none is kept decoded.
        QImage picture() const;
        const Child* child(const QString& childName) const;
        Child* child(const QString& childName);
    };

    // The book compiled into the program. Throws std::runtime_error when it cannot be read.
    static StyleBook shipped();
    // Reads a description file; pictures are looked up beside it. Throws std::runtime_error
    // naming the file and the fault.
    static StyleBook load(const QString& descriptionPath);

    const Object* find(const QString& name) const;
    Object* find(const QString& name);
    void insert(Object object);
    bool remove(const QString& name);
    QStringList names() const;  // sorted

    // Replaces the picture of an image object (e.g. the user's own top-panel picture); creates
    // the object when missing. sourcePath is the picture's file, empty when it has none.
    void setImage(const QString& name, const QImage& image, const QString& sourcePath = {});

    const QString& globalSheet() const { return sheet_; }

private:
    std::map<QString, Object> objects_;
    QString sheet_;
};
