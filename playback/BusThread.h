#pragma once

// Internal to playback/ (included by .cpp files only).

#include <gst/gst.h>

#include <memory>
#include <thread>

// A private GLib thread with its own main context, on which the bus messages of the streams are
// handled, so that nothing of the sound system needs the Qt event loop. It runs from
// construction to destruction; the destructor waits for the callback running now to return.
class BusThread {
public:
    BusThread();
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    // Sources attached to this context run on the thread.
    GMainContext* context() const { return context_.get(); }

private:
    struct ContextUnref {
        void operator()(GMainContext* c) const { g_main_context_unref(c); }
    };
    struct LoopUnref {
        void operator()(GMainLoop* l) const { g_main_loop_unref(l); }
    };

    void run();

    std::unique_ptr<GMainContext, ContextUnref> context_{g_main_context_new()};
    std::unique_ptr<GMainLoop, LoopUnref> loop_{g_main_loop_new(context_.get(), FALSE)};
    std::thread thread_;
};
