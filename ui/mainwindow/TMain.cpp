#include "ui/mainwindow/TMain.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/SoundChain.h"
#include "playback/TEqualaizer.h"
#include "playback/TMultimedia.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/WindowSystem.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/ScreenFit.h"
#include "ui/mainwindow/SpectrumView.h"
#include "ui/mainwindow/TitlePace.h"
#include "ui/mainwindow/TitleScroller.h"
#include "ui/mainwindow/X11StartState.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

// The spectrum's colour until the theme gives its own.
constexpr QRgb kSpectrumColour = 0xFFFF1300;

bool isRememberedKind(play_type kind) {
    return kind == pmain || kind == pfavorites || kind == pmy;
}

}  // namespace

std::optional<QString> browseFolder(const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(nullptr, title);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

TMain::TMain(TStyle& theme, TView* view)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), theme_(theme), view_(view) {
    setObjectName("Main");
    setWindowTitle("Tunavox");
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    buildWindow();
    connectControls();
    FormCreate();
}

TMain::~TMain() {
    try {
        FormDestroy();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
    }
    disconnectSoundChain();
}

void TMain::setPlayedSource(PlayedSource source) {
    playedSource_ = std::move(source);
}

void TMain::setStreamPlayingProbe(std::function<bool()> probe) {
    streamPlayingProbe_ = std::move(probe);
}

void TMain::FormCreate() {
    logosLoaded = false;
    lendStyleBookToView();
    bindView();
    connectSoundChain();
    initMainWindow();
    for (auto [button, style] :
         {std::pair{pq1, "qhis"}, std::pair{pq2, "qmeds"}, std::pair{pq3, "qlows"}}) {
        StyleSheetBuilder::setStyleName(button, QString::fromLatin1(style));
    }
    if (view_ != nullptr && view_->bmen[0] == 1) {
        btnShowDopcfg->setChecked(true);
        cfgpanel->show();
    }
    btnRandom->setChecked(RConfig->mRandom);
    if (Multimedia != nullptr) {
        followPlayer(Multimedia->model());
    }
}

void TMain::lendStyleBookToView() {
    if (view_ != nullptr) {
        view_->setStyleBook(theme_.addrbook);
    }
}

// The spectrum picture draws what the sound chain hears; the chain reports failed recordings to
// this window.
void TMain::connectSoundChain() {
    if (soundChain == nullptr) {
        return;
    }
    spectrum = std::make_unique<TEqualaizer>(Equalaizer->size(), QColor::fromRgba(kSpectrumColour),
                                             *soundChain);
    soundChain->setFailureHook([window = QPointer<TMain>(this)](const QString& message) {
        // Runs on the recorder thread. A queued call, not a blocking one: the UI thread may be
        // waiting for the recorder (flushing, stopping) at this very moment.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, message] {
                if (window) {
                    window->recordingFailed(message);
                }
            },
            Qt::QueuedConnection);
    });
}

void TMain::disconnectSoundChain() {
    if (soundChain == nullptr || spectrum == nullptr) {
        return;
    }
    soundChain->setFailureHook({});
    spectrum.reset();
}

TMainItem* TMain::playedRow() const {
    return view_ != nullptr ? view_->rows().played : nullptr;
}

void TMain::bindView() {
    cfgMainMy->setController(Controller);
    if (view_ == nullptr) {
        return;
    }
    TViewControls c;
    c.MainList = MainList;
    c.ListFavorit = ListFavorit;
    c.ListMy = ListMy;
    c.genre = genre;
    c.subgenres = subgenres;
    c.countries = countries;
    c.BtnPlay = BtnPlay;
    c.BtnPause = BtnPause;
    c.btnprev = btnprev;
    c.btnnext = btnnext;
    c.BtnStop = BtnStop;
    c.btnUpdate = btnUpdate;
    c.BtnFasten = BtnFasten;
    c.ComboBoxQuality = ComboBoxQuality;
    c.BtnShowMain = BtnShowMain;
    c.BtnShowFavorites = BtnShowFavorites;
    c.BtnShowMy = BtnShowMy;
    c.BtnShowSearchNew = BtnShowSearchNew;
    c.btnShowDopcfg = btnShowDopcfg;
    c.btnclearfav = btnclearfav;
    c.bgswitchpanel = bgswitchpanel;
    c.cfgpanel = cfgpanel;
    c.cfgpanelPages = cfgpanelPages;
    c.ClientPanel = ClientPanel;
    c.staticsearchpanel = staticsearchpanel;
    c.EditSerch = EditSerch;
    c.bgNews = bgNews;
    c.labelTitle = labelTitle;
    c.labelTitle2 = labelTitle2;
    c.fgenres = fgenres;
    c.fsubgenres = fsubgenres;
    c.fCountries = fCountries;
    c.pgenre = pgenre;
    c.psubgenres = psubgenres;
    c.pCountries = pCountries;
    c.drows = drows;
    view_->bind(c);
    view_->rowActions().hooks.showLogotype = [window = QPointer<TMain>(this)](const QImage& logo) {
        if (window) {
            window->Logotype->setPixmap(QPixmap::fromImage(logo));
        }
    };
}

