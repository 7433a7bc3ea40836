/*
 * Wraps one list view and its name model in a fixed-size tool window. Search text arrives through
 * filter(), which hands the model matching names together with the station index behind each row.
 * A click turns the row back into a name, announces it and hides the window. Both selection
 * getters go through selectedRow(), so they agree on what counts as selected.
 */
#include "settings/Tradiobud.h"

#include "catalogue/Tchannel.h"
#include "ui/lists/SearchText.h"
#include "ui/lists/StationNameModel.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <QListView>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 32;

}  // namespace

Tradiobud::Tradiobud(TStyle* theme, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("radiobud");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    StyleSheetBuilder::setStyleName(this, QStringLiteral("BgConfigStyle1"));
    names_ = new StationNameModel(this);
    SelectRadio = new QListView(this);
    SelectRadio->setObjectName("SelectRadio");
    SelectRadio->setModel(names_);
    SelectRadio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectRadio->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse the result; this holds because the style sheet below
    // gives every item the same height.
    SelectRadio->setUniformItemSizes(true);
    SelectRadio->setStyleSheet(QStringLiteral("QListView { background: #FFFFFF; border: 1px "
                                              "solid #BFC1C7; } QListView::item { height: %1px; "
                                              "padding-left: 10px; color: #313131; }")
                                   .arg(kRowHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SelectRadio);
    // The signal goes out before hide(), so directly connected slots run while the picker is still
    // visible.
    connect(SelectRadio, &QListView::clicked, this, [this](const QModelIndex& index) {
        Q_EMIT picked(names_->name(index.row()));
        hide();
    });
    if (theme != nullptr) {
        theme->addform(this);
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
    if (!text.isEmpty()) {
        QStringList names;
        std::vector<int> indexes;
        const QString wanted = SearchText::fold(text);
        for (int i = 0; i < count; ++i) {
            const QString& name = stations[static_cast<std::size_t>(i)]->name;
            if (SearchText::fold(name).contains(wanted)) {
                // Both lists grow together, so position k in one matches position k in the other:
                // "rock" against Rock, Jazz, Rock FM gives names Rock, Rock FM and indexes 0, 2.
                names << name;
                indexes.push_back(i);
            }
        }
        names_->assign(std::move(names), std::move(indexes));
    } else if (names_->count() < count - 1) {
        QStringList names;
        names.reserve(count);
        for (const auto& station : stations) {
            names << station->name;
        }
        names_->assign(std::move(names), {});
    }
}

int Tradiobud::selectedRow() const {
    const QModelIndex current = SelectRadio->currentIndex();
    // The current index can stay valid after its row is deselected, so being current is not enough
    // to count as selected.
    return current.isValid() && SelectRadio->selectionModel()->isSelected(current) ? current.row()
                                                                                   : -1;
}

int Tradiobud::selectedStation() const {
    return names_->station(selectedRow());
}

QString Tradiobud::selectedName() const {
    return names_->name(selectedRow());
}
