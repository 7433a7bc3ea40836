#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include "playback/ShiftPosition.h"

#include <mutex>

// What the player is doing, free of any window: the playing state, the station, the current
// title, its cover, the volume and whether a recording runs. The engine keeps it up to date (the
// cover lookup adds the cover); the main window, the desktop's media controls, the tray, the
// cover lookup and the recorder follow it.
//
// Any thread may change it and read it. Each setter tells only a real change, with the new value,
// on the thread that made it; receivers on the UI thread connect queued, so they get the changes
// in the order they were made and never hold up the thread that made them (a receiver that is
// gone by then is simply not called). `changed` follows every change, for those that only want
// to look again.
class PlayerModel : public QObject {
    Q_OBJECT
public:
    // Opening: a station was asked for and its stream is not created yet (each opening is told,
    // also one after another). Buffering: the stream
    // was created and fills its network buffer. A Stop and the end of the program are Stopped;
    // an opening that did not succeed is Failed, with its reason.
    enum class State { Stopped, Opening, Buffering, Playing, Paused, Failed };
    Q_ENUM(State)

    struct Failure {
        int number = 0;  // EngineError
        QString reason;  // OpeningFailure::noticeText()
    };
    struct TitleParts {
        QString artist;  // empty when the title names none
        QString title;
    };
    // "Artist - Title" as its two parts; a title without the separator, or with nothing on one
    // side of it, is all title.
    static TitleParts splitTitle(const QString& streamTitle);

    State state() const;
    int bufferPercent() const;    // while buffering; -1 before the first figure
    Failure failure() const;      // the last failed opening's
    QString stationName() const;  // of the station asked for last (its row's name)
    QByteArray address() const;   // the station's address as opened (with its quality suffix)
    bool hasTitle() const;        // the stream has published its title (which may be empty)
    QString title() const;        // raw, as published; empty while none was
    TitleParts titleParts() const;
    // The current title's cover; null while none is known. A new title has none until its lookup
    // answers: that is told by titleChanged alone (a window may keep showing the last cover
    // meanwhile), and the lookup's answer by coverChanged.
    QImage cover() const;
    int volume() const;  // 0 to 100
    bool recording() const;
    // Where the listener of a live-buffered station stands: how far behind live (a pause, a jump
    // back), the place heard within the span kept; not seekable for any other stream.
    ShiftPosition shift() const;

    void setState(State state);  // not Buffering or Failed: they have setters of their own
    void setBuffering(int percent);
    void setFailed(int number, const QString& reason);
    void setStationName(const QString& name);
    void setAddress(const QByteArray& address);
    void setTitle(const QString& title);  // published
    void clearTitle();                    // nothing published (yet) for this stream
    // The cover found for `title`; dropped when another title came meanwhile.
    void setCover(const QString& title, const QImage& cover);
    void setVolume(int volume);
    void setRecording(bool recording);
    // Kept at every report; told when the stream becomes seekable or not and when the whole
    // seconds behind live change.
    void setShift(const ShiftPosition& shift);
    // The sound jumped within the buffer, to `positionMs` from its oldest byte kept.
    void tellJump(qint64 positionMs);

Q_SIGNALS:
    void stateChanged(PlayerModel::State state);
    void bufferingChanged(int percent);
    void failed(int number, const QString& reason);  // after stateChanged(Failed)
    void stationNameChanged(const QString& name);
    void addressChanged(const QByteArray& address);
    // `published` false: the title was cleared (a new opening, a stop).
    void titleChanged(const QString& title, bool published);
    void coverChanged(const QImage& cover);
    void volumeChanged(int volume);
    void recordingChanged(bool recording);
    void seekableChanged(bool seekable);
    void behindLiveChanged(qint64 behindLiveMs);
    void jumped(qint64 positionMs);
    void changed();

private:
    template <typename T>
    T read(const T& field) const {
        std::lock_guard lock(mutex_);
        return field;
    }
    // Sets `field` to `value`; whether that changed it.
    template <typename T>
    bool replace(T& field, const T& value) {
        std::lock_guard lock(mutex_);
        if (field == value) {
            return false;
        }
        field = value;
        return true;
    }
    void changeTitle(bool published, const QString& title);
    bool enterState(State state);  // with mutex_ held: whether it changed
    void tellState(State state);

    // Held by each setter while it changes and tells, so changes are told in the order they were
    // made, also from several threads; recursive for a receiver connected directly that sets
    // again.
    std::recursive_mutex tellMutex_;
    mutable std::mutex mutex_;  // guards the values below; never held while telling
    State state_ = State::Stopped;
    int bufferPercent_ = -1;
    Failure failure_;
    QString stationName_;
    QByteArray address_;
    bool hasTitle_ = false;
    QString title_;
    QImage cover_;
    int volume_ = 100;
    bool recording_ = false;
    ShiftPosition shift_;
};
