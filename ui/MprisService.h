#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class TMain;

// The player on the desktop's media-player interface (MPRIS 2): the keyboard's media keys, the
// sound menu and the lock screen see what plays and control it. Registers
// "org.mpris.MediaPlayer2.tunavox" with the object "/org/mpris/MediaPlayer2" on the session bus;
// without a session bus (or with the name taken) it stays silent and the player runs as before.
//
// It reads the player's state from the main window and drives the window's own actions, so the
// desktop's controls act exactly as the window's buttons do:
//  - PlaybackStatus: "Playing" while the Pause button is offered, "Stopped" after a stop, a
//    failed opening or before anything played, "Paused" otherwise;
//  - Metadata: xesam:title the stream title, xesam:artist and xesam:album the station name (as
//    players of streams do, so the desktop shows both), mpris:trackid one per title, and
//    mpris:artUrl the picture to show: the title's cover once the window shows one (saved in the
//    program's cache folder, a new file name for every cover, also across runs, so the desktop
//    never shows one it kept from before),
//    else the station's cached logo; none when neither is known;
//  - Volume: the volume slider, read and set (0.0 to 1.0).
// Every change is announced with PropertiesChanged. UI thread only; it watches the window's
// controls, so it must go before the window does.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.tunavox";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // `raise` brings the window back, from the tray too.
    MprisService(TMain& main, std::function<void()> raise);
    ~MprisService() override;

    bool registered() const { return registered_; }

    // Read by the adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);

    // Actions of the desktop's controls.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void raise();
    void quit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noticeShown(int id, const QString& str);
    void coverShown(const QImage& picture);
    void dropCover();
    QString artFile() const;
    void announce(const QString& interface, const QVariantMap& changed);
    void announcePlayer();

    TMain& main_;
    std::function<void()> raise_;
    bool registered_ = false;
    bool stopped_ = true;
    QString title_;
    int track_ = 0;
    QString coverFile_;  // the shown cover's copy in the cache folder; empty when none
    int covers_ = 0;     // covers saved, for the next file's name
};
