// The appearance page: the main window's top-panel picture (31 built-in ones or the user's own),
// its opacity and the spectrum switch. Picture choice, opacity and the own picture are written to
// the store at once.
#include "settings/TConfig.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/StyleBook.h"
#include "ui/style/TStyle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// The user's picture has a style name of its own beside the numbered "zskin" names, so loading it
// replaces none of the built-in pictures.
const QString kOwnPictureStyle = QStringLiteral("zskinmy");

QString storedSkinStyle() {
    return RConfig->topPicture;
}

}  // namespace

// Applies the stored built-in picture first and the user's own over it, so when the own file
// cannot be loaded the built-in one is already in place.
void TConfig::restoreAppearance() {
    const QString skinButtonName = RConfig->topPictureButton;
    {
        // Blocked so that setting the slider does not run its change handler and write the value
        // back to the store.
        const QSignalBlocker quiet(buffOpacy);
        buffOpacy->setValue(RConfig->opacity);
    }
    // Read back from the slider, which clamps to its range of 50 to 100: a stored 30 gives 50 and
    // a window opacity of 0.5.
    main_.setWindowOpacity(buffOpacy->value() / 100.0);
    ePathCover->setText(RConfig->ownCoverPath);
    applyTopPanelStyle(storedSkinStyle());
    // When no button has the stored name, the first one stays checked, as buildSkinsPage left it.
    for (QRadioButton* button : skinButtons) {
        if (button->objectName() == skinButtonName) {
            const QSignalBlocker quiet(skin);
            button->setChecked(true);
        }
    }
    const bool ownPicture = RConfig->ownCover;
    chMySkin->setChecked(ownPicture);
    btnSelectCover->setEnabled(ownPicture);
    if (ownPicture && !ePathCover->text().isEmpty()) {
        applyOwnPicture();
    }
}

void TConfig::applyTopPanelStyle(const QString& styleName) {
    main_.setTopPanelStyle(styleName);
}

// The tag forms the style name: -1 gives "zskin-1" and 7 gives "zskin7". The style and the
// button's name are stored separately because restoreAppearance looks up the panel's look by one
// and the checked button by the other.
void TConfig::skinChosen(QRadioButton* button) {
    const QString styleName = QStringLiteral("zskin%1").arg(button->property("tag").toInt());
    applyTopPanelStyle(styleName);
    RConfig->topPicture = styleName;
    RConfig->topPictureButton = button->objectName();
}

void TConfig::opacityChanged(int percent) {
    main_.setWindowOpacity(percent / 100.0);
    RConfig->opacity = percent;
}

// Unticking brings back the stored built-in picture, which stays in the store while the own one is
// shown. Ticking with no path yet opens the picture dialog first.
void TConfig::ownPictureToggled(bool ticked) {
    btnSelectCover->setEnabled(ticked);
    RConfig->ownCover = ticked;
    if (!ticked) {
        applyTopPanelStyle(storedSkinStyle());
        return;
    }
    if (ePathCover->text().isEmpty()) {
        selectOwnPicture();
        return;
    }
    applyOwnPicture();
}

void TConfig::selectOwnPicture() {
    const std::optional<QString> file = hooks_.pickPicture(this);
    if (!file) {
        // The untick handler is called directly, so the store, the button and the panel are right
        // whether or not setChecked emitted a signal. The path is kept, and a later tick uses it
        // without asking again.
        chMySkin->setChecked(false);
        ownPictureToggled(false);
        return;
    }
    ePathCover->setText(*file);
    RConfig->ownCoverPath = *file;
    applyOwnPicture();
}

// False when the file is gone or is no picture: the user is told and the top panel keeps its look.
bool TConfig::applyOwnPicture() {
    const QString path = ePathCover->text();
    const QImage picture(path);
    if (!QFileInfo::exists(path) || picture.isNull()) {
        const QString missing =
            MyLang != nullptr ? MyLang->gs(QStringLiteral("fileselerr")) : QString();
        Notifier::Shows(missing + path);
        return false;
    }
    if (theme_.addrbook == nullptr) {
        return false;
    }
    // The picture goes into the book before the top panel is given its style name, so the name
    // already stands for the new file.
    theme_.addrbook->setImage(kOwnPictureStyle, picture, path);
    theme_.addform(&main_);
    applyTopPanelStyle(kOwnPictureStyle);
    return true;
}

// The setting is stored as "off", so the main window gets the opposite: ticked sends false.
void TConfig::offEqualToggled(bool ticked) {
    RConfig->cchOffEqual = ticked;
    main_.spectrumSwitched(!ticked);
}
