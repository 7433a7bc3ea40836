/*
 * Puts a controller's rows into four list views in one window and times refilling or filtering the
 * catalogue list. The constructor binds the views, fills them and draws once, so the measuring
 * loops start from a populated window. Both loops follow each change with redraw(), which keeps
 * layout and painting inside the measured time. Windows can exist only while the application
 * object in runBenchmarks() does.
 */
#include "bench/views/ListWindow.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QVBoxLayout>

ListWindow::ListWindow(TController& controller) : controller_(controller) {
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

void ListWindow::fill() {
    view->clearList(LoaderView::List::Main);
    view->beginUpdate(LoaderView::List::Main);
    view->addStaticAllItem();
    for (const auto& row : controller_.itemsChannel) {
        view->AddMain(row.get());
    }
    view->endUpdate(LoaderView::List::Main);
}

void ListWindow::redraw() {
    // Pending layout work runs first; repaint() then paints at once, where update() would only
    // queue a paint event.
    QApplication::processEvents();
    controls.MainList->viewport()->repaint();
}

void ListWindow::measureFill(benchmark::State& state) {
    for (auto _ : state) {
        fill();
        redraw();
    }
    state.counters["rows"] = view->mainModel().count();
    state.counters["rss_MiB"] = residentMiB();
}

void ListWindow::measureKeystrokes(benchmark::State& state, std::span<const QString> texts) {
    std::size_t k = 0;
    for (auto _ : state) {
        // The texts repeat in turn: with four, the fifth pass uses the first again. An empty span
        // would divide by zero.
        view->FilterSearch(texts[k++ % texts.size()]);
        redraw();
    }
    // Clears the last search so it does not carry over into the next benchmark on this window.
    view->FilterSearch(QString());
    state.counters["rss_MiB"] = residentMiB();
}

int ListWindow::runBenchmarks(int argc, char** argv, const std::function<void()>& release) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}

double ListWindow::residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // The kernel gives this figure in kB, so "VmRSS: 204800 kB" yields 200.0.
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}
