#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

// What the engine is doing, for the parts that report it without a window (the desktop's media
// controls): whether it opens, plays, is paused or stopped, the title it published last and its
// volume. Only the engine changes it, from the UI thread or its workers; `changed` is emitted on
// the thread that made the change (a receiver on the UI thread gets it queued) and only when a
// value really changed. Read from any thread.
class PlaybackState : public QObject {
    Q_OBJECT
public:
    // Opening: a station was asked for and nothing plays yet. A failed opening, Stop and the end
    // of the program are Stopped.
    enum class Status { Stopped, Opening, Playing, Paused };

    Status status() const { return status_; }
    QString title() const;                  // empty while opening, and for a stream without titles
    int volume() const { return volume_; }  // 0 to 100

    void setStatus(Status status);
    void setTitle(const QString& title);
    void setVolume(int volume);

Q_SIGNALS:
    void changed();

private:
    std::atomic<Status> status_{Status::Stopped};
    std::atomic<int> volume_{100};
    mutable std::mutex mutex_;  // guards title_
    QString title_;
};
