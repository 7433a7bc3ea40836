#include "online/TfUpdate.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/TStartUpdate.h"
#include "online/UpdateInstaller.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/dialogs/WindowDrag.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Needs the language object: MyLang is not checked here, so the constructor tests it before
// calling setTexts().
QString text(const char* key) {
    return MyLang->gs(QString::fromLatin1(key));
}

constexpr int kTopBarHeight = 32;
constexpr int kBottomHeight = 30;

}  // namespace

TfUpdate::TfUpdate(TStyle* theme, QWidget* mainWindow)
    : theme_(theme),
      ask_(&Notifier::confirmed),
      closeProgram_([mainWindow = QPointer<QWidget>(mainWindow)] {
          if (mainWindow) {
              mainWindow->close();
          }
      }) {
    setObjectName("fUpdate");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    buildWindow();
    showBottom(btndownload);
    if (theme_ != nullptr) {
        theme_->addformUndressed(this);
    }
    if (MyLang != nullptr) {
        MyLang->addform([this] { setTexts(); });
        setTexts();
    }
}

void TfUpdate::setVisible(bool visible) {
    if (visible && theme_ != nullptr) {
        theme_->dressWaiting(this);
    }
    QWidget::setVisible(visible);
}

TfUpdate::~TfUpdate() {
    // Worker tasks hold `this` and post to it, so they have to end while the window is still
    // whole.
    workers_.stopAndWait();
}

void TfUpdate::buildWindow() {
    auto* frame = styledwidgets::makeRegion("bgUpdate", "BgConfigStyle1", this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 10);
    column->addWidget(buildTopBar());

    lcontent = new QLabel(frame);
    lcontent->setObjectName("lcontent");
    QFont big = lcontent->font();
    big.setPointSize(14);
    lcontent->setFont(big);
    lStatus = new QLabel(frame);
    lStatus->setObjectName("lStatus");
    mcontent = new QPlainTextEdit(frame);
    mcontent->setObjectName("mcontent");
    mcontent->setReadOnly(true);
    mcontent->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The casts give the list one element type; three different pointer types could not be deduced
    // for the loop.
    for (QWidget* part : {static_cast<QWidget*>(lcontent), static_cast<QWidget*>(lStatus),
                          static_cast<QWidget*>(mcontent)}) {
        column->addWidget(part);
        part->setContentsMargins(10, 0, 10, 0);
    }

    auto* bottom = new QWidget(frame);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 0, 10, 0);
    hidebox = new QCheckBox(bottom);
    hidebox->setObjectName("hidebox");
    StyleSheetBuilder::setStyleName(hidebox, QStringLiteral("chEqualzStyle1"));
    ProgressBar1 = new QProgressBar(bottom);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    btndownload = new QPushButton(bottom);
    btndownload->setObjectName("btndownload");
    BtnSetup = new QPushButton(bottom);
    BtnSetup->setObjectName("BtnSetup");
    for (QWidget* control : {static_cast<QWidget*>(btndownload), static_cast<QWidget*>(BtnSetup),
                             static_cast<QWidget*>(ProgressBar1)}) {
        // One size for the three controls lets them replace one another without shifting the row.
        control->setFixedSize(150, kBottomHeight);
        StyleSheetBuilder::setStyleName(control, control == ProgressBar1
                                                     ? QStringLiteral("VolumebarStyle1")
                                                     : QStringLiteral("btnloginStyle1"));
    }
    // The stretch of 1 gives the check box the width that the visible control leaves over.
    row->addWidget(hidebox, 1);
    row->addWidget(ProgressBar1);
    row->addWidget(btndownload);
    row->addWidget(BtnSetup);
    column->addWidget(bottom);

    connect(btndownload, &QPushButton::clicked, this, &TfUpdate::btndownloadClick);
    connect(BtnSetup, &QPushButton::clicked, this, &TfUpdate::BtnSetupClick);
    // bclose exists by now because buildTopBar() ran earlier in this method.
    connect(bclose, &QPushButton::clicked, this, &TfUpdate::bcloseClick);
}

QWidget* TfUpdate::buildTopBar() {
    pantopbar = styledwidgets::makeRegion("pantopbar", "TopbarFormStyle1", this);
    pantopbar->setFixedHeight(kTopBarHeight);
    attachWindowDrag(pantopbar);
    auto* row = styledwidgets::rowOf(pantopbar, 10, 6);
    lTitle = new QLabel(pantopbar);
    lTitle->setObjectName("lTitle");
    StyleSheetBuilder::setStyleName(lTitle, QStringLiteral("acltoptitleStyle1"));
    bclose = styledwidgets::makeButton("BtnClose", QSize(20, 20), pantopbar);
    // Replaces the name given to makeButton, so a lookup by object name has to use "bclose".
    bclose->setObjectName("bclose");
    row->addWidget(lTitle, 1);
    row->addWidget(bclose);
    return pantopbar;
}

