#pragma once

#include <QLabel>
#include <QPixmap>

// A label of the scrolling title line. The title moves a pixel every tick while its text stays
// the same, so the text is laid out and drawn once into a picture, and each paint only copies
// that picture; it is drawn again when the text, font, colours or size change.
class TitleLabel : public QLabel {
public:
    explicit TitleLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawText();

    QPixmap picture_;
    QString drawnText_;
};
