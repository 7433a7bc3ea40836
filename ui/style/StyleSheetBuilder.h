#pragma once

#include <QString>

class QColor;
class QWidget;
class StyleBook;

// Turns the style book into one Qt style sheet that dresses every widget of a window by its
// style name. A widget takes a style by carrying the dynamic property "styleName" (set it with
// setStyleName, which also repolishes the widget so that a switch such as the record button's
// blink shows at once). A widget inside a styled widget may name a child of that style with the
// property "stylePart" (e.g. a label with stylePart "desc" inside a widget of style "itemchans")
// to take that child's font colour.
//
// For a style object the sheet holds, with the states mapped to pseudo-states
// (hot -> :hover, pressed -> :pressed, checked -> :checked, focused -> :focus, disabled ->
// :disabled):
//  - the object's declarations for each state and sub-control;
//  - the font of its "text" child (colour, size, weight; a button text's four state colours);
//  - the colour of its "foreground" brush (the text colour of edits and memos);
//  - the pictures of its image children named after states ("normal", "hot", ...);
//  - image objects as a stretched border image.
class StyleSheetBuilder {
public:
    static constexpr const char* kStyleProperty = "styleName";
    static constexpr const char* kPartProperty = "stylePart";

    static QString build(const StyleBook& book);
    static void setStyleName(QWidget* widget, const QString& styleName);
    // A colour as a style sheet value, alpha included.
    static QString cssColour(const QColor& colour);
};
