/*
 * Finds out whether other windows hide this one completely, and emits coveredChanged() when that
 * changes. It works only on the xcb platform, over an X connection of its own. Events on the root
 * window wake readEvents(), which starts a short timer; the timer runs recheck(), which asks the
 * server for the current stacking through computeCovered(). The events serve only as a hint that
 * something changed, and the result is worked out afresh each time.
 */
#include "ui/CoverWatch.h"

#include <QGuiApplication>
#include <QRegion>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace {

// Gathers a burst of events into one check. The timer is not restarted while it runs, so a steady
// stream of events, such as a window being dragged, cannot put the check off.
constexpr int kRecheckMs = 50;
// A window of this depth may have an alpha channel, and its pixels cannot be judged from here, so
// it never counts as covering.
constexpr std::uint8_t kMaybeTranslucentDepth = 32;
constexpr std::uint32_t kFullOpacity = 0xffffffff;

// xcb hands out replies allocated with malloc, so they need free() and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The answer to a request, or none where the server answered with an error (a window that is gone
// meanwhile); the error is freed.
template <typename Cookie, typename ReplyOf>
auto fetch(xcb_connection_t* connection, Cookie cookie, ReplyOf replyOf) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = replyOf(connection, cookie, &error);
    std::free(error);
    return std::unique_ptr<std::remove_pointer_t<decltype(reply)>, FreeReply>(reply);
}

// The questions about one window, all sent before the first answer is read.
struct Questions {
    xcb_get_geometry_cookie_t geometry;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t opacity;
};

// The defaults describe a window that hides nothing, which is what answer() returns for one that
// has gone meanwhile.
struct Stacked {
    bool viewable = false;
    bool opaque = false;
    QRect rect;
};

// Only sends the requests and returns their cookies; answer() must later collect each of them. The
// opacity is read without deleting it, from offset 0 and at most one 32-bit unit long.
Questions ask(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t opacityAtom) {
    return {xcb_get_geometry(connection, window), xcb_get_window_attributes(connection, window),
            xcb_get_property(connection, 0, window, opacityAtom, XCB_ATOM_CARDINAL, 0, 1)};
}

bool fullyOpaque(const xcb_get_property_reply_t* opacity) {
    if (opacity == nullptr || opacity->format != 32 || xcb_get_property_value_length(opacity) < 4) {
        return true;  // no opacity set: the window manager draws it as it is
    }
    // Any lower value lets something shine through: 0x7fffffff, about half, makes the window not
    // opaque.
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(opacity)) == kFullOpacity;
}

// Collects all three replies before testing any of them, so that none stays behind unclaimed in
// the connection's queue.
Stacked answer(xcb_connection_t* connection, const Questions& questions) {
    const auto geometry = fetch(connection, questions.geometry, xcb_get_geometry_reply);
    const auto attributes =
        fetch(connection, questions.attributes, xcb_get_window_attributes_reply);
    const auto opacity = fetch(connection, questions.opacity, xcb_get_property_reply);
    if (!geometry || !attributes) {
        return {};
    }
    // X gives the position of the outer corner but the size without the border, which lies on both
    // sides: width 100 with border 2 covers 104 pixels.
    const int border = 2 * geometry->border_width;
    // An input-only window has no pixels and so hides nothing, even when it lies on top.
    return {attributes->map_state == XCB_MAP_STATE_VIEWABLE,
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                geometry->depth != kMaybeTranslucentDepth && fullyOpaque(opacity.get()),
            QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border)};
}

// Steps to the screen that xcb_connect() chose; 0 means there is no such screen, and the
// constructor then gives up.
xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) {
        xcb_screen_next(&screens);
    }
    return screens.rem > 0 ? screens.data->root : 0;
}

}  // namespace

void CoverWatch::Disconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

