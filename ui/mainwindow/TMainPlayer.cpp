// The player side of the main window: the engine's status notices, the scrolling title, the play,
// stop, volume, quality and record buttons, the title buttons and the spectrum picture.
#include "ui/mainwindow/TMain.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TTController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/PlayerModel.h"
#include "playback/PlayerNotices.h"
#include "playback/TEqualaizer.h"
#include "playback/TMultimedia.h"
#include "ui/dialogs/PopupDismisser.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/FailureLine.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/mainwindow/SpectrumView.h"
#include "ui/mainwindow/TitlePace.h"
#include "ui/mainwindow/TitleScroller.h"
#include "ui/mainwindow/UnseenPause.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

QString text(const char* key) {
    return MyLang != nullptr ? MyLang->gs(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

qint64 monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void TMain::connectPlayer() {
    connect(btnprev, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr) {
            view_->prevbtn();
        }
    });
    connect(btnnext, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr) {
            view_->nextbtn();
        }
    });
    connect(BtnPlay, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr && view_->rows().played != nullptr) {
            view_->Resume();
        }
    });
    connect(BtnPause, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr) {
            view_->pause();
        }
    });
    connect(BtnStop, &QPushButton::clicked, this, &TMain::Stop);
    connect(liveControl, &LiveControl::liveWanted, this, &TMain::goLive);
    connect(btnUpdate, &QPushButton::clicked, this, &TMain::reloadCatalogue);
    connect(BtnVolume, &QPushButton::clicked, this, &TMain::mute);
    connect(BtnVolumeOff, &QPushButton::clicked, this, &TMain::unmute);
    connect(VolumeSlide, &QSlider::valueChanged, this, &TMain::volumeChanged);
    connect(btnRandom, &QPushButton::clicked, this,
            [](bool pressed) { RConfig->mRandom = pressed; });
    connect(BtnShowEqual, &QPushButton::clicked, this, &TMain::equalizerWanted);
    connect(ComboBoxQuality, &QComboBox::currentIndexChanged, this, &TMain::qualityChanged);
    connect(selectquality, &QPushButton::clicked, this, [this] {
        if (pselectq->isVisible()) {
            pselectq->hide();
            return;
        }
        // It closes as a menu does: on Escape or a press anywhere else, not only on a level.
        const QPoint below = selectquality->mapTo(this, QPoint(0, selectquality->height() + 2));
        pselectq->move(below);
        pselectq->raise();
        pselectq->show();
        popupDismisser_->watch(pselectq, selectquality);
        // Opened from the keyboard, the keyboard goes on in the pop-up, at the level in force.
        if (selectquality->hasFocus()) {
            const int current = std::clamp(ComboBoxQuality->currentIndex(), 0, 2);
            (current == 0 ? pq1 : current == 1 ? pq2 : pq3)->setFocus(Qt::TabFocusReason);
        }
    });
    for (QPushButton* level : {pq1, pq2, pq3}) {
        connect(level, &QPushButton::clicked, this, [this, level] {
            const bool byKeyboard = level->hasFocus();
            ComboBoxQuality->setCurrentIndex(level == pq1 ? 0 : level == pq2 ? 1 : 2);
            pselectq->hide();
            if (byKeyboard) {
                selectquality->setFocus(Qt::TabFocusReason);
            }
        });
    }
    connect(btnRec, &QPushButton::clicked, this, &TMain::btnRecClick);
    connect(TimerRec, &QTimer::timeout, this, &TMain::TimerrecTimer);
    connect(drows, &QTimer::timeout, this, [this] {
        if (unseenPause_->admit(drows)) {
            drowsTimer();
        }
    });
    connect(animateTitle, &QTimer::timeout, this, [this] {
        if (unseenPause_->admit(animateTitle)) {
            animateTitleTimer();
        }
    });
    connect(Upnews, &QTimer::timeout, this, &TMain::newsRefreshDue);
    connect(btnsearchinet, &QPushButton::clicked, this, &TMain::searchInternet);
    connect(btnsearchvideo, &QPushButton::clicked, this, &TMain::searchVideo);
    connect(btncopytitle, &QPushButton::clicked, this, &TMain::copyTitle);
}

