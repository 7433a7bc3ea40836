#include "ui/mainwindow/CoverWatch.h"

#include <QGuiApplication>
#include <QRegion>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr int kRecheckMs = 50;
constexpr std::uint8_t kEventTypeMask = 0x7f;  // without the bit of a sent event
constexpr std::uint8_t kMaybeTranslucentDepth = 32;
constexpr std::uint32_t kFullOpacity = 0xffffffff;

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
    std::optional<xcb_shape_get_rectangles_cookie_t> shape;
};

struct Stacked {
    bool viewable = false;
    bool opaque = false;
    QRect rect;    // with its border, in the root's coordinates
    QRegion area;  // what it draws: the rectangle, or less where it is shaped
};

Questions ask(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t opacityAtom,
              bool withShape) {
    Questions questions{
        xcb_get_geometry(connection, window),
        xcb_get_window_attributes(connection, window),
        xcb_get_property(connection, 0, window, opacityAtom, XCB_ATOM_CARDINAL, 0, 1),
        {}};
    if (withShape) {
        questions.shape = xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING);
    }
    return questions;
}

bool fullyOpaque(const xcb_get_property_reply_t* opacity) {
    if (opacity == nullptr || opacity->format != 32 || xcb_get_property_value_length(opacity) < 4) {
        return true;  // no opacity set: the window manager draws it as it is
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(opacity)) == kFullOpacity;
}

// The bounding shape's rectangles are given from the window's inside corner, within its border.
QRegion shapeArea(const xcb_shape_get_rectangles_reply_t& shape, QPoint inside) {
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(&shape);
    QRegion area;
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(&shape); ++i) {
        area += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height).translated(inside);
    }
    return area;
}

Stacked answer(xcb_connection_t* connection, const Questions& questions) {
    const auto geometry = fetch(connection, questions.geometry, xcb_get_geometry_reply);
    const auto attributes =
        fetch(connection, questions.attributes, xcb_get_window_attributes_reply);
    const auto opacity = fetch(connection, questions.opacity, xcb_get_property_reply);
    const auto shape = questions.shape
                           ? fetch(connection, *questions.shape, xcb_shape_get_rectangles_reply)
                           : nullptr;
    if (!geometry || !attributes) {
        return {};
    }
    const int border = geometry->border_width;
    Stacked stacked{attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                    attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                        geometry->depth != kMaybeTranslucentDepth && fullyOpaque(opacity.get()),
                    QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                          geometry->height + 2 * border),
                    {}};
    stacked.area = shape ? shapeArea(*shape, stacked.rect.topLeft() + QPoint(border, border))
                         : QRegion(stacked.rect);
    return stacked;
}

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) {
        xcb_screen_next(&screens);
    }
    return screens.rem > 0 ? screens.data->root : 0;
}

bool changesCover(const xcb_generic_event_t& event, xcb_atom_t opacityAtom) {
    switch (event.response_type & kEventTypeMask) {
        case 0:
            return false;  // an error: a window listened to was gone already
        case XCB_PROPERTY_NOTIFY:
            return reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == opacityAtom;
        default:
            return true;  // the root's children changed, or a window's shape did
    }
}

}  // namespace

void CoverWatch::Disconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

CoverWatch::CoverWatch(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    recheckTimer_.setSingleShot(true);
    recheckTimer_.setInterval(kRecheckMs);
    connect(&recheckTimer_, &QTimer::timeout, this, &CoverWatch::recheck);
    // The connection is made at the first check, not while the program starts.
    recheckTimer_.start();
}

CoverWatch::~CoverWatch() {
    delete notifier_;  // before its socket closes
}

bool CoverWatch::connectToDisplay() {
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* connection = connection_.get();
    root_ = xcb_connection_has_error(connection) ? 0 : rootOf(connection, screenNumber);
    if (root_ == 0) {
        connection_.reset();
        return false;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    static constexpr char kOpacity[] = "_NET_WM_WINDOW_OPACITY";
    const auto atom =
        fetch(connection, xcb_intern_atom(connection, 0, sizeof kOpacity - 1, kOpacity),
              xcb_intern_atom_reply);
    opacityAtom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    hasShape_ = shape != nullptr && shape->present != 0;

    notifier_ =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CoverWatch::readEvents);
    return true;
}

void CoverWatch::readEvents() {
    xcb_connection_t* connection = connection_.get();
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        changed = changesCover(*event, opacityAtom_) || changed;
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
    if (!connection_ && !connectToDisplay()) {
        return;  // no display to ask: the window never counts as covered
    }
    const bool covered = computeCovered();
    if (covered != covered_) {
        covered_ = covered;
        Q_EMIT coveredChanged(covered_);
    }
    // Changes read along with the answers may be newer than what the answers saw.
    readEvents();
}

bool CoverWatch::computeCovered() {
    xcb_connection_t* connection = connection_.get();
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
    // Listened to before they are asked, so that no later change goes unseen.
    listenTo(own + 1, end);
    const xcb_get_geometry_cookie_t screenAsked = xcb_get_geometry(connection, root_);
    std::vector<Questions> asked;
    for (const xcb_window_t* window = own; window != end; ++window) {
        asked.push_back(ask(connection, *window, opacityAtom_, hasShape_));
    }
    const auto screen = fetch(connection, screenAsked, xcb_get_geometry_reply);
    std::vector<Stacked> stack;
    for (const Questions& questions : asked) {
        stack.push_back(answer(connection, questions));
    }
    if (!screen || !stack.front().viewable) {
        return false;
    }
    QRegion shown = QRegion(stack.front().rect) & QRect(0, 0, screen->width, screen->height);
    for (auto above = stack.begin() + 1; above != stack.end(); ++above) {
        if (above->viewable && above->opaque) {
            shown -= above->area;
        }
    }
    return shown.isEmpty();
}

// The windows above this one may change what they let through without a change of the root's
// children: their window manager's opacity and their shape.
void CoverWatch::listenTo(const std::uint32_t* first, const std::uint32_t* end) {
    xcb_connection_t* connection = connection_.get();
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const std::uint32_t* window = first; window != end; ++window) {
        xcb_change_window_attributes(connection, *window, XCB_CW_EVENT_MASK, &mask);
        if (hasShape_) {
            xcb_shape_select_input(connection, *window, 1);
        }
    }
}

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
