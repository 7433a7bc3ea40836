#include "ui/mainwindow/X11StartState.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// WM_HINTS (ICCCM 4.1.2.4): nine 32-bit fields, the flags first; the initial state is the third
// field, which counts while the flags hold StateHint.
constexpr int kHintFields = 9;
constexpr int kStateField = 2;
constexpr quint32 kStateHint = 1u << 1;
constexpr quint32 kNormalState = 1;
constexpr quint32 kIconicState = 3;

}  // namespace

void X11StartState::startNormal(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // Qt's own connection: the change reaches the server before Qt's map request that follows.
    // (Other platforms, the offscreen one among them, may offer the interface without one.)
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != int(kHintFields * sizeof(quint32))) {
        return;
    }
    std::array<quint32, kHintFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
    if ((hints[0] & kStateHint) == 0 || hints[kStateField] != kIconicState) {
        return;
    }
    hints[kStateField] = kNormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kHintFields, hints.data());
}
