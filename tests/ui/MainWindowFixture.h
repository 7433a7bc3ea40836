#pragma once

#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>

// The main window as the start-up makes it, on the settings of a temporary home, with the list
// controller handed to it. The program's globals point at these for the test's life and are
// cleared afterwards, played and selected rows included.
class MainWindowFixture : public ::testing::Test {
protected:
    explicit MainWindowFixture(const QString& language);
    ~MainWindowFixture() override;

    // Makes the window; `beforeCreated` runs before the window hears that the start-up is over.
    void openWindow(const std::function<void(TMain&)>& beforeCreated = {});
    QString gs(const char* key) const { return lang.gs(QString::fromLatin1(key)); }

    TempHome home;
    TRConfig config;
    TMyLang lang;
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    ShippedTheme theme;
    std::unique_ptr<TMain> window;
};
