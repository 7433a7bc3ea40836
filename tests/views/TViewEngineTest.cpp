// The view's play buttons on the program's own engine (no stand-in) and a real Icecast station.
#include "catalogue/TMychannel.h"
#include "playback/TMultimedia.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TViewEngineTest, PlayAfterPauseResumesTheSameConnection) {
    IcecastServer icecast;
    StreamFeeder feeder(icecast.port(), icecast.sourcePassword(), "/own.mp3");
    ASSERT_TRUE(icecast.waitForMount("/own.mp3"));
    ViewFixture f;
    f.load();
    f.config->cBuffer = 0;
    TMultimedia engine;
    Multimedia = &engine;
    f.view->setEngine(TView::Engine::of(engine));  // the program's engine, as the start-up gives it
    f.controller.itemsMychannel.push_back(
        std::make_unique<TMychannel>("own", "Own", QString(), "pop", icecast.url("/own.mp3")));
    TMychannel* row = f.controller.itemsMychannel.back().get();
    f.view->AddMy(row);

    f.view->Play(row);
    ASSERT_TRUE(waitFor([&] { return engine.isPlaying(); }));
    ASSERT_TRUE(waitFor([&] { return icecast.listeners("/own.mp3") == 1; }));
    const AudioLibrary::StreamHandle opened = engine.Stream;
    const int connections = icecast.listenerConnections();
    ASSERT_GE(connections, 1);
    f.view->pause();
    ASSERT_TRUE(waitFor([&] { return !engine.isPlaying(); }));
    f.view->Resume();
    ASSERT_TRUE(waitFor([&] { return engine.isPlaying(); }));
    EXPECT_EQ(engine.Stream.load(), opened) << "the paused stream goes on";
    // The server's own count of connections, not the listeners of the moment: on a loaded
    // machine its listener figure may lag a moment behind.
    EXPECT_TRUE(waitFor([&] { return icecast.listeners("/own.mp3") == 1; }));
    EXPECT_EQ(icecast.listenerConnections(), connections) << "no second connection";
    EXPECT_TRUE(row->Played);
    Multimedia = nullptr;
}