void TMain::followPlayer(PlayerModel& player) {
    PlayerNotices::follow(player, this,
                          [this](int id, const QString& text, int num) { MsgInfo(id, text, num); });
    connect(&player, &PlayerModel::coverChanged, this, &TMain::showCover, Qt::QueuedConnection);
    connect(&player, &PlayerModel::behindLiveChanged, liveControl, &LiveControl::showBehind,
            Qt::QueuedConnection);
    // By the state the model has when this runs: a Stop made meanwhile is not undone.
    connect(
        &player, &PlayerModel::stateChanged, this,
        [this, model = QPointer<PlayerModel>(&player)] {
            if (model) {
                showPlayPause(model->state());
            }
        },
        Qt::QueuedConnection);
}

// Pause is offered while a station opens or plays, Play while nothing does. A failed opening
// leaves them to the failure's handling: while a lost station is reopened Pause stays.
void TMain::showPlayPause(PlayerModel::State state) {
    using State = PlayerModel::State;
    if (state == State::Failed) {
        return;
    }
    const bool sounding =
        state == State::Opening || state == State::Buffering || state == State::Playing;
    BtnPlay->setVisible(!sounding);
    BtnPause->setVisible(sounding);
}

bool TMain::canResume() const {
    return playedRow() != nullptr;
}

bool TMain::canStep() const {
    return view_ != nullptr && view_->canStep();
}

// Each as a click on its button: a button that is off refuses it, and the window's own handler
// runs, so the lists and the window stay in step.
void TMain::resumePlaying() {
    BtnPlay->click();
}

void TMain::pausePlaying() {
    BtnPause->click();
}

void TMain::stopPlaying() {
    BtnStop->click();
}

void TMain::playNext() {
    btnnext->click();
}

void TMain::playPrevious() {
    btnprev->click();
}

// The slider applies the volume, as when the user moves it, so the window shows it too.
void TMain::setPlayerVolume(int volume) {
    VolumeSlide->setValue(volume);
}

void TMain::quitPlayer() {
    close();
}

void TMain::MsgInfo(int id, const QString& str, int num) {
    shownFailure = {id == FailedNotice, num, id == FailedNotice ? str : QString()};
    switch (id) {
        case TitleNotice:
            labelTitle->show();
            title->setText(str);
            titlePace_->start();
            break;
        case OpeningNotice:
            // The line waits empty for the new station: a step now would show "Uncknown".
            titlePace_->stop();
            title->setText(QString());
            break;
        case CreatedNotice:
            titlePace_->stop();
            title->reset();
            title->setText(str);
            break;
        case BufferingNotice:
            title->setText(QString::fromUtf8("буфферизация - %1%").arg(num));
            break;
        case FailedNotice:
            title->setText(failureLine(num, str, MyLang));
            titlePace_->start();  // the reason's words run longer than the label: they scroll
            if (Multimedia == nullptr || !Multimedia->reconnecting()) {
                stopAfterFailedOpening();
            }
            break;
        case StoppedNotice:
            titlePace_->stop();
            if (view_ != nullptr) {
                view_->opacititleOff();
            }
            break;
        default:
            labelTitle->clear();
            break;
    }
}

void TMain::animateTitleTimer() {
    try {
        title->tick();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QStringLiteral("Animate Title ") + QString::fromUtf8(error.what()));
    }
}

void TMain::Stop() {
    if (btnRecTag == 1) {
        btnRecClick();
    }
    if (Multimedia != nullptr) {
        Multimedia->stop();
    }
    showStopped();
    MsgInfo(StoppedNotice, QString(), 0);
}

