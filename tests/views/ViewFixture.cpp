/*
 * Builds a small station catalogue from JSON text and puts a TView over real Qt widgets, so that
 * view behaviour can be tested without a player. The constructor sets the globals, parses and
 * builds the catalogue, creates the controls and then binds the view to them. It adds no catalogue
 * rows to the view; load() does that and normally comes before choose() or names(). Rows belong to
 * the controller and the view is handed raw pointers, while the engine callbacks write what the
 * view asks for into played.
 */
#include "tests/views/ViewFixture.h"

#include "catalogue/CatalogueBuilder.h"

#include <QVBoxLayout>

ViewFixture::ViewFixture(const std::string& stations) {
    // The globals only borrow these objects. They are set first so that catalogue and view code
    // reading them finds live instances.
    config = std::make_unique<TRConfig>();
    RConfig = config.get();
    lang = std::make_unique<TMyLang>(QStringLiteral("en"));
    MyLang = lang.get();

    // The stations argument is spliced between the array brackets, so it must be comma-separated
    // JSON objects without brackets of their own.
    controller.jsonChannel = CatalogueDocument::parse(
        R"({"genres": [{"id": 1, "name": "Rock"}, {"id": 2, "name": "Jazz"}],
            "subgenres": [{"id": 10, "name": "indie"}, {"id": 11, "name": "bebop"}],
            "countries": [{"id": 7, "name": "Austria"}, {"id": 8, "name": "Germany"}],
            "genres_subgenres": {"1": [10], "2": [11]},
            "stations": [)" +
        stations + "]}");
    CatalogueBuilder(controller).buildAll();

    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // Returns the widget with its concrete type, so one call can name it, place it in the layout
    // and fill a typed control field. The layout makes the window its parent, which then deletes
    // it.
    const auto add = [&](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        layout->addWidget(widget);
        return widget;
    };
    auto& c = controls;
    c.ClientPanel = add(new QStackedWidget, "ClientPanel");
    // The three lists become pages 0, 1 and 2 of the stack, in this order.
    for (QListView** list : {&c.MainList, &c.ListFavorit, &c.ListMy}) {
        *list = new QListView;
        c.ClientPanel->addWidget(*list);
    }
    c.genre = add(new QListView, "genre");
    c.subgenres = add(new QListView, "subgenres");
    c.countries = add(new QListView, "countries");
    panels = new QButtonGroup(window.get());
    for (auto [button, name] : {std::pair{&c.BtnShowMain, "BtnShowMain"},
                                std::pair{&c.BtnShowFavorites, "BtnShowFavorites"},
                                std::pair{&c.BtnShowMy, "BtnShowMy"}}) {
        *button = add(new QPushButton, name);
        (*button)->setCheckable(true);
        // A QButtonGroup is exclusive by default, so checking one of these buttons unchecks the
        // others.
        panels->addButton(*button);
    }
    c.BtnShowMain->setChecked(true);
    for (auto [button, name] :
         {std::pair{&c.BtnPlay, "BtnPlay"}, std::pair{&c.BtnPause, "BtnPause"},
          std::pair{&c.btnprev, "btnprev"}, std::pair{&c.btnnext, "btnnext"},
          std::pair{&c.BtnStop, "BtnStop"}, std::pair{&c.btnUpdate, "btnUpdate"},
          std::pair{&c.BtnFasten, "BtnFasten"}, std::pair{&c.BtnShowSearchNew, "BtnShowSearchNew"},
          std::pair{&c.btnShowDopcfg, "btnShowDopcfg"}, std::pair{&c.btnclearfav, "btnclearfav"}}) {
        *button = add(new QPushButton, name);
        (*button)->setCheckable(true);
    }
    c.ComboBoxQuality = add(new QComboBox, "ComboBoxQuality");
    c.ComboBoxQuality->addItems({"Hi", "Med", "Low"});
    c.bgswitchpanel = add(new QWidget, "bgswitchpanel");
    c.cfgpanel = add(new QWidget, "cfgpanel");
    c.cfgpanelPages = new QStackedWidget(c.cfgpanel);
    c.cfgpanelPages->addWidget(new QWidget);
    c.cfgpanelPages->addWidget(new QWidget);
    c.staticsearchpanel = add(new QWidget, "staticsearchpanel");
    c.EditSerch = new QLineEdit(c.staticsearchpanel);
    c.bgNews = add(new QWidget, "bgNews");
    c.labelTitle = add(new QLabel, "labelTitle");
    c.labelTitle2 = add(new QLabel, "labelTitle2");
    c.fgenres = add(new QLabel, "fgenres");
    c.fsubgenres = add(new QLabel, "fsubgenres");
    c.fCountries = add(new QLabel, "fCountries");
    c.drows = new QTimer(window.get());

    view = std::make_unique<TView>(controller);
    view->bind(controls);
    // The callbacks capture this, so the fixture has to stay at the same address while the view
    // exists.
    view->setEngine({[this](const QByteArray& url) { played.urls.push_back(url); },
                     [this] { ++played.pauses; }, [this] { ++played.resumes; },
                     [this] { return played.active; }});
    window->resize(460, 900);
    window->show();
}

