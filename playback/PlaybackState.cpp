/*
 * Swaps in each new value, status and volume atomically and the title under its mutex, then emits
 * `changed` with the mutex released, so a directly connected receiver can call title().
 */
#include "playback/PlaybackState.h"

QString PlaybackState::title() const {
    std::lock_guard lock(mutex_);
    return title_;
}

void PlaybackState::setStatus(Status status) {
    if (status_.exchange(status) != status) {
        Q_EMIT changed();
    }
}

void PlaybackState::setTitle(const QString& title) {
    {
        std::lock_guard lock(mutex_);
        if (title_ == title) {
            return;
        }
        title_ = title;
    }
    Q_EMIT changed();
}

void PlaybackState::setVolume(int volume) {
    if (volume_.exchange(volume) != volume) {
        Q_EMIT changed();
    }
}
