/*
 * Holds the shared flags, constant-initialised and so readable even during other static
 * initialisation.
 */
#include "core/ProcessState.h"

std::atomic<bool> serverOnline{true};
std::atomic<bool> newsOnline{true};
std::atomic<bool> logosLoaded{false};
