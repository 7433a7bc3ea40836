/*
 * Keeps the band sliders, the bars beside them, the positions stored in RConfig and the sound
 * engine in step. A slider's valueChanged is the common path: a released thumb and a loaded preset
 * both arrive in eq1Change, which updates bar, setting and engine. The constructor builds all the
 * widgets first, then FormCreate fills them from RConfig and connects the on/off switch last. The
 * engine may be null, in which case the window still shows and stores the settings.
 */
#include "ui/dialogs/TEqualForm.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/EqualizerPreset.h"
#include "playback/TMultimedia.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize kSize{420, 270};
constexpr int kPositions = 30;
constexpr int kPopupWidth = 160;
constexpr int kPopupMargin = 6;
// These follow the default entry at row 0, so "Club" is 1 and "Softrock" is 12. The row number is
// what cSelectEq stores, so inserting or reordering names would make a stored choice point to
// another preset.
constexpr std::array<const char*, 12> kPresetNames{
    "Club",   "Dance", "Fullbass", "Fullbasstremble", "Largehall", "Live", "Party", "Pop",
    "Reggae", "Rock",  "Ska",      "Softrock"};
constexpr std::array<const char*, TEqualForm::kBands> kCentres{"60", "170", "310", "600", "1K",
                                                               "3K", "6K",  "12K", "14K", "16K"};

}  // namespace

TEqualForm::TEqualForm(TMultimedia* engine, TStyle* theme, QWidget* mainWindow,
                       std::function<void()> released)
    : ToolWindow("TEqualForm", kSize, theme, mainWindow, Qt::WindowStaysOnTopHint),
      engine_(engine),
      mainWindow_(mainWindow),
      released_(std::move(released)) {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(12, 8, 12, 10);
    column->addWidget(buildHeader());
    column->addWidget(buildBands(), 1);
    buildPresetPopup();
    // Drops the connections from the close button to this window, so that a click runs only
    // closeAndRelease, which also tells the owner that the window has gone.
    disconnect(closeButton(), nullptr, this, nullptr);
    connect(closeButton(), &QPushButton::clicked, this, &TEqualForm::closeAndRelease);
    FormCreate();
}

QWidget* TEqualForm::buildHeader() {
    auto* header = new QWidget;
    chEqualz = new QCheckBox(header);
    chEqualz->setObjectName("chEqualz");
    chEqualz->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(chEqualz, QStringLiteral("chEqualzStyle1"));
    fselecteq = new QLabel(header);
    fselecteq->setObjectName("fselecteq");
    fselecteq->setTextFormat(Qt::PlainText);
    fselecteq->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(fselecteq, QStringLiteral("fgenresStyle1"));
    // A label has no click signal, so eventFilter watches it for the mouse release that opens the
    // preset list.
    fselecteq->installEventFilter(this);
    bSave = styledwidgets::makeButton("bSave", QSize(100, 25), header);
    StyleSheetBuilder::setStyleName(bSave, QStringLiteral("btnloginStyle1"));
    // Wider than designed when a language's text needs it ("Сохранить" in the theme's font).
    bSave->setMaximumWidth(QWIDGETSIZE_MAX);
    // makeButton had fixed the size. Only the maximum width is lifted, so 100 remains the least
    // width and the height stays at 25.
    bSave->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(bSave, &QPushButton::clicked, this, &TEqualForm::closeAndRelease);
    QHBoxLayout* row = styledwidgets::rowOf(header, 0, 10);
    row->addWidget(chEqualz);
    row->addWidget(fselecteq, 1);
    row->addWidget(bSave);
    return header;
}

