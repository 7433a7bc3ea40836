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
    view = std::make_unique<TView>(&controller);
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
    QApplication::processEvents();
    controls.MainList->viewport()->repaint();
}

double ListWindow::residentMiB() {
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
