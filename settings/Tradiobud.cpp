#include "settings/Tradiobud.h"

#include "catalogue/Tchannel.h"
#include "ui/SearchText.h"
#include "ui/StyleSheetBuilder.h"
#include "ui/TStyle.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kRowHeight = 32;

}  // namespace

Tradiobud::Tradiobud(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("radiobud");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    StyleSheetBuilder::setStyleName(this, QStringLiteral("BgConfigStyle1"));
    SelectRadio = new QListWidget(this);
    SelectRadio->setObjectName("SelectRadio");
    SelectRadio->setFrameShape(QFrame::NoFrame);
    SelectRadio->setUniformItemSizes(true);
    SelectRadio->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFFF; border: 1px "
                                              "solid #BFC1C7; } QListWidget::item { height: %1px; "
                                              "padding-left: 10px; color: #313131; }")
                                   .arg(kRowHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SelectRadio);
    connect(SelectRadio, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT picked(item->text());
        hide();
    });
    if (Style != nullptr) {
        Style->addform(this);
    }
}

void Tradiobud::popup(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
}

void Tradiobud::filter(const QString& text,
                       const std::vector<std::unique_ptr<Tchannel>>& stations) {
    const auto count = static_cast<int>(stations.size());
    SelectRadio->setUpdatesEnabled(false);
    if (!text.isEmpty()) {
        SelectRadio->clear();
        const QString wanted = SearchText::fold(text);
        for (int i = 0; i < count; ++i) {
            const QString& name = stations[static_cast<std::size_t>(i)]->name;
            if (SearchText::fold(name).contains(wanted)) {
                auto* item = new QListWidgetItem(name, SelectRadio);
                item->setData(kIndexRole, i);
            }
        }
    } else if (SelectRadio->count() < count - 1) {
        SelectRadio->clear();
        for (const auto& station : stations) {
            SelectRadio->addItem(station->name);
        }
    }
    SelectRadio->setUpdatesEnabled(true);
}

int Tradiobud::selectedStation() const {
    const QListWidgetItem* item = SelectRadio->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return -1;
    }
    const QVariant index = item->data(kIndexRole);
    return index.isValid() ? index.toInt() : SelectRadio->row(item);
}

QString Tradiobud::selectedName() const {
    const QListWidgetItem* item = SelectRadio->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}
