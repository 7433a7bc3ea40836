/*
 * Shows a text report in a window that is built once and filled anew by each showSummary call.
 * That call replaces the text, places the window, brings it to the front and only then gives the
 * button the focus. A plain Enter is turned into a click of the button, so key and mouse close the
 * window by the same route.
 */
#include "ui/dialogs/StationFilesSummary.h"

#include "core/TMyLang.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr QSize kSize{460, 320};
constexpr QSize kButtonSize{120, 25};
}  // namespace

StationFilesSummary::StationFilesSummary(TStyle* theme, QWidget* parent)
    : ToolWindow("StationFilesSummary", kSize, theme, parent, Qt::WindowStaysOnTopHint) {
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    report = new QPlainTextEdit(body());
    report->setObjectName("report");
    report->setReadOnly(true);
    report->setFrameShape(QFrame::NoFrame);
    // Breaking anywhere as a last resort keeps long addresses without spaces inside the width of
    // the report.
    report->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    StyleSheetBuilder::setStyleName(report, QStringLiteral("EditSerchStyle1"));
    layout->addWidget(report);

    BtnDone = new QPushButton(body());
    BtnDone->setObjectName("BtnDone");
    BtnDone->setFixedSize(kButtonSize);
    BtnDone->setCursor(Qt::PointingHandCursor);
    BtnDone->setAutoDefault(true);  // Enter presses it while it has the focus
    StyleSheetBuilder::setStyleName(BtnDone, QStringLiteral("btnloginStyle1"));
    connect(BtnDone, &QPushButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BtnDone);
    row->addStretch();
    layout->addLayout(row);
    // Comes last because setTexts uses BtnDone, which must exist before the texts can be set.
    registerWindow();
}

void StationFilesSummary::showSummary(const QString& text) {
    report->setPlainText(text);
    placeOverMainWindow();
    showInFront();
    // Set at each opening, so the button has the focus again even if the user last clicked into
    // the report.
    BtnDone->setFocus(Qt::ActiveWindowFocusReason);
}

void StationFilesSummary::placeOverMainWindow() {
    const QWidget* main = parentWidget();
    if (main != nullptr && main->isVisible()) {
        centreOn(main->frameGeometry());
        return;
    }
    // A hidden main window still tells which screen to use; without a parent the primary screen
    // serves. With no screen at all the window is left where it is.
    const QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        centreOn(screen->availableGeometry());
    }
}

// Enter closes the window from the report too (which leaves it alone), as it does on Close.
void StationFilesSummary::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter together with a modifier is not a request to close and goes on to the base class.
    if (enter && event->modifiers() == Qt::NoModifier) {
        BtnDone->click();
        return;
    }
    ToolWindow::keyPressEvent(event);
}

void StationFilesSummary::setTexts() {
    lTitle->setText(MyLang->gs(QStringLiteral("imp_summary")));
    BtnDone->setText(MyLang->gs(QStringLiteral("all_close")));
}