QWidget* TEqualForm::buildBands() {
    auto* bands = new QWidget;
    QHBoxLayout* row = styledwidgets::rowOf(bands, 0, 4);
    for (int band = 0; band < kBands; ++band) {
        auto* slider = new QSlider(Qt::Vertical, bands);
        slider->setObjectName(QStringLiteral("eq%1").arg(band + 1));
        slider->setRange(0, kPositions);
        slider->setInvertedAppearance(true);  // position 0, the strongest boost, at the top
        slider->setTracking(false);           // taken on release while the thumb is held
        slider->setCursor(Qt::PointingHandCursor);
        slider->setProperty("tag", band);
        auto* bar = new QProgressBar(bands);
        bar->setObjectName(QStringLiteral("p%1").arg(band + 1));
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, kPositions);
        bar->setTextVisible(false);
        bar->setFixedWidth(6);
        auto* centre = new QLabel(QString::fromLatin1(kCentres[std::size_t(band)]), bands);
        centre->setAlignment(Qt::AlignCenter);
        centre->setBuddy(slider);  // a screen reader names the band by its centre
        StyleSheetBuilder::setStyleName(centre, QStringLiteral("fOsnov"));
        auto* cell = new QGridLayout;
        cell->addWidget(slider, 0, 0);
        cell->addWidget(bar, 0, 1);
        cell->addWidget(centre, 1, 0, 1, 2);
        row->addLayout(cell);
        eq[std::size_t(band)] = slider;
        p[std::size_t(band)] = bar;
        // The band number is captured by value, as the loop variable is gone when the signal
        // arrives.
        connect(slider, &QSlider::valueChanged, this,
                [this, band](int value) { eq1Change(band, value); });
    }
    return bands;
}

void TEqualForm::buildPresetPopup() {
    // A child of the window itself and in no layout, so it can lie over the sliders; eventFilter
    // gives it its place at each click.
    pcbselecteq = styledwidgets::makeRegion("pcbselecteq", "bgmenuStyle1", this);
    cbSelecteq = new QListWidget(pcbselecteq);
    cbSelecteq->setObjectName("cbSelecteq");
    cbSelecteq->setFrameShape(QFrame::NoFrame);
    // Holds row 0 until setTexts fills it; without it the presets would move up by one and no
    // longer match the stored number.
    cbSelecteq->addItem(QString());  // "ieq1", texted by the language
    for (const char* name : kPresetNames) {
        cbSelecteq->addItem(QString::fromLatin1(name));
    }
    auto* layout = new QVBoxLayout(pcbselecteq);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(cbSelecteq);
    pcbselecteq->hide();
    // itemClicked comes from the mouse alone, so selecting the stored row in FormCreate does not
    // load the preset again over the user's own slider positions.
    connect(cbSelecteq, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { cbSelecteqClick(cbSelecteq->row(item)); });
}

void TEqualForm::FormCreate() {
    // The toggled signal is not connected yet, so restoring the switch neither writes the setting
    // nor calls the engine; that is why StyleEqual is called by hand.
    chEqualz->setChecked(RConfig->cCheckEq);
    StyleEqual(RConfig->cCheckEq);
    // Keeps a stored number within the 13 rows: 40 becomes 12 and -3 becomes 0, so item() below
    // does not return null.
    const int preset = std::clamp(RConfig->cSelectEq.get(), 0, cbSelecteq->count() - 1);
    cbSelecteq->setCurrentRow(preset);
    fselecteq->setText(cbSelecteq->item(preset)->text());
    for (int band = 0; band < kBands; ++band) {
        eq[std::size_t(band)]->setValue(RConfig->ceqBand(band));
        // The bar is set here too because a slider starts at 0 and sends no signal when the stored
        // position is also 0; its bar would then miss its full height of 30. For other positions
        // eq1Change has already run.
        p[std::size_t(band)]->setValue(kPositions - RConfig->ceqBand(band));
    }
    registerWindow();
    connect(chEqualz, &QCheckBox::toggled, this, &TEqualForm::chEqualzChange);
}

