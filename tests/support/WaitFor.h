#pragma once

#include <functional>

// ThreadSanitizer slows decoding and every lock several times over; the time bounds of the tests
// grow with it (they guard against hangs and lost events, they never measure speed).
#if defined(__SANITIZE_THREAD__)
inline constexpr int kTimeScale = 5;
#else
inline constexpr int kTimeScale = 1;
#endif

// Serves the Qt event loop until `done` holds; false when it still does not after `timeoutMs`
// (times kTimeScale).
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
