/*
 * Points RConfig and MyLang at the fixture's own objects before the view and the window are built,
 * and clears them after both are destroyed, window first.
 */
#include "tests/ui/MainWindowFixture.h"

#include "catalogue/LoaderView.h"

MainWindowFixture::MainWindowFixture(const QString& language) : lang(language) {
    RConfig = &config;
    MyLang = &lang;
    view = std::make_unique<TView>(controller);
}

MainWindowFixture::~MainWindowFixture() {
    window.reset();
    view.reset();
    MyLang = nullptr;
    RConfig = nullptr;
}

void MainWindowFixture::openWindow(const std::function<void(TMain&)>& beforeCreated) {
    window = std::make_unique<TMain>(theme.manager(), view.get());
    if (beforeCreated) {
        beforeCreated(*window);
    }
    window->windowsCreated();
}