ViewFixture::~ViewFixture() {
    // The view goes first, while the widgets and the record its callbacks write to still exist;
    // played is declared after view and would otherwise be destroyed before it. The globals are
    // cleared last, so both teardowns can still read them.
    view.reset();
    window.reset();
    MyLang = nullptr;
    RConfig = nullptr;
}

std::string ViewFixture::station(int id, const std::string& name, int recomended,
                                 const std::string& genres, const std::string& subgenres,
                                 int country) {
    // The digits are reused in several fields: id 3 gives uid 30, a stream ending in s3 and logo
    // l/3.png. Genre lists are pasted in as written, so "1, 2" becomes [1, 2] and an empty string
    // []. The name is not escaped and must be valid inside a JSON string.
    const std::string number = std::to_string(id);
    return R"({"id": )" + number + R"(, "uid": )" + number + R"(0, "recomended": )" +
           std::to_string(recomended) + R"(, "name": ")" + name + R"(", "descr": ")" + name +
           R"( all night <b>long</b>", "stream": "http://127.0.0.1:8000/s)" + number +
           R"(", "logo": "l/)" + number + R"(.png", "created": "", "country_id": )" +
           std::to_string(country) + R"(, "genres_ids": [)" + genres + R"(], "subgenres_ids": [)" +
           subgenres + "]}";
}

std::string ViewFixture::defaultStations() {
    // The rows cover uneven cases: Bravo has two genres but no sub-genre, Charlie a sub-genre but
    // no genre, and Delta has sub-genre 10, which is listed under genre 1, while its own genre is
    // 2.
    return station(1, "Alpha", 0, "1", "10", 7) + "," + station(2, "Bravo", 1, "1, 2", "", 8) +
           "," + station(3, "Charlie", 0, "", "11", 7) + "," +
           station(4, "Delta", 1, "2", "10, 11", 8) + "," + station(5, "Echo", 0, "2", "11", 7) +
           "," + station(6, "Радио Ёлка", 0, "1", "", 8);
}

void ViewFixture::load() {
    loadInto(*view, controller);
}

void ViewFixture::loadInto(TView& view, const TController& controller) {
    using List = LoaderView::List;
    view.beginUpdate(List::Main);
    // Added before the loop so that it precedes the stations.
    view.addStaticAllItem();
    for (const auto& row : controller.itemsChannel) {
        view.AddMain(row.get());
    }
    view.endUpdate(List::Main);
    for (const auto& row : controller.itemsGenre) {
        view.AddGenre(row.get());
    }
    for (const auto& row : controller.itemsSubGenre) {
        view.AddSubGenre(row.get());
    }
    for (const auto& row : controller.itemsCountrie) {
        view.AddCountry(row.get());
    }
}

Tchannel* ViewFixture::station(const QString& name) const {
    // Exact, case-sensitive match; the first hit wins and an unknown name gives null.
    for (const auto& row : controller.itemsChannel) {
        if (row->name == name) {
            return row.get();
        }
    }
    return nullptr;
}

Tchannel* ViewFixture::addFavourite(const QString& name) {
    Tchannel* original = station(name);
    auto copy = original->copyAs(pfavorites);
    original->InFavorites = copy->InFavorites = true;
    // The size is read before the push, so it equals the index the copy is about to take: 0 for
    // the first favourite, 1 for the second. Original and copy share it.
    original->addrF = copy->addrF = static_cast<int>(controller.itemsFavChannel.size());
    copy->addrC = original->addrC;
    // Taken before the move; the row itself stays put on the heap, so the pointer remains valid
    // when the vector grows.
    Tchannel* row = copy.get();
    controller.itemsFavChannel.push_back(std::move(copy));
    view->insertFavourite(row);
    return row;
}

TMychannel* ViewFixture::addOwn(const QString& id, const QString& title, const QString& image) {
    controller.itemsMychannel.push_back(std::make_unique<TMychannel>(
        id, title, image, QStringLiteral("pop"), QByteArray("http://127.0.0.1:8000/own")));
    TMychannel* row = controller.itemsMychannel.back().get();
    view->AddMy(row);
    return row;
}

QStringList ViewFixture::names(const TStationListModel& model) const {
    QStringList result;
    for (const TMainItem* row : model.rows()) {
        // An unnamed separator becomes "--" and one named Rock becomes "[Rock]", so a single list
        // comparison checks both order and grouping.
        result << (TView::isSeparator(row) ? (row->name.isEmpty() ? "--" : "[" + row->name + "]")
                                           : row->name);
    }
    return result;
}

void ViewFixture::choose(QListView* list, int row) {
    // The current row is set first, then the click handler is called directly, as no mouse event
    // is sent.
    list->setCurrentIndex(list->model()->index(row, 0));
    view->FilterClick(list);
}
