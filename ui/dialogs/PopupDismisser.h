#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Closes a pop-up frame of the main window (a child widget, not a window of its own) the way a
// menu closes: on Escape, and on a mouse press anywhere outside it. A press on the control that
// opened it closes it and goes no further, so that the control opens and closes it in turn;
// a press elsewhere still reaches its widget. While a pop-up is watched the dismisser listens to
// the whole application; it stops as soon as the pop-up is hidden, however that happens.
class PopupDismisser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PopupDismisser() override;

    void watch(QWidget* popup, QWidget* opener);
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressOutside(QObject* watched);

    QPointer<QWidget> popup_, opener_;
    bool listening_ = false;
};
