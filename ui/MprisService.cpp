/*
 * Mirrors the main window's playback on the session bus. Notices, covers, the volume slider and
 * the Pause button's visibility arrive as signals and events; they update the title, track number,
 * stop flag and cover file, and the new values then go out through announce(). Calls from the
 * adaptors run the other way and end in button clicks or a slider value, so their effect is
 * announced by the same watching code.
 */
#include "ui/MprisService.h"

#include "catalogue/RowState.h"
#include "catalogue/TMainItem.h"
#include "platform/Environment.h"
#include "playback/MsgInfoTarget.h"
#include "ui/MprisPlayerAdaptor.h"
#include "ui/MprisRootAdaptor.h"
#include "ui/TMain.h"
#include "ui/TRowActions.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int kVolumeMax = 100;
}  // namespace

MprisService::MprisService(TMain& main, std::function<void()> raise)
    : main_(main), raise_(std::move(raise)) {
    // The adaptors must exist before registerObject(), which by default exports the adaptors
    // attached to the object. As children of this object they are deleted with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes on the bus before the name is claimed, so a client that sees the name appear
    // finds the object already there.
    registered_ = bus.isConnected() && bus.registerObject(kObjectPath, this) &&
                  bus.registerService(kServiceName);
    connect(&main, &TMain::noticeShown, this, &MprisService::noticeShown);
    connect(&main, &TMain::coverShown, this, &MprisService::coverShown);
    connect(main.VolumeSlide, &QSlider::valueChanged, this, [this] {
        announce(kPlayerInterface, {{"Volume", volume()}});
    });
    main.BtnPause->installEventFilter(this);
}

MprisService::~MprisService() {
    dropCover();
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kServiceName);
        bus.unregisterObject(kObjectPath);
    }
}

// The Pause button is shown and hidden by every way playback starts, pauses and resumes.
bool MprisService::eventFilter(QObject* watched, QEvent* event) {
    // These two events follow the button's own show and hide, the same flag that playbackStatus()
    // reads with isHidden(). Plain Show and Hide events would also come when the whole window is
    // shown or hidden.
    if (watched == main_.BtnPause &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        announcePlayer();
    }
    return QObject::eventFilter(watched, event);
}

// A title notice raises track_, so the third title is announced as track 3 even if its text equals
// the second's. Notices of other kinds return before the announcement.
void MprisService::noticeShown(int id, const QString& str) {
    switch (id) {
        case TitleNotice:
            title_ = str;
            ++track_;
            stopped_ = false;
            dropCover();  // the previous title's; this one's comes with its lookup
            break;
        case OpeningNotice:
            title_.clear();
            stopped_ = false;
            break;
        case FailedNotice:
        case StoppedNotice:
            stopped_ = true;
            break;
        default:
            return;
    }
    announcePlayer();
}

// The desktop reads the cover from a file: the window's picture is saved in the cache folder. A
// cover that cannot be saved is left out, as when none is known.
void MprisService::coverShown(const QImage& picture) {
    // The old file goes first, so a null picture leaves coverFile_ empty and artFile() falls back
    // to the station's logo.
    dropCover();
    if (!picture.isNull()) {
        const QString folder = platform::Environment::cacheFolder();
        const QString file = folder + QStringLiteral("cover-%1-%2.png")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(++covers_);
        // QSaveFile puts the file under its final name only on commit(), so a reader never finds
        // half a picture there. In process 4711 the second cover becomes cover-4711-2.png.
        QSaveFile out(file);
        if (QDir().mkpath(folder) && out.open(QIODevice::WriteOnly) && picture.save(&out, "PNG") &&
            out.commit()) {
            coverFile_ = file;
        }
    }
    announcePlayer();
}

void MprisService::dropCover() {
    if (!coverFile_.isEmpty()) {
        QFile::remove(coverFile_);
        coverFile_.clear();
    }
}

// The title's cover wins over the station's logo, and the logo's path counts only if a file exists
// there.
QString MprisService::artFile() const {
    if (!coverFile_.isEmpty()) {
        return coverFile_;
    }
    const QString logo = playedItem != nullptr ? TRowActions::logoFile(*playedItem) : QString();
    return QFileInfo(logo).isFile() ? logo : QString();
}

QString MprisService::playbackStatus() const {
    // isHidden() tells whether the button itself was hidden, not whether it is on screen, so
    // playback still reads as "Playing" while the window is away.
    if (!main_.BtnPause->isHidden()) {
        return QStringLiteral("Playing");
    }
    return stopped_ || playedItem == nullptr ? QStringLiteral("Stopped") : QStringLiteral("Paused");
}

QVariantMap MprisService::metadata() const {
    QVariantMap map;
    // After a stop the metadata stays as long as a title is known; without one the map is empty.
    if (stopped_ && title_.isEmpty()) {
        return map;
    }
    // The id is wrapped in QDBusObjectPath so that it travels as a D-Bus object path and not as a
    // plain string.
    map.insert(
        "mpris:trackid",
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tunavox/Track/%1").arg(track_))));
    map.insert("xesam:title", title_);
    if (playedItem != nullptr) {
        // MPRIS defines the artist as a list of strings and the album as a single string, hence
        // the two forms of one name.
        map.insert("xesam:artist", QStringList{playedItem->name});
        map.insert("xesam:album", playedItem->name);
    }
    if (const QString art = artFile(); !art.isEmpty()) {
        map.insert("mpris:artUrl", QUrl::fromLocalFile(art).toString());
    }
    return map;
}

double MprisService::volume() const {
    return double(main_.VolumeSlide->value()) / kVolumeMax;
}

void MprisService::setVolume(double volume) {
    // The slider applies the volume, as when the user moves it.
    main_.VolumeSlide->setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * kVolumeMax)));
}

// Play while playing does nothing, as the Play button is hidden then; pause() guards itself the
// same way, so a repeated call never toggles back.
void MprisService::play() {
    if (!main_.BtnPlay->isHidden()) {
        main_.BtnPlay->click();
    }
}

void MprisService::pause() {
    if (!main_.BtnPause->isHidden()) {
        main_.BtnPause->click();
    }
}

void MprisService::playPause() {
    (main_.BtnPause->isHidden() ? main_.BtnPlay : main_.BtnPause)->click();
}

void MprisService::stop() {
    main_.BtnStop->click();
}

void MprisService::next() {
    main_.btnnext->click();
}

void MprisService::previous() {
    main_.btnprev->click();
}

void MprisService::raise() {
    if (raise_) {
        raise_();
    }
}

// Goes through the window's close event, so its close handling applies here too.
void MprisService::quit() {
    main_.close();
}

void MprisService::announcePlayer() {
    announce(kPlayerInterface, {{"PlaybackStatus", playbackStatus()}, {"Metadata", metadata()}});
}

void MprisService::announce(const QString& interface, const QVariantMap& changed) {
    if (!registered_) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of properties to be read
    // anew. The last list is empty because the values are sent along.
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
