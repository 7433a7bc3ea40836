// Speed of the catalogue list with 50 000 stations on real list views: filling it as the loader
// does, one search keystroke and one genre change, each until the list has been redrawn.
// Resident memory with the lists filled is reported as the counter "rss_MiB".
#include "bench/catalogue/SyntheticCatalogue.h"
#include "bench/views/ListWindow.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>

namespace {

constexpr int kStations = 50'000;

// One program-like setting: a data folder, the catalogue built by the loader's builder, and a
// view bound to real list views in a shown window.
struct Setting {
    Setting() {
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        QDir(home.path()).mkpath("data/Tunavox/logo");
        QDir(home.path()).mkpath("data/Tunavox/mylogo");
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        lang = std::make_unique<TMyLang>(QStringLiteral("ru"));
        MyLang = lang.get();

        // As in the program, the text is gone once it is parsed and the document once the rows
        // are built.
        {
            const QByteArray json = SyntheticCatalogue::json(kStations);
            controller.jsonChannel =
                CatalogueDocument::parse({json.constData(), static_cast<std::size_t>(json.size())});
        }
        CatalogueBuilder(controller).buildAll();
        controller.jsonChannel.reset();
        malloc_trim(0);

        lists = std::make_unique<ListWindow>(controller);
    }

    QTemporaryDir home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    TController controller;
    std::unique_ptr<ListWindow> lists;
};

// Made at the first benchmark and released before the application object goes away.
std::unique_ptr<Setting> current;

Setting& setting() {
    if (!current) {
        current = std::make_unique<Setting>();
    }
    return *current;
}

void FillCatalogueList(benchmark::State& state) {
    setting().lists->measureFill(state);
}

void SearchKeystroke(benchmark::State& state) {
    const QString texts[] = {QStringLiteral("рад"), QStringLiteral("fm "), QStringLiteral("рок"),
                             QStringLiteral("max")};
    setting().lists->measureKeystrokes(state, texts);
}

void GenreSwitch(benchmark::State& state) {
    Setting& s = setting();
    QListView* genres = s.lists->controls.genre;
    int row = 1;
    for (auto _ : state) {
        genres->setCurrentIndex(genres->model()->index(row, 0));
        s.lists->view->FilterClick(genres);
        s.lists->redraw();
        row = row % 20 + 1;
    }
    genres->setCurrentIndex(genres->model()->index(0, 0));
    s.lists->view->FilterClick(genres);
}

BENCHMARK(FillCatalogueList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(GenreSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    return ListWindow::runBenchmarks(argc, argv, [] { current.reset(); });
}
