/*
 * Generates the style sheet text from the style book and keeps no state between calls. build()
 * puts the global sheet first, then walks the objects in name order: an image object gives one
 * border-image rule, a style object gives its state rules, then its sub-control rules, then the
 * rules for its text parts. These pass through rule(), which drops a rule without declarations.
 * The selectors match dynamic properties of the widgets, so a widget whose property changes later
 * has to be repolished, which setStyleName() does.
 */
#include "ui/style/StyleSheetBuilder.h"

#include "ui/style/StyleBook.h"

#include <QStyle>
#include <QWidget>

namespace {

// `state` serves twice: as the key into an object's rules and as the name of the image child that
// supplies the state's picture. `pseudo` is appended to the object's selector as it stands.
struct StateSelector {
    const char* state;
    const char* pseudo;
};

// Later rules win among equal selectors: the mouse outranks the keyboard focus, pressing outranks
// the mouse, and a disabled widget shows as disabled whatever else holds.
constexpr StateSelector kStates[] = {{"normal", ""},          {"focused", ":focus"},
                                     {"hot", ":hover"},       {"checked", ":checked"},
                                     {"pressed", ":pressed"}, {"disabled", ":disabled"}};

// Backslashes are doubled before quotes are escaped. In the other order the backslash put before a
// quote would itself be doubled, and the quote would end the url early.
QString cssUrl(const QString& path) {
    QString escaped = path;
    escaped.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
    return QStringLiteral("url(\"%1\")").arg(escaped);
}

QString selectorFor(const QString& styleName) {
    QString escaped = styleName;
    escaped.replace('"', QLatin1String("\\\""));
    return QStringLiteral("*[%1=\"%2\"]").arg(StyleSheetBuilder::kStyleProperty, escaped);
}

// An invalid colour or a zero size or weight adds no declaration, so the widget keeps what it
// inherits. Size 13 and weight 600 without a colour give " font-size: 13px; font-weight: 600;".
// The leading space and closing semicolon let callers append the pieces freely.
QString fontDeclarations(const StyleBook::Child& child) {
    QString css;
    if (child.color.isValid()) {
        css += QStringLiteral(" color: %1;").arg(StyleSheetBuilder::cssColour(child.color));
    }
    if (child.fontSize > 0) {
        css += QStringLiteral(" font-size: %1px;").arg(child.fontSize);
    }
    if (child.fontWeight > 0) {
        css += QStringLiteral(" font-weight: %1;").arg(child.fontWeight);
    }
    return css;
}

// What the object's children add to one state's rule.
QString childDeclarations(const StyleBook::Object& object, const QString& state) {
    QString css;
    const StyleBook::Child* text = object.child(QStringLiteral("text"));
    // The font goes into the normal rule alone, since the other states fall back to it. The
    // foreground colour is written after the text colour, so it wins when an object has both.
    if (state == QLatin1String("normal")) {
        if (text != nullptr && text->kind != StyleBook::ChildKind::Image) {
            css += fontDeclarations(*text);
        }
        const StyleBook::Child* foreground = object.child(QStringLiteral("foreground"));
        if (foreground != nullptr && foreground->color.isValid()) {
            css +=
                QStringLiteral(" color: %1;").arg(StyleSheetBuilder::cssColour(foreground->color));
        }
    } else if (text != nullptr && text->kind == StyleBook::ChildKind::ButtonText) {
        // Only a button text changes colour with the state. "checked" and "disabled" have no
        // colour of their own here: they get an invalid QColor, which adds nothing.
        const QColor colour = state == QLatin1String("hot")       ? text->hot
                              : state == QLatin1String("pressed") ? text->pressed
                              : state == QLatin1String("focused") ? text->focused
                                                                  : QColor();
        if (colour.isValid()) {
            css += QStringLiteral(" color: %1;").arg(StyleSheetBuilder::cssColour(colour));
        }
    }
    // A picture is used only when it has a file, because the sheet can refer to it by url alone; a
    // child with just a decoded image adds nothing here.
    const StyleBook::Child* picture = object.child(state);
    if (picture != nullptr && picture->kind == StyleBook::ChildKind::Image &&
        !picture->source.isEmpty()) {
        css += QStringLiteral(" image: %1;").arg(cssUrl(picture->source));
    }
    return css;
}

QString rule(const QString& selector, const QString& declarations) {
    const QString body = declarations.trimmed();
    return body.isEmpty() ? QString() : QStringLiteral("%1 { %2 }\n").arg(selector, body);
}

QString styleObjectRules(const StyleBook::Object& object) {
    const QString selector = selectorFor(object.name);
    QString sheet;
    for (const StateSelector& state : kStates) {
        const QString name = QLatin1String(state.state);
        // The children's declarations follow the object's own and so override them within the
        // rule. The two texts are joined as they stand, so the object's text must end with a
        // semicolon wherever a child adds to it.
        sheet += rule(selector + QLatin1String(state.pseudo),
                      object.rules.value(name) + childDeclarations(object, name));
    }
    // Keys starting with ':' are selector suffixes: "::chunk" on style "x" gives
    // *[styleName="x"]::chunk. The plain state names were handled by the loop above.
    for (auto it = object.rules.begin(); it != object.rules.end(); ++it) {
        if (it.key().startsWith(':')) {
            sheet += rule(selector + it.key(), it.value());
        }
    }
    // "text" is left out because its font is already in the object's own rules. The space in the
    // part selector makes it a descendant match, so the part may sit at any depth inside the
    // styled widget.
    for (const auto& [childName, child] : object.children) {
        if (childName != QLatin1String("text") && child.kind == StyleBook::ChildKind::Text) {
            const QString partSelector =
                QStringLiteral("%1 *[%2=\"%3\"]")
                    .arg(selector, StyleSheetBuilder::kPartProperty, childName);
            sheet += rule(partSelector, fontDeclarations(child));
        }
    }
    return sheet;
}

QString imageObjectRule(const StyleBook::Object& object) {
    if (object.source.isEmpty()) {
        return {};  // a picture set at run time without a file is drawn by its window
    }
    // The four zero cuts leave no fixed border, so the whole picture stretches over the widget.
    return rule(
        selectorFor(object.name),
        QStringLiteral("border-image: %1 0 0 0 0 stretch stretch;").arg(cssUrl(object.source)));
}

}  // namespace

QString StyleSheetBuilder::build(const StyleBook& book) {
    QString sheet = book.globalSheet() + '\n';
    for (const QString& name : book.names()) {
        // The dereference relies on names() listing only objects that find() knows.
        const StyleBook::Object& object = *book.find(name);
        sheet += object.kind == StyleBook::ObjectKind::Image ? imageObjectRule(object)
                                                             : styleObjectRules(object);
    }
    return sheet;
}

void StyleSheetBuilder::setStyleName(QWidget* widget, const QString& styleName) {
    widget->setProperty(kStyleProperty, styleName);
    // Qt does not match property selectors again when a dynamic property changes. The property
    // therefore has to be set first; unpolish and polish then make the style look up the rules
    // anew, and update() repaints.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString StyleSheetBuilder::cssColour(const QColor& colour) {
    // The alpha is written on Qt's 0 to 255 scale, not as the 0 to 1 fraction of web CSS:
    // 0x44FFFFFF becomes rgba(255, 255, 255, 68).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}
