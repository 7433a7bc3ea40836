/*
 * Keeps the player's present values and announces their changes. A setter takes tellMutex_ first,
 * then mutex_ just long enough to compare and store, and emits once mutex_ is released, so a
 * directly connected receiver can call the getters without blocking itself. Getters take mutex_
 * alone and return copies, so two calls in a row may see values from different moments. A title
 * change also drops the cover, which setCover fills in later if that title still stands.
 */
#include "playback/PlayerModel.h"

namespace {
const QString kTitleSeparator = QStringLiteral(" - ");
}  // namespace

PlayerModel::TitleParts PlayerModel::splitTitle(const QString& streamTitle) {
    // The first separator splits: "A - B - C" gives artist "A" and title "B - C".
    const qsizetype at = streamTitle.indexOf(kTitleSeparator);
    if (at >= 0) {
        const QString artist = streamTitle.left(at).trimmed();
        const QString title = streamTitle.mid(at + kTitleSeparator.size()).trimmed();
        // With " - News" the artist part is empty, so the text falls through and comes back whole,
        // untrimmed.
        if (!artist.isEmpty() && !title.isEmpty()) {
            return {artist, title};
        }
    }
    return {QString(), streamTitle};
}

PlayerModel::State PlayerModel::state() const {
    return read(state_);
}

int PlayerModel::bufferPercent() const {
    return read(bufferPercent_);
}

PlayerModel::Failure PlayerModel::failure() const {
    return read(failure_);
}

QString PlayerModel::stationName() const {
    return read(stationName_);
}

QByteArray PlayerModel::address() const {
    return read(address_);
}

bool PlayerModel::hasTitle() const {
    return read(hasTitle_);
}

QString PlayerModel::title() const {
    return read(title_);
}

PlayerModel::TitleParts PlayerModel::titleParts() const {
    return splitTitle(title());
}

QImage PlayerModel::cover() const {
    return read(cover_);
}

int PlayerModel::volume() const {
    return read(volume_);
}

bool PlayerModel::recording() const {
    return read(recording_);
}

ShiftPosition PlayerModel::shift() const {
    return read(shift_);
}

bool PlayerModel::enterState(State state) {
    if (state_ == state) {
        return false;
    }
    state_ = state;
    return true;
}

void PlayerModel::tellState(State state) {
    Q_EMIT stateChanged(state);
    Q_EMIT changed();
}

// Every opening is told, also one that follows an opening cut short.
void PlayerModel::setState(State state) {
    std::lock_guard tell(tellMutex_);
    bool entered = false;
    {
        std::lock_guard lock(mutex_);
        entered = enterState(state);
    }
    if (entered || state == State::Opening) {
        tellState(state);
    }
}

// A new buffering starts without a figure; each new figure is told.
void PlayerModel::setBuffering(int percent) {
    std::lock_guard tell(tellMutex_);
    bool entered = false;
    bool moved = false;
    {
        std::lock_guard lock(mutex_);
        entered = enterState(State::Buffering);
        // bufferPercent_ outlives the Buffering state, so entering counts as a move: if the last
        // opening ended at 100 and this one starts at 100, the figure is still told.
        moved = entered || bufferPercent_ != percent;
        bufferPercent_ = percent;
    }
    if (entered) {
        tellState(State::Buffering);
    }
    if (moved) {
        Q_EMIT bufferingChanged(percent);
        Q_EMIT changed();
    }
}

// Every failed opening is told, also one after another of the same kind (a reconnection's).
void PlayerModel::setFailed(int number, const QString& reason) {
    std::lock_guard tell(tellMutex_);
    bool entered = false;
    {
        std::lock_guard lock(mutex_);
        entered = enterState(State::Failed);
        // Stored under the same lock as the state, so a receiver of stateChanged already finds the
        // new reason in failure().
        failure_ = {number, reason};
    }
    if (entered) {
        tellState(State::Failed);
    }
    Q_EMIT failed(number, reason);
    Q_EMIT changed();
}

void PlayerModel::setStationName(const QString& name) {
    std::lock_guard tell(tellMutex_);
    // replace() locks mutex_ itself, which is not recursive, so it must not be called with mutex_
    // held.
    if (replace(stationName_, name)) {
        Q_EMIT stationNameChanged(name);
        Q_EMIT changed();
    }
}

void PlayerModel::setAddress(const QByteArray& address) {
    std::lock_guard tell(tellMutex_);
    if (replace(address_, address)) {
        Q_EMIT addressChanged(address);
        Q_EMIT changed();
    }
}

void PlayerModel::setTitle(const QString& title) {
    changeTitle(true, title);
}

void PlayerModel::clearTitle() {
    changeTitle(false, QString());
}

void PlayerModel::changeTitle(bool published, const QString& title) {
    std::lock_guard tell(tellMutex_);
    {
        std::lock_guard lock(mutex_);
        // A published empty title and a cleared one hold the same text and differ only in
        // hasTitle_, so going from one to the other is still told.
        if (hasTitle_ == published && title_ == title) {
            return;
        }
        hasTitle_ = published;
        title_ = title;
        cover_ = QImage();
    }
    Q_EMIT titleChanged(title, published);
    Q_EMIT changed();
}

void PlayerModel::setCover(const QString& title, const QImage& cover) {
    std::lock_guard tell(tellMutex_);
    {
        std::lock_guard lock(mutex_);
        // The flag is checked too, since a cleared title is empty and would otherwise match a
        // cover found for an empty title.
        if (!hasTitle_ || title_ != title) {
            return;
        }
        cover_ = cover;
    }
    Q_EMIT coverChanged(cover);
    Q_EMIT changed();
}

void PlayerModel::setVolume(int volume) {
    std::lock_guard tell(tellMutex_);
    if (replace(volume_, volume)) {
        Q_EMIT volumeChanged(volume);
        Q_EMIT changed();
    }
}

void PlayerModel::setRecording(bool recording) {
    std::lock_guard tell(tellMutex_);
    if (replace(recording_, recording)) {
        Q_EMIT recordingChanged(recording);
        Q_EMIT changed();
    }
}

void PlayerModel::setShift(const ShiftPosition& shift) {
    constexpr std::int64_t kSecond = 1000;
    std::lock_guard tell(tellMutex_);
    ShiftPosition before;
    {
        std::lock_guard lock(mutex_);
        before = shift_;
        shift_ = shift;
    }
    const bool seekable = before.seekable != shift.seekable;
    // Integer division cuts to whole seconds: 1999 to 2000 ms is told, 2000 to 2999 ms is not.
    const bool behind = before.behindLiveMs / kSecond != shift.behindLiveMs / kSecond;
    if (seekable) {
        Q_EMIT seekableChanged(shift.seekable);
    }
    if (behind) {
        Q_EMIT behindLiveChanged(shift.behindLiveMs);
    }
    if (seekable || behind) {
        Q_EMIT changed();
    }
}

void PlayerModel::tellJump(qint64 positionMs) {
    // Nothing is stored and no `changed` follows; the lock keeps the jump in order with the other
    // signals.
    std::lock_guard tell(tellMutex_);
    Q_EMIT jumped(positionMs);
}