void TfUpdate::setTexts() {
    lTitle->setText(text("update_title"));
    setWindowTitle(QStringLiteral("Tunavox - ") + lTitle->text());
    // Kept apart from the label so that SetInfoUpdateXml can put the version number after it.
    versionPrefix_ = text("update_version");
    lcontent->setText(versionPrefix_);
    btndownload->setText(text("update_load"));
    BtnSetup->setText(text("update_setup"));
    hidebox->setText(text("hide_update"));
}

void TfUpdate::setQuestion(std::function<bool(const QString&)> ask) {
    ask_ = std::move(ask);
}

void TfUpdate::setProgramCloser(std::function<void()> close) {
    closeProgram_ = std::move(close);
}

void TfUpdate::setStarter(std::function<bool(const QString&)> starter) {
    starter_ = std::move(starter);
}

void TfUpdate::checkversionVX(bool state) {
    workers_.start([this, state](const std::atomic<bool>& stopping) {
        const std::optional<UpdateOffer> offer = TCheckUpdate(stopping).Execute();
        // A check without an offer ends silently, and nothing is posted once the program is
        // stopping.
        if (offer && !stopping) {
            // The offer is copied into the posted call, because the local one is gone when the
            // worker's task returns.
            OnlineWorkers::post(this,
                                [this, state, offer = *offer] { SetInfoUpdateXml(offer, state); });
        }
    });
}

void TfUpdate::SetInfoUpdateXml(const UpdateOffer& offer, bool btnstate) {
    lStatus->setText(installerSizeText(offer.installerBytes));
    const UpdateDescription& description = offer.description;
    if (description.isOtherVersion()) {
        lcontent->setText(versionPrefix_ + QLatin1Char(' ') + description.version);
        mcontent->setPlainText(description.notes(MyLang->Activlang));
        move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
        show();
        raise();
        return;
    }
    if (btnstate && ask_(text("update_actual"))) {
        RConfig->noUpdateCheck = false;
    }
}

void TfUpdate::showBottom(QWidget* control) {
    for (QWidget* candidate : {static_cast<QWidget*>(btndownload), static_cast<QWidget*>(BtnSetup),
                               static_cast<QWidget*>(ProgressBar1)}) {
        candidate->setVisible(candidate == control);
    }
}

void TfUpdate::btndownloadClick() {
    // Hiding the download button also keeps a second click from starting another download into the
    // same temporary files.
    showBottom(ProgressBar1);
    // A range of 0 to 0 makes the bar a busy indicator until the total is known.
    ProgressBar1->setRange(0, 0);
    // Both callbacks run on the worker, so they pass their number by value to the UI thread and
    // leave the bar alone.
    TStartUpdate::Progress progress{
        [this](qint64 total) {
            OnlineWorkers::post(this, [this, total] {
                // The bar counts in int. The installer limit of 1 GiB, 1073741824, fits below
                // INT_MAX, 2147483647; the clamp covers a larger announced total.
                ProgressBar1->setRange(0, int(std::min<qint64>(total, INT_MAX)));
            });
        },
        [this](qint64 received) {
            OnlineWorkers::post(this, [this, received] {
                // QProgressBar ignores a value above its maximum, so the count is capped: 1200
                // received of an announced 1000 shows 1000. While the range is still 0 to 0 this
                // gives 0.
                ProgressBar1->setValue(int(std::min<qint64>(received, ProgressBar1->maximum())));
            });
        }};
    // `progress` is copied into the task, which goes on running after this method has returned.
    const bool started = workers_.start([this, progress](const std::atomic<bool>& stopping) {
        QString failure;
        // The exception must not leave the worker's task, so it travels to the UI thread as text;
        // an empty text means success.
        try {
            TStartUpdate(RConfig->Pathapp, progress, stopping).Execute();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // Stopping breaks off the transfer too, and that is not reported to the user as a failed
        // download.
        if (!stopping) {
            OnlineWorkers::post(this, [this, failure] { downloadFinished(failure); });
        }
    });
    // No task was accepted, so no downloadFinished will follow; without this the busy bar would
    // stay.
    if (!started) {
        showBottom(btndownload);
    }
}

void TfUpdate::downloadFinished(const QString& failure) {
    if (failure.isEmpty()) {
        showBottom(BtnSetup);
        return;
    }
    // The user sees the translated message, not the reason in `failure`. The download button comes
    // back for another try.
    Notifier::Shows(text("update_faill"));
    showBottom(btndownload);
}

void TfUpdate::BtnSetupClick() {
    UpdateInstaller installer(RConfig->Pathapp, RConfig->service(QStringLiteral("signkey")));
    // Empty unless setStarter was called, in which case the installer keeps its own way of
    // starting.
    if (starter_) {
        installer.setStarter(starter_);
    }
    // Unless install() returns true, the window stays open with the install button, so the user
    // can try again.
    if (installer.install([] { Notifier::Shows(text("update_faill")); })) {
        // Delete-on-close is not set in this class, so close() hides the window and closeProgram_
        // can still be called after it.
        close();
        closeProgram_();
    }
}

void TfUpdate::bcloseClick() {
    if (hidebox->isChecked()) {
        RConfig->noUpdateCheck = true;
    }
    close();
}
