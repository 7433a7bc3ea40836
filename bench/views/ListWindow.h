#pragma once

#include "catalogue/TController.h"
#include "ui/lists/TView.h"
#include "ui/style/StyleBook.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <span>

// Real list views in a shown window with a TView over a controller's rows, for the list
// benchmarks (offscreen platform): made with the filter lists filled and the catalogue list
// filled as the loader fills it.
class ListWindow {
public:
    explicit ListWindow(TController& controller);
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    void fill();  // the catalogue list, emptied and filled again as the loader does
    // Lays the list out and paints what is visible, as the next frame would.
    void redraw();

    static double residentMiB();

    // A list benchmark program's main: the application object (offscreen unless a platform is
    // chosen), the benchmarks run, then `release` lets the windows go before the application.
    static int runBenchmarks(int argc, char** argv, const std::function<void()>& release);

    // The benchmarks' loops: filling the catalogue list until it is redrawn (counters "rows" and
    // "rss_MiB"), and one search keystroke after another from `texts` until it is redrawn.
    void measureFill(benchmark::State& state);
    void measureKeystrokes(benchmark::State& state, std::span<const QString> texts);

    StyleBook book = StyleBook::shipped();
    QWidget window;
    TViewControls controls;
    std::unique_ptr<TView> view;

private:
    TController& controller_;
};