// On another platform, or without a usable display, it returns before the notifier and the timer
// are set up, so no check ever runs and no signal is sent.
CoverWatch::CoverWatch(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* connection = connection_.get();
    root_ = xcb_connection_has_error(connection) ? 0 : rootOf(connection, screenNumber);
    if (root_ == 0) {
        connection_.reset();
        return;
    }
    // The substructure mask reports the root's children being mapped, moved or restacked, the
    // structure mask changes of the root itself, such as a new screen size. It is set before the
    // first check, so that no change falls between the two.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    static constexpr char kOpacity[] = "_NET_WM_WINDOW_OPACITY";
    const auto atom =
        fetch(connection, xcb_intern_atom(connection, 0, sizeof kOpacity - 1, kOpacity),
              xcb_intern_atom_reply);
    opacityAtom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};

    notifier_ =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CoverWatch::readEvents);
    recheckTimer_.setSingleShot(true);
    recheckTimer_.setInterval(kRecheckMs);
    connect(&recheckTimer_, &QTimer::timeout, this, &CoverWatch::recheck);
    // The first check is due even without an event. It also drains events that were read from the
    // socket together with the atom's reply, for which the notifier would not fire again.
    recheckTimer_.start();
}

CoverWatch::~CoverWatch() {
    delete notifier_;  // before its socket closes
}

void CoverWatch::readEvents() {
    xcb_connection_t* connection = connection_.get();
    bool changed = false;
    // Empties the queue completely, because the notifier reports new data on the socket and not
    // events xcb has already read.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        changed = true;
        std::free(event);
    }
    if (xcb_connection_has_error(connection)) {
        // The display is gone: nothing more is learnt, and the window no longer counts covered.
        notifier_->setEnabled(false);
        recheckTimer_.stop();
        if (covered_) {
            covered_ = false;
            Q_EMIT coveredChanged(false);
        }
        return;
    }
    if (changed && !recheckTimer_.isActive()) {
        recheckTimer_.start();
    }
}

void CoverWatch::recheck() {
    const bool covered = computeCovered();
    if (covered != covered_) {
        covered_ = covered;
        Q_EMIT coveredChanged(covered_);
    }
    // Changes read along with the answers may be newer than what the answers saw.
    readEvents();
}

// Takes the visible part of this window and cuts out each opaque window above it; nothing left
// means covered. A 400x300 window is covered by a 400x200 one over its top and a 400x100 one over
// the rest, though neither would do alone. Whatever cannot be found out counts as not covered.
bool CoverWatch::computeCovered() const {
    xcb_connection_t* connection = connection_.get();
    // internalWinId() does not create a native window; before there is one it gives 0, and so does
    // topLevelOf().
    const xcb_window_t top = topLevelOf(window_.internalWinId());
    if (top == 0) {
        return false;
    }
    const auto tree = fetch(connection, xcb_query_tree(connection, root_), xcb_query_tree_reply);
    if (!tree) {
        return false;
    }
    // The root's children, bottom to top: this window's and those above it.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    const xcb_window_t* own = std::find(children, end, top);
    if (own == end) {
        return false;
    }
    // All requests go out before the first answer is awaited, which costs about one round trip
    // instead of several for each window.
    const xcb_get_geometry_cookie_t screenAsked = xcb_get_geometry(connection, root_);
    std::vector<Questions> asked;
    for (const xcb_window_t* window = own; window != end; ++window) {
        asked.push_back(ask(connection, *window, opacityAtom_));
    }
    const auto screen = fetch(connection, screenAsked, xcb_get_geometry_reply);
    std::vector<Stacked> stack;
    for (const Questions& questions : asked) {
        stack.push_back(answer(connection, questions));
    }
    // The stack has at least one entry, since this window was found above. A window that is not
    // mapped counts as not covered.
    if (!screen || !stack.front().viewable) {
        return false;
    }
    // Only the part on the screen matters, so a window moved wholly outside it leaves an empty
    // region and counts as covered.
    QRegion shown = QRegion(stack.front().rect) & QRect(0, 0, screen->width, screen->height);
    for (auto above = stack.begin() + 1; above != stack.end(); ++above) {
        if (above->viewable && above->opaque) {
            shown -= above->rect;
        }
    }
    return shown.isEmpty();
}

// Climbs from parent to parent to the direct child of the root. A window manager usually puts a
// window inside a frame of its own, and it is the frame that appears in the root's stacking order.
// Returns 0 for the root itself or when a window on the way is gone.
std::uint32_t CoverWatch::topLevelOf(std::uint32_t window) const {
    xcb_connection_t* connection = connection_.get();
    while (window != 0 && window != root_) {
        const auto tree =
            fetch(connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
        if (!tree) {
            return 0;
        }
        if (tree->parent == root_) {
            return window;
        }
        window = tree->parent;
    }
    return 0;
}