void TMain::initMainWindow() {
    theme_.addform(this);
    if (MyLang != nullptr) {
        MyLang->addform([window = QPointer<TMain>(this)] {
            if (window) {
                window->setTexts();
            } else {
                Notifier::Shows(QStringLiteral("MainForm lang fail"));
            }
        });
    }
    setMinimumHeight(kMinResizeHeight);
    resize(kWidth, std::max(RConfig->mHeight.get(), kMinStartHeight));
    // Placed at its full height before a collapse, which then remembers the fitted height.
    placeWindow();
    restoreCompactMode();
    BtnFasten->setChecked(RConfig->mFasten);
    if (view_ != nullptr) {
        view_->fastenApp();  // the saved pin state is applied, not only shown
    }
    VolumeSlide->setValue(RConfig->mVolume);
    volumeChanged(VolumeSlide->value());
    showDefaultPictures();
    setTexts();
}

void TMain::restoreCompactMode() {
    // A damaged "minimi" value must not stop the start: the window then opens expanded.
    try {
        if (RConfig->compactMode == 1) {
            setCollapsed(true);
        }
    } catch (const std::exception&) {
    }
}

void TMain::placeWindow() {
    // Under Wayland the compositor places the window, and the stored place stays for X11.
    if (!WindowSystem::positionsKnown()) {
        return;
    }
    // On the first run the centre of the screen decides; the stored left and top (still 0, 0)
    // are used from the next run on. Either way the window lands inside a present screen, however
    // the screens changed since the position was stored.
    QRect frame(QPoint(RConfig->mLeft, RConfig->mTop), size());
    if (RConfig->mPosition == -1) {
        frame.moveCenter(screen()->availableGeometry().center());
        RConfig->mPosition = 0;
    }
    setGeometry(ScreenFit::fit(frame, ScreenFit::presentWorkAreas(), minimumHeight()));
}

void TMain::windowsCreated() {
    {
        const QSignalBlocker quiet(ComboBoxQuality);
        ComboBoxQuality->setCurrentIndex(std::clamp(RConfig->mQuality.get(), 0, 2));
    }
    showQuality(ComboBoxQuality->currentIndex());
    creatingWindows_ = false;
}

void TMain::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
    QWidget::changeEvent(event);
}

// Sent before the window is mapped: a window shown normally (from the tray, by a second start)
// opens normally, even after the window manager restored it from an earlier minimise.
void TMain::showEvent(QShowEvent* event) {
    if (!windowState().testFlag(Qt::WindowMinimized)) {
        X11StartState::startNormal(*this);
    }
    QWidget::showEvent(event);
}

void TMain::FormActivate() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TMain::closeEvent(QCloseEvent* event) {
    // A failed write is reported, but never keeps the user from closing the program.
    try {
        FormClose();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
    }
    event->accept();
    Q_EMIT closed();
}

void TMain::FormClose() {
    // No companion program exists on Linux, so there is no other window to ask to close first.
    if (playedSource_) {
        writeLastPlayed(playedSource_());
        return;
    }
    const TMainItem* played = playedRow();
    if (played == nullptr) {
        writeLastPlayed(std::nullopt);
        return;
    }
    writeLastPlayed(PlayedInfo{played->item_type, played->id, played->idmy});
}

void TMain::writeLastPlayed(const std::optional<PlayedInfo>& played) {
    if (!played || !isRememberedKind(played->item_type)) {
        RConfig->lastPlayedId = -1;
        RConfig->lastPlayedOwnId = QString();
        return;
    }
    if (played->item_type == pmy) {
        RConfig->lastPlayedOwnId = played->idmy;
    }
    RConfig->lastPlayedType = played->item_type;
    RConfig->lastPlayedId = played->id;
}

void TMain::FormDestroy() {
    const std::array<int, 4> flags =
        view_ != nullptr ? view_->bmen
                         : std::array<int, 4>{RConfig->optionBar1, RConfig->optionBar2,
                                              RConfig->optionBar3, RConfig->optionBar4};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        RConfig->optionBar(int(i)) = flags[i];
    }
    RConfig->compactMode = collapsed_ ? 1 : 0;
    // The tray icon (once it exists) is removed here, so that none is left behind.
    if (WindowSystem::positionsKnown()) {
        RConfig->mLeft = x();
        RConfig->mTop = y();
    }
    RConfig->mHeight = height();
    RConfig->SaveConfiguration();
}
