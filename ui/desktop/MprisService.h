#pragma once

#include "catalogue/TMainItem.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class MprisPlayerAdaptor;
class PlayerControls;
class PlayerModel;
class TView;

// The player on the desktop's media-player interface (MPRIS 2): the keyboard's media keys, the
// sound menu and the lock screen see what plays and control it. Registers
// "org.mpris.MediaPlayer2.tunavox" with the object "/org/mpris/MediaPlayer2" on the session bus;
// without a session bus (or with the name taken) it stays silent and the player runs as before.
//
// What it reports comes from the player model and the played row:
//  - PlaybackStatus: "Playing" while a station opens or plays, "Paused", or "Stopped" after a
//    stop, a failed opening or before anything played;
//  - Metadata: the stream title split at its first " - " into xesam:artist and xesam:title
//    (the whole title as xesam:title without one; the station name while there is no title),
//    xesam:album the station name, mpris:trackid one per title, and mpris:artUrl the picture to
//    show: the title's cover once the model has one (saved in the program's cache folder, a
//    new file name for every cover, also across runs, so the desktop never shows one it kept
//    from before), else the station's cached logo; none when neither is known;
//  - Volume: the model's volume (0.0 to 1.0);
//  - CanPlay while there is a station to start or resume, CanPause while one opens or plays,
//    CanGoNext/CanGoPrevious while the played station's list has another one (followed as the
//    lists change);
//  - CanSeek while a live-buffered station plays or is paused; Position is then the place heard
//    from the oldest byte its buffer keeps. Seek moves from there (not beyond live, not before the
//    oldest byte), SetPosition to a place of that span for the current track id, and every jump
//    is told by Seeked.
// Its actions go to the player's controls (the main window's, which do what its buttons do).
// OpenUri plays an http or https address (the rule of own stations) as a station of its own.
// A change is announced once, in one PropertiesChanged naming only what changed. UI thread
// only; it must go before the controls' owner does.
// (The bus sets the call context on the object its adaptors serve, hence QDBusContext here.)
class MprisService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.tunavox";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // `raise` brings the window back, from the tray too.
    // The view controller, when given, names the played station and plays what OpenUri opens.
    MprisService(PlayerModel& player, PlayerControls& controls, std::function<void()> raise,
                 TView* view = nullptr);
    ~MprisService() override;

    bool registered() const { return registered_; }

    // Read by the adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    bool canPlay() const;
    bool canPause() const;
    bool canStep() const;
    bool canSeek() const;
    qlonglong positionUs() const;

    // Actions of the desktop's controls.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qlonglong offsetUs);
    void setPosition(const QDBusObjectPath& track, qlonglong positionUs);
    // An address that is not an http or https one is refused with an error; nothing plays.
    void openUri(const QString& uri);
    void raise();
    void quit();

private:
    void followStationLists(TView& view);
    void titleChanged();
    void coverFound(const QImage& picture);
    QDBusObjectPath trackId() const;
    void dropCover();
    QString artFile() const;
    QVariantMap playerProperties() const;
    void announceChanges();
    // The row playing or last played, as the lists keep it.
    const TMainItem* playedRow() const;

    PlayerModel& player_;
    PlayerControls& controls_;
    MprisPlayerAdaptor* adaptor_;
    std::function<void()> raise_;
    QPointer<TView> view_;  // null once the view controller is gone
    bool registered_ = false;
    QString title_;  // the engine's title the track id was counted for
    int track_ = 0;
    QString coverFile_;      // the shown cover's copy in the cache folder; empty when none
    int covers_ = 0;         // covers saved, for the next file's name
    QVariantMap announced_;  // the player's properties as the desktop last learnt them
    TMainItem opened_{QStringLiteral("itemmychannel"), pmy};  // the station OpenUri plays
};
