/*
 * Gives each test its own configuration, English texts and recording view, and takes them down
 * again. SetUp installs the globals RConfig and MyLang and two Notifier hooks whose lambdas hold
 * `this`; TearDown lets pending events run first, then resets hooks and pointers before the
 * members go. loadStations wraps station objects in a whole document and builds the rows from it.
 */
#include "CatalogueFixture.h"

#include "catalogue/CatalogueBuilder.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"

#include <QCoreApplication>
#include <QFile>

void CatalogueFixture::SetUp() {
    config = std::make_unique<TRConfig>();
    RConfig = config.get();
    lang = std::make_unique<TMyLang>("en");
    MyLang = lang.get();
    controller.setView(&view);
    Notifier::setMessageBox([this](const QString& text) { messages << text; });
    Notifier::setPlainBox([this](const QString& text) { plainMessages << text; });
    // Set here and again in TearDown, so a test that switches it off does not affect the next one.
    serverOnline = true;
}

void CatalogueFixture::TearDown() {
    // Rows released "after the current action" go now, while the controller still exists.
    QCoreApplication::processEvents();
    Notifier::setMessageBox({});
    Notifier::setPlainBox({});
    serverOnline = true;
    RConfig = nullptr;
    MyLang = nullptr;
}

// `extra` has to end with a comma, because "id" follows it directly.
std::string CatalogueFixture::station(int id, const std::string& name, const std::string& extra) {
    const std::string number = std::to_string(id);
    return "{" + extra + R"("id": )" + number + R"(, "uid": )" + number +
           R"(0, "recomended": 0, "name": ")" + name + R"(", "descr": "", "stream": "http://)" +
           R"(127.0.0.1/)" + number + R"(", "logo": "http://127.0.0.1/l/)" + number +
           R"(.png", "created": "", "country_id": 1, "genres_ids": [1]})";
}

std::string CatalogueFixture::catalogue(const std::string& stations) {
    return R"({"genres": [{"id": 1, "name": "Rock"}], "subgenres": [{"id": 5, "name": "Indie"}],)"
           R"( "countries": [{"id": 1, "name": "Austria"}], "genres_subgenres": {"1": [5]},)"
           R"( "stations": [)" +
           stations + "]}";
}

void CatalogueFixture::loadStations(const std::string& stations) {
    controller.jsonChannel = CatalogueDocument::parse(catalogue(stations));
    ASSERT_NE(controller.jsonChannel, nullptr);
    // The builder is a temporary; the rows it makes stay in the controller.
    CatalogueBuilder(controller).buildStations();
}

void CatalogueFixture::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray CatalogueFixture::readFile(const QString& path) {
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
