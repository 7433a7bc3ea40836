#pragma once

#include "ui/style/StyleBook.h"
#include "ui/style/TStyle.h"

// The program's theme: the style book shipped with the program and the theme manager that
// dresses every window from it. The start-up makes one and hands its manager to the windows;
// it outlives them all. UI thread only.
class ShippedTheme {
public:
    ShippedTheme();
    ShippedTheme(const ShippedTheme&) = delete;
    ShippedTheme& operator=(const ShippedTheme&) = delete;

    TStyle& manager() { return manager_; }

private:
    StyleBook book_;
    TStyle manager_;
};
