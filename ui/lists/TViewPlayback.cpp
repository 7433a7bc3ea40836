// Playing with the view controller: Next and Previous, starting a row with the chosen quality,
// pause and resume, and the play buttons in step with the rows' playing marks.
#include "ui/lists/TView.h"

#include "catalogue/DirectorySource.h"
#include "catalogue/RowState.h"
#include "catalogue/Tchannel.h"
#include "core/TRConfig.h"
#include "playback/TMultimedia.h"
#include "ui/lists/ViewControlOps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListView>

using namespace viewcontrols;

int TView::neighbourOf(const TStationListModel& model, int played, int direction) {
    const int count = model.count();
    if (RConfig != nullptr && RConfig->mRandom) {
        // Any station row from 0 to count - 2 with equal chance (the row playing included).
        std::vector<int> stations;
        for (int index = 0; index <= count - 2; ++index) {
            if (!isSeparator(model.at(index))) {
                stations.push_back(index);
            }
        }
        if (stations.empty()) {
            return -1;
        }
        std::uniform_int_distribution<std::size_t> pick(0, stations.size() - 1);
        return stations[pick(random_)];
    }
    // Step over separators; past either end go on from the first or the last station row,
    // so the search ends after one round even when the wrap target is itself a separator.
    int candidate = played;
    for (int step = 0; step < count; ++step) {
        candidate += direction;
        if (direction > 0 && candidate >= count) {
            candidate = 1;
        } else if (direction < 0 && candidate <= 0) {
            candidate = count - 2;
        }
        if (!isSeparator(model.at(candidate))) {
            return candidate;
        }
    }
    return -1;
}

// The list Next and Previous step through: the played row's, while it holds more rows than its
// separators.
TStationListModel* TView::stepList() {
    if (rows().played == nullptr) {
        return nullptr;
    }
    TStationListModel* model = listOf(rows().played);
    const int minimum = rows().played->item_type == pmain ? 4 : 2;
    return model != nullptr && model->count() > minimum ? model : nullptr;
}

bool TView::canStep() {
    const TStationListModel* model = stepList();
    if (model == nullptr) {
        return false;
    }
    for (int index = 0; index < model->count(); ++index) {
        const TMainItem* row = model->at(index);
        if (row != rows().played && !isSeparator(row)) {
            return true;
        }
    }
    return false;
}

void TView::stepTo(int direction) {
    TStationListModel* model = stepList();
    if (model == nullptr) {
        return;
    }
    TMainItem* next = model->at(neighbourOf(*model, model->indexOf(rows().played), direction));
    if (next != nullptr) {
        actions_.TwoClick(next);
        actions_.OneClick(next);
    }
}

void TView::nextbtn() {
    random_.seed(clockSeed());
    stepTo(+1);
}

void TView::prevbtn() {
    stepTo(-1);
}

QByteArray TView::qualitySuffix() const {
    static const std::array<QByteArray, 3> suffixes{"-hi", "-med", "-low"};
    int quality = -1;
    if (c_.ComboBoxQuality != nullptr) {
        quality = c_.ComboBoxQuality->currentIndex();
    } else if (RConfig != nullptr) {
        quality = RConfig->mQuality;
    }
    return quality >= 0 && quality < 3 ? suffixes[static_cast<std::size_t>(quality)] : QByteArray();
}

TView::Engine TView::Engine::of(TMultimedia& engine) {
    return {[&engine](const QByteArray& url) { engine.playChannel(url); },
            [&engine] { engine.pause(); }, [&engine] { engine.resume(); },
            [&engine] { return engine.isOpen(); }};
}

bool TView::engineActive() const {
    return engine_.isActive();
}

void TView::showPlayButton(bool play) {
    setVisible(c_.BtnPlay, play);
    setVisible(c_.BtnPause, !play);
}

// A directory station has one address: the quality suffix is the maker's catalogue's only.
QByteArray TView::addressOf(const TMainItem& row) const {
    QByteArray url = row.stream;
    if ((row.item_type == pmain || row.item_type == pfavorites) &&
        Tchannel::asDirectoryStation(&row) == nullptr) {
        url += qualitySuffix();
    }
    return url;
}

void TView::Play(TMainItem* row) {
    opacititleOn();
    const QByteArray url = addressOf(*row);
    if (Multimedia != nullptr) {
        Multimedia->model().setStationName(row->name);
    }
    engine_.playChannel(url);
    actions_.setplay(row);
    showPlayButton(false);
    scrollIntoView(row);
    if (const Tchannel* directoryStation = Tchannel::asDirectoryStation(row)) {
        DirectorySource::click(directoryStation->uuid);  // the directory counts its plays
    }
}

// The list follows the station that starts playing (Next, Previous, the alarm, the station
// remembered from the last run); a row already in view stays where it is.
void TView::scrollIntoView(const TMainItem* row) {
    const TStationListModel* model = listOf(row);
    QListView* list = row->item_type == pmain        ? c_.MainList
                      : row->item_type == pfavorites ? c_.ListFavorit
                                                     : c_.ListMy;
    const int index = model != nullptr ? model->indexOf(row) : -1;
    if (list != nullptr && index >= 0) {
        list->scrollTo(model->index(index), QAbstractItemView::EnsureVisible);
    }
}

void TView::pause() {
    engine_.pause();
    showPlayButton(true);
    actions_.setPlayMarks(rows().played, false);
}

void TView::Resume() {
    if (!engineActive() && rows().played != nullptr) {
        actions_.TwoClick(rows().played);  // stopped or failed: start the row again
        return;
    }
    engine_.resume();
    showPlayButton(false);
    actions_.setPlayMarks(rows().played, true);
}