void TMain::showStopped() {
    if (view_ != nullptr && view_->rows().played != nullptr) {
        // The row stays the played one, so Play starts it again.
        view_->rowActions().setPlayMarks(view_->rows().played, false);
    }
    BtnPlay->show();
    BtnPause->hide();
    showDefaultPictures();
}

// Nothing plays any more: the window says so everywhere, as after Stop, but the title keeps the
// failure's text, and the bars of the station played before go at once (no stream is left whose
// silence would let them sink).
void TMain::stopAfterFailedOpening() {
    showStopped();
    if (spectrum != nullptr) {
        spectrum->clear();
    }
    Equalaizer->clear();
    Q_EMIT openingFailed();
}

void TMain::showDefaultPictures() {
    Logotype->setPixmap(QPixmap::fromImage(RConfig->defLogo));
    showCover(QImage());
}

QString TMain::shownTitle() const {
    return labelTitle->text();
}

void TMain::showCover(const QImage& picture) {
    cover->setPixmap(QPixmap::fromImage(picture.isNull() ? RConfig->defCover : picture));
}

// Refused only while the catalogue itself loads; a logo pass still running is stopped by the
// refresh, which starts its own.
void TMain::reloadCatalogue() {
    if (TTController::running()) {
        Notifier::Shows(text("err_load"));
        return;
    }
    if (std::exchange(keepChoice_, false) && view_ != nullptr && Controller != nullptr) {
        reloadKeepingChoice();
        return;
    }
    Stop();
    if (view_ != nullptr) {
        view_->rows().selected = nullptr;
        view_->rows().played = nullptr;
        for (QPropertyAnimation* fade : {view_->optitle.data(), view_->optitle2.data()}) {
            if (fade != nullptr) {
                fade->stop();
                fade->setCurrentTime(0);
            }
        }
        view_->opacititleOn();
    }
    titlePace_->stop();
    labelTitle->show();
    title->reset();
    if (Controller != nullptr) {
        Controller->updatechannels();
    }
}

// The loader's progress texts take the title line meanwhile: the title comes back with the station.
void TMain::reloadKeepingChoice() {
    const QString shownBefore = labelTitle->text();
    view_->reloadKept = [this, shownBefore](bool stationFound) {
        if (!stationFound) {
            Stop();
            view_->rows().played = nullptr;
            return;
        }
        if (view_->rows().played != nullptr) {
            MsgInfo(TitleNotice, shownBefore, 0);
        }
    };
    view_->keepAcrossReload();
    view_->rows().selected = nullptr;
    Controller->updatechannels();
}

void TMain::volumeChanged(int value) {
    RConfig->mVolume = value;
    Volumebar->setValue(value);
    showVolumeButton(true);
    if (Multimedia != nullptr) {
        Multimedia->setvolume(value);
    }
}

void TMain::showVolumeButton(bool speaker) {
    BtnVolume->setVisible(speaker);
    BtnVolumeOff->setVisible(!speaker);
}

void TMain::mute() {
    savedVolume = VolumeSlide->value();
    VolumeSlide->setValue(0);
    showVolumeButton(false);
}

void TMain::unmute() {
    VolumeSlide->setValue(savedVolume);
    RConfig->mVolume = savedVolume;
    showVolumeButton(true);
    if (Multimedia != nullptr) {
        Multimedia->setvolume(savedVolume);
    }
}

bool TMain::streamPlaying() const {
    if (streamPlayingProbe_) {
        return streamPlayingProbe_();
    }
    return Multimedia != nullptr && Multimedia->isPlaying();
}

void TMain::qualityChanged(int index) {
    showQuality(index);
    if (creatingWindows_ || index < 0) {
        return;
    }
    RConfig->mQuality = index;
    TMainItem* played = playedRow();
    if (Tchannel::asDirectoryStation(played) != nullptr && streamPlaying()) {
        Notifier::Shows(MyLang->gs(QStringLiteral("dir_noquality")));
        return;
    }
    const bool catalogueRow =
        played != nullptr && (played->item_type == pmain || played->item_type == pfavorites);
    if (catalogueRow && streamPlaying() && view_ != nullptr) {
        view_->Play(played);
    }
}

