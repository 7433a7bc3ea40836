#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Beside the title while the sound plays behind live (a pause, a jump back in a live-buffered
// station): how far behind ("-02:15") and the button that goes back to live. Hidden while the
// sound is live. UI thread.
class LiveControl : public QWidget {
    Q_OBJECT
public:
    explicit LiveControl(QWidget* parent);

    // "-mm:ss", or "-h:mm:ss" from an hour on.
    static QString behindText(qint64 behindLiveMs);
    void showBehind(qint64 behindLiveMs);
    void setTexts(const QString& button, const QString& buttonHint, const QString& labelHint);

    QLabel* behind() const { return behind_; }
    QPushButton* live() const { return live_; }

Q_SIGNALS:
    void liveWanted();

private:
    QLabel* behind_;
    QPushButton* live_;
};
