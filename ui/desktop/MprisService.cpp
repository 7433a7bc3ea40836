#include "ui/desktop/MprisService.h"

#include "catalogue/RowState.h"
#include "platform/Environment.h"
#include "playback/PlayerControls.h"
#include "playback/PlayerModel.h"
#include "playback/StreamAddress.h"
#include "ui/desktop/MprisPlayerAdaptor.h"
#include "ui/desktop/MprisRootAdaptor.h"
#include "ui/lists/TRowActions.h"
#include "ui/lists/TView.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int kVolumeMax = 100;
}  // namespace

MprisService::MprisService(PlayerModel& player, PlayerControls& controls,
                           std::function<void()> raise, TView* view)
    : player_(player),
      controls_(controls),
      adaptor_(new MprisPlayerAdaptor(this)),
      raise_(std::move(raise)),
      view_(view) {
    new MprisRootAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    registered_ = bus.isConnected() && bus.registerObject(kObjectPath, this) &&
                  bus.registerService(kServiceName);
    announced_ = playerProperties();
    // Queued also when the UI thread changes the state: the changes of one step (a stop clears
    // the title and stops) reach the desktop together.
    connect(&player, &PlayerModel::changed, this, &MprisService::titleChanged);
    connect(&player, &PlayerModel::changed, this, &MprisService::announceChanges,
            Qt::QueuedConnection);
    connect(&player, &PlayerModel::coverChanged, this, &MprisService::coverFound,
            Qt::QueuedConnection);
    connect(
        &player, &PlayerModel::jumped, this,
        [this](qint64 positionMs) { Q_EMIT adaptor_->Seeked(positionMs * 1000); },
        Qt::QueuedConnection);
    if (view_ != nullptr) {
        followStationLists(*view_);
    }
}

// Whether Next and Previous have somewhere to go changes with the lists (a load, a search, a
// favourite added): the desktop learns it once the lists have settled. A reload that keeps the
// station playing (the language switch) clears the played row while the lists refill and finds
// it again after them, so its end is followed too.
void MprisService::followStationLists(TView& view) {
    connect(&view, &TView::keptChoiceRestored, this, &MprisService::announceChanges,
            Qt::QueuedConnection);
    for (TStationListModel* list : {&view.mainModel(), &view.favModel(), &view.myModel()}) {
        for (const auto change :
             {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(list, change, this, &MprisService::announceChanges, Qt::QueuedConnection);
        }
        connect(list, &QAbstractItemModel::modelReset, this, &MprisService::announceChanges,
                Qt::QueuedConnection);
        connect(list, &QAbstractItemModel::layoutChanged, this, &MprisService::announceChanges,
                Qt::QueuedConnection);
    }
}

const TMainItem* MprisService::playedRow() const {
    return view_ != nullptr ? view_->rows().played : nullptr;
}

MprisService::~MprisService() {
    dropCover();
    if (view_ != nullptr) {
        view_->rows().forget(&opened_);
    }
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kServiceName);
        bus.unregisterObject(kObjectPath);
    }
}

// A new title is a new track: the previous title's cover goes (this one's comes with its lookup).
// Runs in order with the engine's notices, so before the new title's cover can arrive.
void MprisService::titleChanged() {
    const QString title = player_.title();
    if (title != title_) {
        title_ = title;
        ++track_;
        dropCover();
    }
}

// The desktop reads the cover from a file: the title's cover is saved in the cache folder. A
// cover that cannot be saved is left out, as when none is known.
void MprisService::coverFound(const QImage& picture) {
    dropCover();
    if (!picture.isNull()) {
        const QString folder = platform::Environment::cacheFolder();
        const QString file = folder + QStringLiteral("cover-%1-%2.png")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(++covers_);
        QSaveFile out(file);
        if (QDir().mkpath(folder) && out.open(QIODevice::WriteOnly) && picture.save(&out, "PNG") &&
            out.commit()) {
            coverFile_ = file;
        }
    }
    announceChanges();
}

void MprisService::dropCover() {
    if (!coverFile_.isEmpty()) {
        QFile::remove(coverFile_);
        coverFile_.clear();
    }
}

QString MprisService::artFile() const {
    if (!coverFile_.isEmpty()) {
        return coverFile_;
    }
    const TMainItem* played = playedRow();
    const QString logo = played != nullptr ? TRowActions::logoFile(*played) : QString();
    return QFileInfo(logo).isFile() ? logo : QString();
}

