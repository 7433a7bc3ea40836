// Loading the catalogue: unpacking the archive, checking and parsing the JSON, and building every
// record in display order, for a synthetic catalogue of 50 000 stations. Reports the time per
// load, the resident memory with the records built and the bytes each station costs.
#include "SyntheticCatalogue.h"

#include "arclet/Arclet.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "core/TRConfig.h"
#include "tools/publisher/ZipWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>
#include <fstream>

namespace {

constexpr int stationCount = 50'000;
const QByteArray password = "46028170634062";

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A temporary user home with the configuration store and the archive of the synthetic catalogue,
// made once for all benchmarks.
class BenchHome {
public:
    BenchHome() {
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
        QDir().mkpath(dir_.path() + "/data/Tunavox");
        config_ = std::make_unique<TRConfig>();
        RConfig = config_.get();
        ZipWriter::write(archivePath(), {{"list_en.json", SyntheticCatalogue::json(stationCount)}},
                         password, ZipCipher::ZipCrypto);
    }
    QString archivePath() const { return dir_.filePath("len.zip"); }

    static const BenchHome& instance() {
        static const BenchHome home;
        return home;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TRConfig> config_;
};

// The first entry of the archive, as fromzip hands it over (empty on failure).
struct Unpacked {
    std::unique_ptr<char, decltype(&fromzip_free)> text{nullptr, &fromzip_free};
    size_t size = 0;
    std::string_view view() const { return {text.get(), size}; }
};

Unpacked unpack(const QString& archivePath) {
    Unpacked result;
    char* text = nullptr;
    if (fromzip(reinterpret_cast<const char16_t*>(archivePath.utf16()), password.constData(), &text,
                &result.size) == ARCLET_OK) {
        result.text.reset(text);
    }
    return result;
}

// As the loader does it: the document goes once the rows are built, and its pages with it.
std::unique_ptr<TController> loadCatalogue(const QString& archivePath) {
    auto controller = std::make_unique<TController>();
    controller->jsonChannel = CatalogueDocument::parse(unpack(archivePath).view());
    if (controller->jsonChannel) {
        CatalogueBuilder(*controller).buildAll();
    }
    controller->jsonChannel.reset();
    malloc_trim(0);
    return controller;
}

// The whole load, as the loader does it; counters give the memory the records take.
void CatalogueLoad(benchmark::State& state) {
    const QString archivePath = BenchHome::instance().archivePath();
    // Freed memory the allocator still holds would otherwise be reused unseen by the load.
    malloc_trim(0);
    const double before = residentBytes();
    std::unique_ptr<TController> kept = loadCatalogue(archivePath);
    const double after = residentBytes();
    if (!kept || kept->itemsChannel.size() < stationCount * 9 / 10) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    const auto stations = static_cast<double>(kept->itemsChannel.size());
    kept.reset();

    for (auto _ : state) {
        benchmark::DoNotOptimize(loadCatalogue(archivePath));
    }
    state.counters["stations"] = stations;
    state.counters["resident_MiB"] = after / (1024.0 * 1024.0);
    state.counters["bytes_per_station"] = (after - before) / stations;
}

// The parts of a load on their own: unpacking, checking and parsing, building the records.
void CatalogueUnpack(benchmark::State& state) {
    const QString archivePath = BenchHome::instance().archivePath();
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpack(archivePath));
    }
}

void CatalogueParse(benchmark::State& state) {
    const Unpacked text = unpack(BenchHome::instance().archivePath());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogueDocument::parse(text.view()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size));
}

void CatalogueBuild(benchmark::State& state) {
    TController controller;
    controller.jsonChannel =
        CatalogueDocument::parse(unpack(BenchHome::instance().archivePath()).view());
    for (auto _ : state) {
        CatalogueBuilder(controller).buildAll();
    }
}

}  // namespace

BENCHMARK(CatalogueLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CatalogueUnpack)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(CatalogueParse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(CatalogueBuild)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
