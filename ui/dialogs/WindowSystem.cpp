#include "ui/dialogs/WindowSystem.h"

#include <QGuiApplication>

bool WindowSystem::positionsKnown() {
    // The Wayland platforms are "wayland", "wayland-egl" and "wayland-xcomposite-...".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
