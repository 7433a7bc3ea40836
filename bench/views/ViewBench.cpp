// Speed of the catalogue list with 50 000 stations on real list views: filling it as the loader
// does, one search keystroke and one genre change, each until the list has been redrawn.
// Resident memory with the lists filled is reported as the counter "rss_MiB".
#include "bench/catalogue/SyntheticCatalogue.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "ui/lists/TView.h"
#include "ui/style/StyleBook.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>
#include <memory>

namespace {

constexpr int kStations = 50'000;

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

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

        auto* layout = new QVBoxLayout(&window);
        for (QListView** list :
             {&controls.MainList, &controls.genre, &controls.subgenres, &controls.countries}) {
            *list = new QListView;
            layout->addWidget(*list);
        }
        controls.MainList->setMinimumHeight(600);
        view = std::make_unique<TView>(controller);
        view->setStyleBook(&book);
        view->bind(controls);
        window.resize(460, 1000);
        window.show();
        fill();
        for (const auto& row : controller.itemsGenre) {
            view->AddGenre(row.get());
        }
        for (const auto& row : controller.itemsSubGenre) {
            view->AddSubGenre(row.get());
        }
        for (const auto& row : controller.itemsCountrie) {
            view->AddCountry(row.get());
        }
        redraw();
    }

    void fill() {
        view->clearList(LoaderView::List::Main);
        view->beginUpdate(LoaderView::List::Main);
        view->addStaticAllItem();
        for (const auto& row : controller.itemsChannel) {
            view->AddMain(row.get());
        }
        view->endUpdate(LoaderView::List::Main);
    }

    // Lays the list out and paints what is visible, as the next frame would.
    void redraw() {
        QApplication::processEvents();
        controls.MainList->viewport()->repaint();
    }

    QTemporaryDir home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    TController controller;
    StyleBook book = StyleBook::shipped();
    QWidget window;
    TViewControls controls;
    std::unique_ptr<TView> view;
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
    Setting& s = setting();
    for (auto _ : state) {
        s.fill();
        s.redraw();
    }
    state.counters["rows"] = s.view->mainModel().count();
    state.counters["rss_MiB"] = residentMiB();
}

void SearchKeystroke(benchmark::State& state) {
    Setting& s = setting();
    const QString texts[] = {QStringLiteral("рад"), QStringLiteral("fm "), QStringLiteral("рок"),
                             QStringLiteral("max")};
    std::size_t k = 0;
    for (auto _ : state) {
        s.view->FilterSearch(texts[k++ % 4]);
        s.redraw();
    }
    s.view->FilterSearch(QString());
    state.counters["rss_MiB"] = residentMiB();
}

void GenreSwitch(benchmark::State& state) {
    Setting& s = setting();
    QListView* genres = s.controls.genre;
    int row = 1;
    for (auto _ : state) {
        genres->setCurrentIndex(genres->model()->index(row, 0));
        s.view->FilterClick(genres);
        s.redraw();
        row = row % 20 + 1;
    }
    genres->setCurrentIndex(genres->model()->index(0, 0));
    s.view->FilterClick(genres);
}

BENCHMARK(FillCatalogueList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(GenreSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
