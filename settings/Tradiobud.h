#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QListView;
class StationNameModel;
class TStyle;
class Tchannel;

// The alarm's station picker: a borderless, always-on-top pop-up (430 x 213) under the planner's
// search field, with one list of catalogue station names in catalogue order. The catalogue loader
// fills the list (the list views know it as their alarm list) and empties it on a reload; the
// search field filters it. Each entry stands for its catalogue station: entry i of the full list
// is station i, and a filtered entry carries its station's index. UI thread.
class Tradiobud : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 213;

    // `theme` (may be null: the picker keeps its own look) dresses it.
    Tradiobud(TStyle* theme, QWidget* owner);

    // Shows the picker with its top-left corner at `topLeft` (global), without taking the focus.
    void popup(QPoint topLeft);
    // Refills the list from `stations` for `text`: the stations whose names contain it, compared
    // in their search form (lower case by the user's locale, "ё" as "е"); an empty text restores
    // the full list when entries are missing from it.
    void filter(const QString& text, const std::vector<std::unique_ptr<Tchannel>>& stations);
    // The index in the catalogue of the selected entry's station, or -1 when none is selected.
    int selectedStation() const;
    QString selectedName() const;

    QListView* SelectRadio = nullptr;
    StationNameModel* names() const { return names_; }  // the entries of SelectRadio

Q_SIGNALS:
    // An entry was clicked: its name goes to the search field and the picker closes.
    void picked(const QString& name);

private:
    int selectedRow() const;  // -1 when none is selected

    StationNameModel* names_ = nullptr;
};
