#pragma once

#include "core/TRConfig.h"
#include "tests/support/TempHome.h"

// The configuration store that the builders read ("lastplayid", "istype"), in a home of its
// own, made once for the whole run and kept until its end.
inline void useFuzzConfiguration() {
    static TempHome* home = new TempHome;
    static TRConfig* config = new TRConfig;
    RConfig = config;
    (void)home;
}
