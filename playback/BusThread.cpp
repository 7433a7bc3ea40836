/*
 * Runs a GLib main loop on its own thread until destruction.
 */
#include "playback/BusThread.h"

BusThread::BusThread() : thread_([this] { run(); }) {}

BusThread::~BusThread() {
    // Queued in the context, because a direct quit before the loop runs would be lost and join()
    // would hang.
    g_main_context_invoke(
        context_.get(),
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_.get());
    thread_.join();
}

void BusThread::run() {
    g_main_context_push_thread_default(context_.get());
    g_main_loop_run(loop_.get());
    g_main_context_pop_thread_default(context_.get());
}
