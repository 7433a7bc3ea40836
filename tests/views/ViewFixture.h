#pragma once

#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"
#include "ui/lists/TView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// A small catalogue loaded the way the loader does it, and a TView bound to real widgets of a
// main window stand-in on the offscreen platform.
//
// Catalogue order (Cyrillic names sort first): "Радио Ёлка", "Alpha", "Bravo", "Charlie",
// "Delta", "Echo". Genres: Jazz (2), Rock (1); sub-genres: bebop (11), indie (10), Rock owning
// indie and Jazz owning bebop; countries: Austria (7), Germany (8).
class ViewFixture {
public:
    struct Played {
        std::vector<QByteArray> urls;
        int pauses = 0, resumes = 0;
        bool active = true;
    };

    explicit ViewFixture(const std::string& stations = defaultStations());
    ~ViewFixture();

    static std::string defaultStations();
    static std::string station(int id, const std::string& name, int recomended,
                               const std::string& genres, const std::string& subgenres,
                               int country);

    // Fills the lists as the loader does, then shows the full arrangement.
    void load();
    // The same for any view over `controller`'s rows.
    static void loadInto(TView& view, const TController& controller);
    // Makes a favourites copy of a catalogue row (as the favourites operations do).
    Tchannel* addFavourite(const QString& name);
    Tchannel* station(const QString& name) const;
    TMychannel* addOwn(const QString& id, const QString& title, const QString& image = {});

    QStringList names(const TStationListModel& model) const;  // separators as "--" / header text
    QStringList mainNames() const { return names(view->mainModel()); }
    void choose(QListView* list, int row);  // a click on a filter row

    TempHome home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    TController controller;
    std::unique_ptr<QWidget> window;
    TViewControls controls;
    QButtonGroup* panels = nullptr;
    std::unique_ptr<TView> view;
    Played played;
};
