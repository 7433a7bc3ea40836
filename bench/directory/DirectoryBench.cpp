// The community directory with 50 000 stations, from the list kept in the cache folder to filled
// lists: reading and mapping the list and building the rows (the load), filling the catalogue
// list on real list views, and one search keystroke, each until the list has been redrawn.
// Resident memory with the lists filled is reported as the counter "rss_MiB".
#include "bench/views/ListWindow.h"
#include "catalogue/DirectoryList.h"
#include "catalogue/DirectorySource.h"
#include "catalogue/RecordBuilder.h"
#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tools/directory/SyntheticDirectory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>

namespace {

constexpr int kStations = 50'000;

// As the loader does it: the kept list read and mapped, the rows built, the records let go.
bool loadInto(TController& controller) {
    const DirectorySource::Fetch fetch = DirectorySource::stored(QStringLiteral("en"));
    if (!fetch.records) {
        return false;
    }
    RecordBuilder(controller, *fetch.records).buildAll();
    malloc_trim(0);  // as the loader does once the records are built
    return true;
}

// A home whose cache folder keeps a directory list of 50 000 stations, and a view bound to real
// list views in a shown window, filled from it.
struct Setting {
    Setting() {
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
        QDir(home.path()).mkpath("data/Tunavox/logo");
        QDir(home.path()).mkpath("data/Tunavox/mylogo");
        QDir(home.path()).mkpath("cache/Tunavox");
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        lang = std::make_unique<TMyLang>(QStringLiteral("en"));
        MyLang = lang.get();
        {
            QFile list(DirectorySource::listPath());
            list.open(QIODevice::WriteOnly);
            list.write(SyntheticDirectory::list(kStations, QStringLiteral("http://127.0.0.1:1"),
                                                QStringLiteral("http://127.0.0.1:1")));
        }
        loaded = loadInto(controller);
        malloc_trim(0);

        lists = std::make_unique<ListWindow>(controller);
    }

    QTemporaryDir home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    TController controller;
    bool loaded = false;
    std::unique_ptr<ListWindow> lists;
};

std::unique_ptr<Setting> current;  // released before the application object goes away

Setting& setting() {
    if (!current) {
        current = std::make_unique<Setting>();
    }
    return *current;
}

void DirectoryLoad(benchmark::State& state) {
    Setting& s = setting();
    if (!s.loaded) {
        state.SkipWithError("the kept directory list did not load");
        return;
    }
    for (auto _ : state) {
        TController controller;
        benchmark::DoNotOptimize(loadInto(controller));
    }
    state.counters["stations"] = static_cast<double>(s.controller.itemsChannel.size());
}

// The parts of a load on their own: reading and mapping the kept list, building the rows.
void DirectoryParse(benchmark::State& state) {
    setting();
    QFile file(DirectorySource::listPath());
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DirectoryList::parse(
            std::string_view(text.constData(), text.size()), QStringLiteral("en")));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void DirectoryBuild(benchmark::State& state) {
    setting();
    const DirectorySource::Fetch fetch = DirectorySource::stored(QStringLiteral("en"));
    for (auto _ : state) {
        TController controller;
        RecordBuilder(controller, *fetch.records).buildAll();
    }
}

void DirectoryFillList(benchmark::State& state) {
    setting().lists->measureFill(state);
}

void DirectoryKeystroke(benchmark::State& state) {
    const QString texts[] = {QStringLiteral("rad"), QStringLiteral("fm "), QStringLiteral("радио"),
                             QStringLiteral("jazz")};
    setting().lists->measureKeystrokes(state, texts);
}

// The load last: its own rows come and go, and the lists' memory is measured before.
BENCHMARK(DirectoryFillList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(DirectoryKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(DirectoryLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(DirectoryParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(DirectoryBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    return ListWindow::runBenchmarks(argc, argv, [] { current.reset(); });
}
