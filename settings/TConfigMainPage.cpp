// The settings window's creation and the controls bound to the configuration store: the main,
// proxy and record pages, the language and device boxes, the folder picker and the links.
#include "settings/TConfig.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/Environment.h"
#include "platform/Version.h"
#include "playback/TMultimedia.h"
#include "settings/ChoiceBox.h"
#include "settings/TPlanner.h"
#include "settings/Tradiobud.h"
#include "ui/dialogs/WindowRegistration.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QUrl>

namespace {

// The maker's pages behind the update page's link buttons, below the "site" service address.
constexpr std::array<const char*, 5> kLinkPaths{"/mail.html", "/", "/social.html",
                                                "/play-android.html", "/player-ios"};

// Where a dialog opens: the folder last chosen, else the user's home, never the folder the
// program happened to be started from.
QString startFolder(const QString& chosen) {
    // An empty result would leave the choice of folder to the dialog, so the home folder is named
    // outright.
    return chosen.isEmpty() ? QDir::homePath() : chosen;
}

// A cancelled dialog gives an empty path, which goes back as nullopt so that selectFolder can
// leave the setting alone. A chosen path is returned as the dialog gave it; selectFolder adds the
// separator.
std::optional<QString> desktopFolderDialog(QWidget* parent, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, title, startFolder(RConfig->cFolderRec), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

// Opens in the folder of the picture in use: with "/home/me/pics/a.png" stored, the dialog starts
// in "/home/me/pics". Cancelling gives nullopt, as in desktopFolderDialog.
std::optional<QString> desktopPictureDialog(QWidget* parent) {
    const QString picture = RConfig->ReadString(QStringLiteral("myCoverskin"), QString());
    const QString file = QFileDialog::getOpenFileName(
        parent, QString(), startFolder(picture.isEmpty() ? QString() : QFileInfo(picture).path()),
        QStringLiteral("png jpg jpeg (*.png *.jpg *.jpeg)"));
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

// A stored folder always ends with the separator, as the recorder joins file names to it.
QString withSeparator(const QString& folder) {
    // "/music/rec" becomes "/music/rec/", while "/" and paths that already end with the separator
    // stay as they are, so applying it twice does no harm.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

// Fills only the hooks that are still empty, so one given beforehand wins. It has to run before
// FormCreate and before any control is used, as the six hooks set here are called without a check.
// checkversionVX and startCatalogueLoader get no default, which is why their callers test them
// first.
void TConfig::fillDefaultHooks() {
    if (!hooks_.devices) {
        // The engine is looked up when the hook is called, not now, so it may be created later.
        // Without one the list is empty and the box offers only the default output.
        hooks_.devices = [] {
            return Multimedia != nullptr ? Multimedia->devices() : QStringList();
        };
    }
    if (!hooks_.reopenOnDevice) {
        hooks_.reopenOnDevice = [](int n) {
            if (Multimedia != nullptr) {
                Multimedia->reopenOnDevice(n);
            }
        };
    }
    if (!hooks_.pickFolder) {
        hooks_.pickFolder = &desktopFolderDialog;
    }
    if (!hooks_.pickPicture) {
        hooks_.pickPicture = &desktopPictureDialog;
    }
    if (!hooks_.openAddress) {
        hooks_.openAddress = [](const QString& address) {
            QDesktopServices::openUrl(QUrl(address));
        };
    }
    if (!hooks_.reloadCatalogue) {
        // Binds the main window itself and not this window, so the main window must outlive the
        // hook.
        hooks_.reloadCatalogue = [&main = main_] { main.reloadCatalogueKeepingChoice(); };
    }
}

// Brings the window to its stored state while it stays hidden. The boxes are filled before
// setTexts is handed over, because setTexts writes into their existing rows, and the catalogue
// loader starts last, when the list panel and the appearance are already restored.
void TConfig::FormCreate() {
    initDevices();
    // A stored "updateVision" of true skips this check at the start. It passes false where the
    // update button passes true, and the button works whatever is stored.
    if (hooks_.checkversionVX && !RConfig->ReadBoolean(QStringLiteral("updateVision"), false)) {
        hooks_.checkversionVX(false);
    }
    hide();
    lver->setText(QStringLiteral(" " TVX_VERSION));
    setControlsFromStore();
    view_.setAlarmList(panelPlaner->picker()->names());
    restoreListPanel();
    registerWindow(
        *this, &theme_, [this] { setTexts(); }, Dressing::WhenAsked);
    restoreAppearance();
    view_.fastenApp();
    if (hooks_.startCatalogueLoader) {
        hooks_.startCatalogueLoader();
    }
}

// Row 0 is the default output; device n follows at row n + 1. A stored device that is gone (a
// removed headset) shows the default.
void TConfig::initDevices() {
    SelectDevices->clear();
    SelectDevices->addItem(QString(), -1);  // dFirst, texted "all_default"
    const QStringList names = hooks_.devices();
    for (int n = 0; n < names.size(); ++n) {
        SelectDevices->addItem(names.at(n), n);
    }
    const int stored = RConfig->ReadInteger(QStringLiteral("idDev"), -1);
    // With two devices the box has three rows: a stored 1 selects row 2, a stored -1 gives row 0,
    // and a stored 4 gives row 5, which is out of range and falls back to row 0. The stored number
    // is not changed by the fallback, so the device is selected again when it is back at the next
    // filling.
    const int row = stored + 1;
    SelectDevices->setCurrentIndex(row >= 0 && row < SelectDevices->count() ? row : 0);
}

void TConfig::setControlsFromStore() {
    const std::array<std::pair<QCheckBox*, bool>, 8> checks{{
        {checkUpdate, RConfig->cGetautomaticLC},
        {checkTTray, RConfig->cCheckTray},
        {chRememberchannel, RConfig->cRemLastRadio},
        {chRememberfilters, RConfig->cRemFilters},
        {checkProxy, RConfig->cCheckProxy},
        {SliceT, RConfig->cSlicetrack},
        {chKray, RConfig->cchKray},
        {chbOffEqual, RConfig->cchOffEqual},
    }};
    for (const auto& [check, ticked] : checks) {
        // The toggled handlers write to the store, and the one of chbOffEqual runs
        // offEqualToggled. Blocking the signals keeps a mere display of stored values from acting
        // like a click.
        const QSignalBlocker quiet(check);
        check->setChecked(ticked);
    }
    EditServer->setText(RConfig->cAddres);
    EditPort->setText(RConfig->cPort);
    EditUsername->setText(RConfig->cLogin);
    EditPassword->setText(RConfig->cPassword);
    editPathRecDirecory->setText(RConfig->cFolderRec);
    // Has to follow the line above, which would otherwise overwrite the offered path with the
    // empty setting.
    offerRecordingFolder();
    {
        // Without the block, valueChanged would write the slider's value back to the store, and a
        // slider holds its value within its range, so a stored number outside it would be changed
        // just by opening the window.
        const QSignalBlocker quiet(bufbar);
        bufbar->setValue(RConfig->cBuffer);
    }
    // The blocked signal did not update the label, so it is set by hand, from the slider rather
    // than the store, to show the value the slider really holds.
    lBufferValue->setNum(bufbar->value());
    {
        const QSignalBlocker quiet(liveBufferBar);
        liveBufferBar->setValue(RConfig->cLiveBuffer);
    }
    lLiveBufferValue->setNum(liveBufferBar->value());
    const int language = selectLang->findData(RConfig->cLanguage.get());
    selectLang->setCurrentIndex(language);
    selectSource->setCurrentIndex(selectSource->findData(RConfig->catalogueSource.get()));
}

void TConfig::restoreListPanel() {
    main_.showListPanel(
        RConfig->ReadString(QStringLiteral("saveStateoPanel"), QStringLiteral("BtnShowMain")));
}

void TConfig::connectControls() {
    connect(mygroup, &QButtonGroup::buttonClicked, this, &TConfig::switchPage);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnsave, &QPushButton::clicked, this, &TConfig::saveClicked);
    connect(selectLang, &ChoiceBox::chosen, this, &TConfig::selectLanguage);
    connect(SelectDevices, &ChoiceBox::chosen, this, &TConfig::selectDevice);
    connect(selectSource, &ChoiceBox::chosen, this, &TConfig::chooseCatalogue);
    connect(bselectdir, &QPushButton::clicked, this, &TConfig::selectFolder);
    // buttonToggled comes twice for one change, for the button going off and for the one going on;
    // only the second is a choice. The cast relies on the group holding nothing but radio buttons.
    connect(skin, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
        if (on) {
            skinChosen(static_cast<QRadioButton*>(button));
        }
    });
    connect(buffOpacy, &QSlider::valueChanged, this, &TConfig::opacityChanged);
    connect(chMySkin, &QCheckBox::clicked, this, &TConfig::ownPictureToggled);
    connect(btnSelectCover, &QPushButton::clicked, this, &TConfig::selectOwnPicture);
    connect(chbOffEqual, &QCheckBox::toggled, this, &TConfig::offEqualToggled);
    connectStoreControls();
    connectLinks();
}

void TConfig::connectStoreControls() {
    // Pairs each box with the setting it writes. chbOffEqual is absent because connectControls
    // gives it a handler of its own. A box added here also needs a line in setControlsFromStore,
    // or it opens without its stored state.
    const std::array<std::pair<QCheckBox*, Setting<bool> TRConfig::*>, 7> checks{{
        {checkUpdate, &TRConfig::cGetautomaticLC},
        {chRememberchannel, &TRConfig::cRemLastRadio},
        {chRememberfilters, &TRConfig::cRemFilters},
        {checkTTray, &TRConfig::cCheckTray},
        {chKray, &TRConfig::cchKray},
        {checkProxy, &TRConfig::cCheckProxy},
        {SliceT, &TRConfig::cSlicetrack},
    }};
    for (const auto& [check, field] : checks) {
        connect(check, &QCheckBox::toggled, this,
                [field](bool ticked) { RConfig->*field = ticked; });
    }
    const std::array<std::pair<QLineEdit*, Setting<QString> TRConfig::*>, 4> fields{{
        {EditServer, &TRConfig::cAddres},
        {EditPort, &TRConfig::cPort},
        {EditUsername, &TRConfig::cLogin},
        {EditPassword, &TRConfig::cPassword},
    }};
    for (const auto& [edit, field] : fields) {
        edit->installEventFilter(this);
        // textEdited comes from the user's typing and not from setText, so setControlsFromStore
        // can fill these fields without writing them back.
        connect(edit, &QLineEdit::textEdited, this,
                [field](const QString& text) { RConfig->*field = text; });
    }
    // This field is not tied to the store here: the setting changes through selectFolder and
    // takeOfferedFolder, so an offered folder can be shown without being stored.
    editPathRecDirecory->installEventFilter(this);
    // The value is taken when the thumb is let go, not at every step of a drag.
    connect(bufbar, &QSlider::valueChanged, this, [this](int value) {
        lBufferValue->setNum(value);
        // Keys and the wheel change the value with the thumb not held, and are stored at once. In
        // a drag from 10 to 40 only the label follows, and sliderReleased below stores 40 once.
        if (!bufbar->isSliderDown()) {
            RConfig->cBuffer = value;
        }
    });
    connect(bufbar, &QSlider::sliderReleased, this, [this] { RConfig->cBuffer = bufbar->value(); });
    connect(liveBufferBar, &QSlider::valueChanged, this, [this](int value) {
        lLiveBufferValue->setNum(value);
        // Same rule as for bufbar: a held thumb moves only the label, and the release stores the
        // value.
        if (!liveBufferBar->isSliderDown()) {
            RConfig->cLiveBuffer = value;
        }
    });
    connect(liveBufferBar, &QSlider::sliderReleased, this,
            [this] { RConfig->cLiveBuffer = liveBufferBar->value(); });
}

void TConfig::connectLinks() {
    connect(tbUpdates, &QPushButton::clicked, this, [this] {
        if (hooks_.checkversionVX) {
            hooks_.checkversionVX(true);
        }
    });
    // The buttons and kLinkPaths are matched by position, so both must keep the same order and
    // length: btnu1 opens "/mail.html", btnu5 "/player-ios".
    const std::array<QPushButton*, 5> links{btnu1, btnu2, btnu3, btnu4, btnu5};
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The path is copied into the handler, while the "site" address is read at each click, so
        // a changed service setting takes effect without connecting again.
        connect(links[i], &QPushButton::clicked, this, [this, path = kLinkPaths[i]] {
            hooks_.openAddress(RConfig->service(QStringLiteral("site")) + QLatin1String(path));
        });
    }
}

// The setting is stored first, so that the steps after it find the new language. Without a
// language object the choice is still stored and the catalogue still reloaded.
void TConfig::selectLanguage(int index) {
    RConfig->cLanguage = selectLang->itemData(index).toString();
    if (MyLang != nullptr) {
        MyLang->changelang(RConfig->cLanguage);
    }
    view_.opacititleOn();
    hooks_.reloadCatalogue();
}

void TConfig::chooseCatalogue(int index) {
    const int source = selectSource->itemData(index).toInt();
    // Choosing the source already in use must not reload the catalogue. The comparison uses the
    // row's data, not its position.
    if (source == RConfig->catalogueSource.get()) {
        return;
    }
    RConfig->catalogueSource = source;
    hooks_.reloadCatalogue();
}

// Undoes the shift made in initDevices: row 0 gives -1, the default output, and row 3 gives device
// 2.
void TConfig::selectDevice(int index) {
    hooks_.reopenOnDevice(index - 1);
}

void TConfig::selectFolder() {
    const QString title = MyLang != nullptr ? MyLang->gs(QStringLiteral("cfg_folder")) : QString();
    const std::optional<QString> folder = hooks_.pickFolder(this, title);
    if (!folder) {
        // A cancelled dialog leaves both the setting and a pending offer as they were.
        return;
    }
    RConfig->cFolderRec = withSeparator(*folder);
    // The user's own choice ends the offer, so a later Save has nothing left to take.
    offeredFolder_.clear();
    editPathRecDirecory->setText(RConfig->cFolderRec);
}

// Without a recording folder the field shows one under the desktop's music folder, so that one
// Save sets it; until then the setting stays empty and nothing is recorded.
void TConfig::offerRecordingFolder() {
    if (!RConfig->cFolderRec.isEmpty()) {
        return;
    }
    const QString music = platform::Environment::musicFolder();
    if (music.isEmpty()) {
        return;
    }
    // A music folder "/home/me/Music" gives the offer "/home/me/Music/Tunavox/". Nothing is
    // created on disk here.
    offeredFolder_ = withSeparator(QDir(music).filePath(QStringLiteral("Tunavox")));
    editPathRecDirecory->setText(offeredFolder_);
}

// The offer counts only while no folder was chosen meanwhile. The folder is made then, as the
// record button wants an existing one; one that cannot be made is not stored, and the user is
// told.
void TConfig::takeOfferedFolder() {
    if (offeredFolder_.isEmpty() || !RConfig->cFolderRec.isEmpty()) {
        return;
    }
    // mkpath also makes missing parent folders and succeeds when the folder is already there. On
    // failure the offer is kept, so the next Save tries again.
    if (!QDir().mkpath(offeredFolder_)) {
        const QString text =
            MyLang != nullptr ? MyLang->gs(QStringLiteral("all_folderrec")) : QString();
        Notifier::Shows(text + QLatin1Char(' ') + offeredFolder_);
        return;
    }
    RConfig->cFolderRec = offeredFolder_;
    offeredFolder_.clear();
}

void TConfig::saveClicked() {
    // Comes before save() so that an accepted folder is already among the settings when they are
    // saved.
    takeOfferedFolder();
    save();
}
