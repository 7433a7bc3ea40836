// The alarm's station picker filtered by what is typed into the planner's search field.
#include "settings/Tradiobud.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"
#include "ui/lists/StationNameModel.h"

#include <gtest/gtest.h>

#include <QListView>

namespace {

QStringList entries(const Tradiobud& picker) {
    QStringList names;
    const QAbstractItemModel* model = picker.SelectRadio->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names << model->index(row, 0).data().toString();
    }
    return names;
}

// Builds one station object with the id doubling as uid and no genres, which suits the empty genre
// and country lists used below.
std::string station(int id, const char* name) {
    const std::string number = std::to_string(id);
    return R"({"id": )" + number + R"(, "uid": )" + number + R"(, "recomended": 0, "name": ")" +
           name + R"(", "descr": "", "stream": "http://127.0.0.1:1/s", "logo": "",)" +
           R"( "created": "", "country_id": 1, "genres_ids": [], "subgenres_ids": []})";
}

TEST(Tradiobud, FilterIgnoresCaseAndTakesYeForYo) {
    TempHome home;
    TRConfig config;
    RConfig = &config;
    TController controller;
    controller.jsonChannel = CatalogueDocument::parse(
        R"({"genres": [], "subgenres": [], "countries": [], "genres_subgenres": {},
            "stations": [)" +
        station(1, "Радио Ёлка") + "," + station(2, "Серебряный дождь") + "," + station(3, "Jazz") +
        "]}");
    CatalogueBuilder(controller).buildAll();
    Tradiobud picker(nullptr, nullptr);
    // Case is ignored and "ё" equals "е" in both directions: typed "елка" finds "Ёлка", and typed
    // "серЁбр" finds "Серебряный". A text that matches nothing leaves the list empty.
    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"елка", {"Радио Ёлка"}},
        {"ЁЛК", {"Радио Ёлка"}},
        {"серЁбр", {"Серебряный дождь"}},
        {"JAZ", {"Jazz"}},
        {"ёжик", {}},
    };
    for (const auto& c : cases) {
        // Each call filters the whole catalogue, not the previous result; otherwise "серЁбр" would
        // find nothing after "ЁЛК" had left one station.
        picker.filter(QString::fromUtf8(c.typed), controller.itemsChannel);
        EXPECT_EQ(entries(picker), c.shown) << c.typed;
    }
    // RConfig is global but points at a local of this test, so it is cleared before `config` goes
    // out of scope.
    RConfig = nullptr;
}

}  // namespace
