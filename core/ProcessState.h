#pragma once

#include <atomic>

// Process-wide flags shared between the UI thread and workers.
// serverOnline: the catalogue servers have not failed; cleared for the rest of the run (until the
// user asks for a refresh) when both failed. While it is false the loader uses the stored
// catalogue without asking the servers, and the news feed does not fetch.
// newsOnline: the notification servers have not failed; cleared for the rest of the run when both
// failed. Only the news feed reads it: an unreachable news server never keeps the catalogue away.
// logosLoaded: the logo pass after the last catalogue load has finished; false from the main
// window's creation.
extern std::atomic<bool> serverOnline;
extern std::atomic<bool> newsOnline;
extern std::atomic<bool> logosLoaded;
