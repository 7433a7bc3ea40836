/*
 * Runs the settings window from creation through showing, page changes and saving to closing. The
 * constructor fills the empty hooks, builds the controls, connects them and then runs FormCreate,
 * in that order. showPage ends in switchPage, which uses the button's id in mygroup to keep the
 * visible page, the main window and the Save bar in step. Closing the window also saves the store,
 * and the event filter adds the window drag and the reports of text focus.
 */
#include "settings/TConfig.h"

#include "core/Notifier.h"
#include "core/TRConfig.h"
#include "settings/TPlanner.h"
#include "settings/Tradiobud.h"
#include "ui/dialogs/WindowDrag.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/TStyle.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

TConfig::TConfig(TView& view, TMain& main, TStyle& theme, TConfigHooks hooks)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      view_(view),
      main_(main),
      theme_(theme),
      hooks_(std::move(hooks)) {
    setObjectName("Config");
    setWindowTitle(QStringLiteral("Tunavox"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    // The hooks come first so that the later steps can call them without testing for an empty one,
    // and the controls must exist before connectControls wires them.
    fillDefaultHooks();
    buildWindow();
    connectControls();
    FormCreate();
}

TConfig::~TConfig() = default;

void TConfig::setVisible(bool visible) {
    if (visible) {
        theme_.dressWaiting(this);
    }
    QWidget::setVisible(visible);
}

void TConfig::showPage(const QString& switchName) {
    auto* pageSwitch = findChild<QPushButton*>(switchName);
    // An unknown name finds no button, and a button outside the group has the id -1; both lead to
    // the main page.
    if (pageSwitch == nullptr || mygroup->id(pageSwitch) < 0) {
        pageSwitch = switchMain;
    }
    pageSwitch->setChecked(true);
    // Called directly because setChecked never emits clicked, and emits nothing at all when the
    // button is already checked.
    switchPage(pageSwitch);
    // Centred only while hidden, so an open window stays where the user dragged it. On a free area
    // of 1920 x 1080 starting at 0,0 the 695 x 500 window lands at 612,290.
    if (!isVisible()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    if (pageSwitch == switchRecord) {
        editPathRecDirecory->setFocus();
    }
}

void TConfig::switchPage(QAbstractButton* pageSwitch) {
    Layout2->hide();
    // The ids 0 to 5 given in buildSwitches follow the order in which buildWindow adds the pages,
    // so an id is also the page's index.
    ClientPanel->setCurrentIndex(mygroup->id(pageSwitch));
    main_.settingsPageShown(pageSwitch->objectName());
    Layout2->setVisible(pageSwitch != switchPlaner && pageSwitch != switchUpdate);
}

// A std::exception from the store ends here as a notice, so closeEvent still goes on to accept the
// close.
void TConfig::save() {
    try {
        RConfig->SaveConfiguration();
    } catch (const std::exception& error) {
        Notifier::Shows(QString::fromUtf8(error.what()));
    }
}

void TConfig::closeEvent(QCloseEvent* event) {
    panelPlaner->closePicker();
    main_.settingsPageShown(QString());
    save();
    event->accept();
}

// Reached from every control of the window that leaves Escape alone (an opened drop-down list
// closes on its own Escape). The planner's station picker opens under its search field, so the
// first Escape there closes the picker; otherwise Escape does what the close button does.
void TConfig::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (panelPlaner->picker()->isVisible()) {
        panelPlaner->closePicker();
        return;
    }
    BtnClose->click();
}

bool TConfig::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == TopBarConfig && type == QEvent::MouseButtonPress) {
        panelPlaner->closePicker();
        startWindowDrag(this, static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    // Not consumed: the press goes on to the page after the picker is closed.
    if (watched == ClientPanel && type == QEvent::MouseButtonPress) {
        panelPlaner->closePicker();
    }
    const bool textField = watched == EditServer || watched == EditPort ||
                           watched == EditUsername || watched == EditPassword ||
                           watched == editPathRecDirecory;
    if (textField && type == QEvent::FocusIn) {
        main_.textFieldFocused(true);
    } else if (textField && type == QEvent::FocusOut) {
        main_.textFieldFocused(false);
    }
    return QWidget::eventFilter(watched, event);
}
