#pragma once

#include "RecordingView.h"
#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

// A user with a freshly installed data folder, the configuration store and the English texts,
// a catalogue controller and a recording list view; the program's message box and plain
// message boxes are captured.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One station object of the catalogue; its uid is id * 10, its logo "http://<host>/l/<id>.png"
    // unless `extra` gives other members (put first, so the later defaults do not override them
    // when the same key is repeated).
    static std::string station(int id, const std::string& name, const std::string& extra = "");
    // A catalogue document with the given station objects and one genre, sub-genre and country.
    static std::string catalogue(const std::string& stations);
    // Builds itemsChannel from a catalogue document, as the loader does.
    void loadStations(const std::string& stations);

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    Tchannel& row(int index) { return *controller.itemsChannel.at(static_cast<size_t>(index)); }

    TempHome home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    RecordingView view;
    QStringList messages;       // the program's message box
    QStringList plainMessages;  // plain message boxes
    TController controller;
};