void TMain::setRecordStyle(const char* style) {
    StyleSheetBuilder::setStyleName(btnRec, QString::fromLatin1(style));
}

void TMain::btnRecClick() {
    // A running recording ends whatever became of its row (a deleted favourite or own station
    // clears the played row).
    if (btnRecTag == 1) {
        stopRecordBlink();
        if (Multimedia != nullptr) {
            Multimedia->activrecording = false;
            Multimedia->stoprec();
        }
        return;
    }
    if (playedRow() == nullptr) {
        return;
    }
    // An empty folder setting would name the working directory: it counts as no folder.
    const QString& folder = RConfig->cFolderRec;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        Q_EMIT settingsWanted(QStringLiteral("switchRecord"));
        Notifier::Shows(text("all_folderrec"));
        return;
    }
    if (Multimedia == nullptr) {
        return;
    }
    if (!Multimedia->rec()) {
        Notifier::Shows(text("record_fail"));
        return;
    }
    Multimedia->activrecording = true;
    TimerRec->start();
    btnRecTag = 1;
}

void TMain::stopRecordBlink() {
    TimerRec->stop();
    btnRecTag = 0;
    setRecordStyle("BtnRecordStyle1");
}

void TMain::recordingFailed(const QString& message) {
    // The engine has switched recording off already; the button follows, so that a blinking
    // button never claims a recording that writes nothing.
    if (btnRecTag == 1) {
        stopRecordBlink();
    }
    Notifier::Shows(QStringLiteral("Record Error ") + message);
}

void TMain::TimerrecTimer() {
    setRecordStyle(timerRecTag == 0 ? "BtnRecordStaticStyle1" : "BtnRecordStyle1");
    timerRecTag = timerRecTag == 0 ? 1 : 0;
}

void TMain::drowsTimer() {
    if (RConfig->cchOffEqual) {
        // Nothing to show: no frame runs until the display is switched on again.
        unseenPause_->cancel(drows);
        spectrumAsleep_ = true;
        titlePace_->framesStopped();
        return;
    }
    // Title and bars change in the same pass, so the window repaints and flushes once.
    if (titlePace_->frameStep(monotonicMs())) {
        animateTitleTimer();
    }
    if (spectrum == nullptr) {
        return;
    }
    if (theme_.c_equalc != 0) {
        spectrum->c_equalc = QColor::fromRgba(theme_.c_equalc);
    }
    try {
        spectrum->draw();
        Equalaizer->showBars(*spectrum, spectrum->c_equalc);
    } catch (const std::exception& error) {
        Notifier::Shows(QStringLiteral("Drow Equal Error ") + QString::fromUtf8(error.what()));
    }
}

bool TMain::titleScrolls() const {
    return titlePace_->scrolls();
}

void TMain::spectrumSwitched(bool on) {
    if (!on) {
        Equalaizer->clear();
    } else if (spectrumAsleep_) {
        spectrumAsleep_ = false;
        drows->start();
    }
}

void TMain::openUrlWithTitle(const QString& service, const QString& path, const QString& key) {
    QUrl url(RConfig->service(service) + path);
    QUrlQuery query;
    // Fully encoded, so that "&", "+" or "#" in a title stay part of the searched text.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(labelTitle->text())));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QDesktopServices::openUrl(url);
}

void TMain::searchInternet() {
    openUrlWithTitle(QStringLiteral("websearch"), QStringLiteral("/search"), QStringLiteral("q"));
}

void TMain::searchVideo() {
    openUrlWithTitle(QStringLiteral("videosearch"), QStringLiteral("/results"),
                     QStringLiteral("search_query"));
}

void TMain::copyTitle() {
    QApplication::clipboard()->setText(labelTitle->text());
}
