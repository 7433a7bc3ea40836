#pragma once

#include <QLabel>
#include <QPixmap>

// A label of the scrolling title line: it holds the text, place and look of one copy of the
// title, and the title area (TitleBand) paints it. The title moves a pixel every tick while its
// text stays the same, so the text is laid out and drawn once into a picture that each paint
// copies; it is drawn again when the text, font, colours or size change.
class TitleLabel : public QLabel {
public:
    explicit TitleLabel(QWidget* parent);

    // The label's look: its text as a plain-text label draws it, on a transparent picture of
    // the label's size.
    const QPixmap& picture();

protected:
    // The title area paints the label.
    void paintEvent(QPaintEvent*) override {}
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawText();

    QPixmap picture_;
    QString drawnText_;
};
