#pragma once

#include "catalogue/TController.h"
#include "ui/StyleBook.h"
#include "ui/TView.h"

#include <QWidget>

#include <memory>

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

    StyleBook book = StyleBook::shipped();
    QWidget window;
    TViewControls controls;
    std::unique_ptr<TView> view;

private:
    TController& controller_;
};