void TEqualForm::setTexts() {
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    chEqualz->setText(gs(chEqualz->isChecked() ? "equal2" : "equal1"));
    cbSelecteq->item(0)->setText(gs("cfg_deffile"));
    // Only row 0 has a translated name. For any other row the label shows a fixed preset name,
    // which a change of language must not overwrite.
    if (cbSelecteq->currentRow() == 0) {
        fselecteq->setText(cbSelecteq->item(0)->text());
    }
    lTitle->setText(gs("equal3"));
    bSave->setText(gs("equal4"));
    cbSelecteq->setAccessibleName(gs("cfg_lsellist"));
}

// Changes the look alone: the sliders stay movable while the equalizer is off, and their moves are
// still stored.
void TEqualForm::StyleEqual(bool on) {
    for (int band = 0; band < kBands; ++band) {
        StyleSheetBuilder::setStyleName(eq[std::size_t(band)],
                                        QString::fromLatin1(on ? "eq1Style1" : "eqoffStyle1"));
        StyleSheetBuilder::setStyleName(p[std::size_t(band)],
                                        QString::fromLatin1(on ? "ep1Style1" : "epoff1Style1"));
    }
    update();
}

void TEqualForm::chEqualzChange(bool on) {
    StyleEqual(on);
    if (MyLang != nullptr) {
        chEqualz->setText(MyLang->gs(QString::fromLatin1(on ? "equal2" : "equal1")));
    }
    // Stored before the engine is looked at, so the choice is kept even when there is no sound.
    RConfig->cCheckEq = on;
    if (engine_ == nullptr) {
        return;
    }
    if (!on) {
        engine_->removeDSP();
        return;
    }
    engine_->SetDSP_EQ();
    // After SetDSP_EQ the position of each band is sent, so the engine receives what the sliders
    // show, including moves made while the equalizer was off.
    for (int band = 0; band < kBands; ++band) {
        engine_->UpdateFX(band, float(eq[std::size_t(band)]->value()));
    }
}

void TEqualForm::eq1Change(int band, int value) {
    // The bar runs against the slider: position 0 fills it to 30, 15 leaves it half full and 30
    // empties it.
    p[std::size_t(band)]->setValue(kPositions - value);
    RConfig->ceqBand(band) = value;
    update();
    if (engine_ != nullptr) {
        engine_->UpdateFX(band, float(value));
    }
}

void TEqualForm::cbSelecteqClick(int index) {
    if (index < 0) {
        return;
    }
    const QString text = cbSelecteq->item(index)->text();
    fselecteq->setText(text);
    RConfig->cSelectEq = index;
    try {
        EqualizerPreset::load(
            EqualizerPreset::filePath(RConfig->PathEq, index, text),
            [this](int band, int position) { eq[std::size_t(band)]->setValue(position); });
    } catch (const std::exception& error) {
        // A file that cannot be loaded ends in a message, and the pop-up is closed below all the
        // same.
        Notifier::Shows(QString::fromUtf8(error.what()));
    }
    pcbselecteq->hide();
}

bool TEqualForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fselecteq && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint below = fselecteq->mapTo(this, QPoint(0, fselecteq->height()));
        // The pop-up reaches from the label's lower edge to just above the window's: with a height
        // of 270 and the label ending at 70, it gets 270 - 70 - 6 = 194. It is worked out at each
        // click because the label's width depends on the texts beside it.
        pcbselecteq->setGeometry(QRect(below, QSize(std::max(fselecteq->width(), kPopupWidth),
                                                    height() - below.y() - kPopupMargin)));
        pcbselecteq->raise();
        pcbselecteq->setVisible(!pcbselecteq->isVisible());
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void TEqualForm::showOverMainWindow(bool show) {
    if (!show) {
        hide();
        return;
    }
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        centreOn(mainWindow_->frameGeometry());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        centreOn(screen->availableGeometry());
    }
    showInFront();
}

// Save and the close button both end here. Nothing is written, since each change went into RConfig
// when it was made. The owner is told first and may have passed an empty callback.
void TEqualForm::closeAndRelease() {
    if (released_) {
        released_();
    }
    close();
}
