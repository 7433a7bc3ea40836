#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QFrame;
class QLabel;
class QWidget;

// The player's own tooltips: one small framed box with a centred text that comes up under a
// control after the mouse has rested on it, stays for a time that grows with the text, and goes
// as soon as the mouse leaves. The box is a child of the control's window (never a window of its
// own), so it takes the theme's colours and stays inside the window. One box serves the whole
// program; at most one hint shows at a time.
//
// States: hidden (no parent) -> pending (child of a window, hidden, timer at the show delay)
// -> shown (timer at the display time) -> hidden. Entering a control re-arms; leaving hides.
//
// A control that reacts to the mouse entering or leaving by itself declares it with the
// dynamic properties "ownEnterHandling" / "ownLeaveHandling" (true) before AttachHint: with its
// own enter handling it never gets the pop-up; with its own leave handling the pop-up shows but
// only the timer hides it. The hint text lives in the control's property "hintText".
class HintPopup : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kHintProperty = "hintText";
    static constexpr const char* kOwnEnterProperty = "ownEnterHandling";
    static constexpr const char* kOwnLeaveProperty = "ownLeaveHandling";

    static constexpr int kStartShowDelay = 900;
    static constexpr int kStartDisplayTime = 2000;
    static constexpr int kMsPerCharacter = 45;

    HintPopup();
    ~HintPopup() override;

    // The process-wide box used by AttachHint and SetHintStyle. It lives until release().
    static HintPopup& shared();
    // Ends the shared box (at program end; also done when the application quits).
    static void release();

    void attach(QWidget* control, const QString& text);
    void setStyle(int showDelay, int displayTime, bool lengthen, const QColor& fill,
                  const QColor& text, const QColor& border);

    // The timer's handler: pending -> shown, shown -> hidden.
    void onTimer();

    int showDelay() const { return showDelay_; }
    int displayTime() const { return displayTime_; }
    bool lengthen() const { return lengthen_; }
    int displayIntervalFor(const QString& text) const;
    QColor fillColour() const { return fill_; }
    QColor textColour() const { return text_; }
    QColor borderColour() const { return border_; }

    QFrame* box();  // created on first use (and again if its window took it down)
    QLabel* label();
    QMargins labelMargins() const;
    const QTimer& timer() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(QWidget* control);
    void leave();
    void place(QWidget* control, QWidget* window);
    void detachBox();
    void applyColours();

    QPointer<QFrame> box_;
    QLabel* label_ = nullptr;  // owned by the box
    QTimer timer_;
    int showDelay_ = kStartShowDelay;
    int displayTime_ = kStartDisplayTime;
    bool lengthen_ = false;
    QColor fill_{0xFF, 0xFF, 0xE1}, text_{Qt::black}, border_{0x76, 0x76, 0x76};
};

// Sets the hint text of a control and installs the enter and leave handling it lacks; calling
// it again for the same control only replaces the text. The hint is also the accessible name of
// a button without text, and the accessible description of any other control.
void AttachHint(QWidget* control, const QString& text);
// Show delay and display time in milliseconds, the lengthen flag (45 ms more per character),
// then the box's fill, text and border colours.
void SetHintStyle(int showDelay, int displayTime, bool lengthen, QColor fill, QColor text,
                  QColor border);
