// Panel switching and the filter lists of the view controller: the three station panels, the
// panel bar, the search bar's remembered texts, and the genre, sub-genre and country choices that
// are remembered per panel.
#include "ui/lists/TView.h"

#include "core/TRConfig.h"
#include "ui/lists/ViewControlOps.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>

#include <algorithm>
#include <exception>

using namespace viewcontrols;

namespace {

// Keeps switchercb false while the filter lists are set, and true again however that ends.
class SwitchingFilters {
public:
    explicit SwitchingFilters(bool& flag) : flag_(flag) { flag_ = false; }
    ~SwitchingFilters() { flag_ = true; }
    SwitchingFilters(const SwitchingFilters&) = delete;
    SwitchingFilters& operator=(const SwitchingFilters&) = delete;

private:
    bool& flag_;
};

}  // namespace

TView::Panel TView::shownPanel() const {
    if (isPressed(c_.BtnShowFavorites)) {
        return FavouritesPanel;
    }
    return isPressed(c_.BtnShowMy) ? MyPanel : MainPanel;
}

QAbstractButton* TView::panelButton(Panel panel) const {
    const std::array<QAbstractButton*, 3> buttons{c_.BtnShowMain, c_.BtnShowFavorites,
                                                  c_.BtnShowMy};
    return buttons[panel];
}

void TView::openPanelBar(int page, int height, bool clearFavouritesShown) {
    setPressed(c_.btnShowDopcfg, true);
    if (c_.cfgpanelPages != nullptr) {
        c_.cfgpanelPages->setCurrentIndex(page);
    }
    setVisible(c_.btnclearfav, clearFavouritesShown);
    if (c_.cfgpanel != nullptr) {
        c_.cfgpanel->setFixedHeight(height);
        c_.cfgpanel->show();
    }
}

void TView::SwitchMainPanels(QAbstractButton* button) {
    static const std::array<QString, 3> names{QStringLiteral("BtnShowMain"),
                                              QStringLiteral("BtnShowFavorites"),
                                              QStringLiteral("BtnShowMy")};
    Panel panel = MainPanel;
    for (Panel candidate : {MainPanel, FavouritesPanel, MyPanel}) {
        if (button != nullptr && button == panelButton(candidate)) {
            panel = candidate;
        }
    }
    setPressed(button, true);
    SwitchSearchPanels();
    setVisible(c_.bgNews, false);
    setPressed(c_.btnShowDopcfg, false);
    setVisible(c_.cfgpanel, false);
    if (RConfig != nullptr) {
        RConfig->shownPanel = names[panel];
    }
    if (c_.ClientPanel != nullptr) {
        c_.ClientPanel->setCurrentIndex(panel);
    }
    switch (panel) {
        case MainPanel:
            setVisible(c_.bgNews, !newsClosed());
            if (bmen[0] == 1) {
                openPanelBar(0, 50, false);
            }
            switchchan();
            break;
        case FavouritesPanel:
            if (bmen[1] == 1) {
                openPanelBar(0, 85, true);
            }
            switchfav();
            break;
        case MyPanel:
            if (bmen[3] == 1) {
                openPanelBar(1, 200, false);
            }
            break;
    }
}

void TView::PanelBarClick() {
    const Panel panel = shownPanel();
    int& flag = bmen[panel == MyPanel ? 3 : static_cast<std::size_t>(panel)];
    if (isPressed(c_.btnShowDopcfg)) {
        flag = 1;
        SwitchMainPanels(panelButton(panel));
    } else {
        flag = 0;
        setVisible(c_.cfgpanel, false);
    }
}

void TView::SwitchSearchPanels() {
    if (!isPressed(c_.BtnShowSearchNew)) {
        setVisible(c_.staticsearchpanel, false);
        return;
    }
    setVisible(c_.staticsearchpanel, true);
    if (c_.EditSerch != nullptr) {
        const std::array<const QString*, 3> remembered{&searchM, &searchF, &searchMI};
        c_.EditSerch->setText(*remembered[shownPanel()]);  // setText does not filter
    }
}

void TView::firststartfilters() {
    if (RConfig == nullptr) {
        return;
    }
    // No row (-1, as older versions stored for a box nobody had chosen in) means the "all" row.
    const auto read = [](const char* key) {
        return std::max(RConfig->ReadInteger(QLatin1String(key), 0), 0);
    };
    indexgenchan = read("idgm");
    indexsubchan = read("idsgm");
    indexcouchan = read("idcm");
    indexgenfav = read("idgf");
    indexsubfav = read("idsgf");
    indexcoufav = read("idcf");
}