QString MprisService::playbackStatus() const {
    switch (player_.state()) {
        case PlayerModel::State::Opening:
        case PlayerModel::State::Buffering:
        case PlayerModel::State::Playing:
            return QStringLiteral("Playing");
        case PlayerModel::State::Paused:
            return QStringLiteral("Paused");
        case PlayerModel::State::Stopped:
        case PlayerModel::State::Failed:
            break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::metadata() const {
    QVariantMap map;
    const QString title = player_.title();
    const TMainItem* played = playedRow();
    if (played == nullptr && title.isEmpty()) {
        return map;
    }
    map.insert("mpris:trackid", QVariant::fromValue(trackId()));
    const PlayerModel::TitleParts parts = PlayerModel::splitTitle(title);
    if (!parts.artist.isEmpty()) {
        map.insert("xesam:artist", QStringList{parts.artist});
    }
    const QString station = played != nullptr ? played->name : QString();
    map.insert("xesam:title", parts.title.isEmpty() ? station : parts.title);
    if (!station.isEmpty()) {
        map.insert("xesam:album", station);
    }
    if (const QString art = artFile(); !art.isEmpty()) {
        map.insert("mpris:artUrl", QUrl::fromLocalFile(art).toString());
    }
    return map;
}

QDBusObjectPath MprisService::trackId() const {
    return QDBusObjectPath(QStringLiteral("/org/tunavox/Track/%1").arg(track_));
}

double MprisService::volume() const {
    return double(player_.volume()) / kVolumeMax;
}

void MprisService::setVolume(double volume) {
    controls_.setPlayerVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * kVolumeMax)));
}

bool MprisService::canPlay() const {
    return controls_.canResume();
}

bool MprisService::canPause() const {
    return playbackStatus() == QLatin1String("Playing");
}

bool MprisService::canStep() const {
    return controls_.canStep();
}

bool MprisService::canSeek() const {
    const PlayerModel::State state = player_.state();
    return player_.shift().seekable &&
           (state == PlayerModel::State::Playing || state == PlayerModel::State::Paused);
}

qlonglong MprisService::positionUs() const {
    return canSeek() ? player_.shift().positionMs * 1000 : 0;
}

void MprisService::seek(qlonglong offsetUs) {
    if (canSeek()) {
        controls_.seekBy(offsetUs / 1000);
    }
}

// A position for another track than the current one is ignored, as the interface asks.
void MprisService::setPosition(const QDBusObjectPath& track, qlonglong positionUs) {
    if (canSeek() && track == trackId() && positionUs >= 0) {
        controls_.seekTo(positionUs / 1000);
    }
}

void MprisService::play() {
    if (canPlay() && !canPause()) {
        controls_.resumePlaying();
    }
}

void MprisService::pause() {
    if (canPause()) {
        controls_.pausePlaying();
    }
}

void MprisService::playPause() {
    if (canPause()) {
        pause();
    } else {
        play();
    }
}

void MprisService::stop() {
    controls_.stopPlaying();
}

void MprisService::next() {
    if (canStep()) {
        controls_.playNext();
    }
}

void MprisService::previous() {
    if (canStep()) {
        controls_.playPrevious();
    }
}

// The address is played as given (no quality suffix), under the name of the address itself.
void MprisService::openUri(const QString& uri) {
    if (!StreamAddress::isWebAddress(uri)) {
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Only http and https stream addresses can be opened"));
        }
        return;
    }
    if (view_ != nullptr) {
        opened_.name = uri.trimmed();
        opened_.stream = opened_.name.toUtf8();
        view_->Play(&opened_);
        announceChanges();
    }
}

void MprisService::raise() {
    if (raise_) {
        raise_();
    }
}

void MprisService::quit() {
    controls_.quitPlayer();
}

QVariantMap MprisService::playerProperties() const {
    return {{"PlaybackStatus", playbackStatus()},
            {"Metadata", metadata()},
            {"Volume", volume()},
            {"CanPlay", canPlay()},
            {"CanPause", canPause()},
            {"CanGoNext", canStep()},
            {"CanSeek", canSeek()},
            {"CanGoPrevious", canStep()}};
}

void MprisService::announceChanges() {
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (announced_.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    announced_ = now;
    if (!registered_ || changed.isEmpty()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
