#pragma once

#include <atomic>

// Process-wide flags shared between the UI thread and workers.
// serverOnline: the catalogue and news servers are reachable; cleared for the rest of the run by a
// failed connection. logosLoaded: the logo pass after the last catalogue load has finished; false
// from the main window's creation.
extern std::atomic<bool> serverOnline;
extern std::atomic<bool> logosLoaded;
