#include "ui/dialogs/StationFilesSummary.h"

#include "core/TMyLang.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr QSize kSize{460, 320};
}  // namespace

StationFilesSummary::StationFilesSummary(TStyle* theme, QWidget* parent)
    : ToolWindow("StationFilesSummary", kSize, theme, parent, Qt::WindowStaysOnTopHint) {
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 12);
    report = new QPlainTextEdit(body());
    report->setObjectName("report");
    report->setReadOnly(true);
    report->setFrameShape(QFrame::NoFrame);
    report->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    StyleSheetBuilder::setStyleName(report, QStringLiteral("EditSerchStyle1"));
    layout->addWidget(report);
    registerWindow();
}

void StationFilesSummary::showSummary(const QString& text) {
    report->setPlainText(text);
    const QWidget* main = parentWidget();
    const QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        centreOn(screen->availableGeometry());
    }
    showInFront();
    report->setFocus();
}

void StationFilesSummary::setTexts() {
    lTitle->setText(MyLang->gs(QStringLiteral("imp_summary")));
}