void TView::fillSubGenres(const TMainFilter* genre) {
    const TFilterListModel::Batch batch(subGenres_);
    std::vector<TMainFilter*> rows{allsubgenre.get()};
    if (genre != nullptr) {
        rows.insert(rows.end(), genre->items_subfilters.begin(), genre->items_subfilters.end());
    } else {
        rows.insert(rows.end(), handedSubGenres_.begin(), handedSubGenres_.end());
    }
    subGenres_.assign(std::move(rows));
}

void TView::restoreFilters(int genreIndex, int subIndex, int countryIndex) {
    const SwitchingFilters switching(switchercb);
    if (genreIndex != 0) {
        selectRow(c_.genre, genreIndex);
        // With no genre chosen the "all" row stands in: it has no sub-genres of its own.
        const TMainFilter* chosen = genres_.at(selectedRow(c_.genre));
        fillSubGenres(chosen != nullptr ? chosen : allgenres.get());
    } else {
        fillSubGenres(nullptr);
    }
    selectRow(c_.genre, genreIndex);
    selectRow(c_.subgenres, subIndex);
    selectRow(c_.countries, countryIndex);
    showFilterLabels();
}

void TView::switchchan() {
    try {
        restoreFilters(indexgenchan, indexsubchan, indexcouchan);
    } catch (const std::exception&) {
        // A failure to restore the remembered choice leaves the lists as they are.
    }
}

void TView::switchfav() {
    restoreFilters(indexgenfav, indexsubfav, indexcoufav);
    if (favFirstShow) {
        favFirstShow = false;
        FilterSearchfav(QString());
    }
}

void TView::showFilterLabels() {
    const std::array<std::pair<QListView*, QLabel*>, 3> pairs{
        {{c_.genre, c_.fgenres}, {c_.subgenres, c_.fsubgenres}, {c_.countries, c_.fCountries}}};
    for (const auto& [list, label] : pairs) {
        if (label == nullptr || list == nullptr || list->model() == nullptr ||
            list->model()->rowCount() == 0) {
            continue;
        }
        // With no row chosen (a reload rebuilt the list) the list filters like its "all" row at
        // the top, so the label shows that row.
        const int row = std::max(selectedRow(list), 0);
        label->setText(list->model()->index(row, 0).data().toString());
    }
}

void TView::FilterClick(QListView* list) {
    if (switchercb) {
        if (list != nullptr && list == c_.genre) {
            const int genreRow = selectedRow(c_.genre);
            const TMainFilter* chosen = genres_.at(genreRow);
            fillSubGenres(genreRow != 0 ? (chosen != nullptr ? chosen : allgenres.get()) : nullptr);
            selectRow(c_.subgenres, 0);
        }
        // A box with no row chosen (a load that restored nothing) filters like its "all" row
        // and shows that row, so that row is what is remembered.
        const int genre = std::max(selectedRow(c_.genre), 0),
                  sub = std::max(selectedRow(c_.subgenres), 0),
                  country = std::max(selectedRow(c_.countries), 0);
        const bool catalogue = c_.BtnShowMain == nullptr || c_.BtnShowMain->isChecked();
        const QString text = c_.EditSerch != nullptr ? c_.EditSerch->text() : QString();
        const std::array<const char*, 3> keys =
            catalogue ? std::array{"idgm", "idsgm", "idcm"} : std::array{"idgf", "idsgf", "idcf"};
        const std::array<int*, 3> indexes =
            catalogue ? std::array{&indexgenchan, &indexsubchan, &indexcouchan}
                      : std::array{&indexgenfav, &indexsubfav, &indexcoufav};
        const std::array<int, 3> chosenRows{genre, sub, country};
        for (std::size_t k = 0; k < 3; ++k) {
            *indexes[k] = chosenRows[k];
            rememberFilterRow(keys[k], chosenRows[k]);
        }
        if (catalogue) {
            FilterSearch(text);
        } else {
            FilterSearchfav(text);
        }
    }
    showFilterLabels();
    for (QWidget* popup : {c_.pgenre, c_.psubgenres, c_.pCountries}) {
        setVisible(popup, false);
    }
}
