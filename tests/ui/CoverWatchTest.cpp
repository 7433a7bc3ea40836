// A translucent window (as the main window is) on a real X server (Xvfb), covered and uncovered
// by other clients' windows that the test makes on a connection of its own: what counts as
// covered, and the animation timers that stop while it is.
#include "ui/mainwindow/CoverWatch.h"

#include "tests/support/WaitFor.h"
#include "ui/mainwindow/UnseenPause.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The opacity property is a 32-bit fraction of full: 0xffffffff is opaque, and 0x7fffffff is just
// under half of it.
constexpr std::uint32_t kHalfOpacity = 0x7fffffff;
constexpr std::uint32_t kFullOpacity = 0xffffffff;

// A window laid over the watched one: 24-bit unless `depth` is 32, with the window manager's
// opacity when `opacity` is not 0, and shaped to `shape` (in the screen's coordinates) when given.
struct Cover {
    // In the screen's coordinates, for it goes to the server as the geometry of a child of the
    // root window.
    QRect rect;
    int depth = 24;
    // 0 means that the property is not set at all; it does not ask for a fully transparent window.
    std::uint32_t opacity = 0;
    std::vector<QRect> shape = {};
    bool lowered = false;  // put beneath every other window once mapped
};

// Another client: windows laid over the watched one, each change carried out before it returns.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        // Covers are made on the first screen of the display, the one this iterator starts at.
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        opacity_ = atom("_NET_WM_WINDOW_OPACITY");
    }
    // When the connection closes, the server destroys the windows that this client still has, so a
    // test that stops early leaves no cover behind for the next one.
    ~OtherClient() { xcb_disconnect(connection_); }

    bool connected() const { return xcb_connection_has_error(connection_) == 0; }

    // Makes and maps the window, on top; its opacity and shape are set before it is mapped.
    xcb_window_t cover(const Cover& cover) {
        // The requests go out in a fixed order: create, opacity, shape, map, lower. The watcher
        // therefore first meets the window on screen with its opacity and shape in place. The
        // caller gets the id and destroys the window, or leaves that to the end of the connection.
        const QRect rect = cover.rect;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_visualid_t visual = screen_->root_visual;
        // A depth other than 32 is not passed on: the window takes the root's depth and visual, so
        // a plain cover is 24-bit on a 24-bit screen.
        std::uint8_t windowDepth = XCB_COPY_FROM_PARENT;
        // The server reads the values in ascending order of their mask bits: border pixel,
        // override redirect, then the colormap that a 32-bit cover appends. Override redirect
        // keeps a window manager from placing or framing the cover, so it lies exactly at its
        // rectangle.
        std::vector<std::uint32_t> values{0, 1};  // border pixel, override redirect
        std::uint32_t mask = XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT;
        if (cover.depth == 32) {
            visual = visualOfDepth(32);
            windowDepth = 32;
            // A window whose depth differs from its parent's cannot inherit the parent's colormap
            // or border; without a colormap for its own visual and an explicit border pixel the
            // server refuses to create it.
            const xcb_colormap_t colormap = xcb_generate_id(connection_);
            xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root,
                                visual);
            values.push_back(colormap);
            mask |= XCB_CW_COLORMAP;
        }
        // The border width is 0, so the area hidden is the rectangle itself with nothing added
        // around it.
        xcb_create_window(connection_, windowDepth, window, screen_->root, rect.x(), rect.y(),
                          rect.width(), rect.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          mask, values.data());
        if (cover.opacity != 0) {
            setOpacity(window, cover.opacity);
        }
        if (!cover.shape.empty()) {
            shapeTo(window, rect.topLeft(), cover.shape);
        }
        xcb_map_window(connection_, window);
        // Without a sibling named, "below" means the bottom of the whole stack, which puts the
        // cover under the watched window too.
        if (cover.lowered) {
            restack(window, XCB_STACK_MODE_BELOW);
        }
        sync();
        return window;
    }

    void setOpacity(xcb_window_t window, std::uint32_t opacity) {
        // The property is one 32-bit value and is replaced, not added to, so the same call also
        // changes a window that is already mapped, as from half to full opacity.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, opacity_, XCB_ATOM_CARDINAL,
                            32, 1, &opacity);
        sync();
    }
    // `shape` in the screen's coordinates, of a window whose corner is at `corner`.
    void shapeTo(xcb_window_t window, QPoint corner, const std::vector<QRect>& shape) {
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& rect : shape) {
            // The shape request counts from the window's own corner. A piece at (100, 120) of a
            // window at (50, 70) becomes (50, 50).
            const QRect within = rect.translated(-corner);
            // The protocol carries 16-bit positions and sizes, so the pieces must fit that range
            // once they are relative to the corner.
            rects.push_back({static_cast<std::int16_t>(within.x()),
                             static_cast<std::int16_t>(within.y()),
                             static_cast<std::uint16_t>(within.width()),
                             static_cast<std::uint16_t>(within.height())});
        }
        // The new shape replaces the former one, so shaping to the full rectangle undoes an
        // earlier cut. The bounding shape decides where the window exists on screen; outside it,
        // whatever lies beneath shows through. The pieces may come in any order.
        xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, rects.size(), rects.data());
        sync();
    }

    void move(xcb_window_t window, QPoint to) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x()),
                                        static_cast<std::uint32_t>(to.y())};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             values);
        sync();
    }
    void restack(xcb_window_t window, std::uint32_t mode) {
        // With no sibling given, the mode refers to the whole stack: above puts the window on top,
        // below at the bottom.
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        sync();
    }
    void unmap(xcb_window_t window) {
        xcb_unmap_window(connection_, window);
        sync();
    }
    void map(xcb_window_t window) {
        xcb_map_window(connection_, window);
        sync();
    }
    void destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        sync();
    }

private:
    xcb_atom_t atom(const char* name) {
        // The 0 lets the server create the atom if no client has named it yet, so the property
        // works without a window manager. A failed request gives no reply and ends as the null
        // atom.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    xcb_visualid_t visualOfDepth(int depth) const {
        // Takes the first visual of the wanted depth, or else the root's own visual. The 32-bit
        // case therefore needs a screen that offers visuals of depth 32.
        for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0;
             xcb_depth_next(&depths)) {
            // A depth may be listed without visuals, for pixmaps alone; such an entry cannot give
            // a window its visual.
            if (depths.data->depth == depth && xcb_depth_visuals_length(depths.data) > 0) {
                return xcb_depth_visuals(depths.data)->visual_id;
            }
        }
        return screen_->root_visual;
    }
    // Waits until the server has carried out everything sent so far.
    void sync() {
        // The server handles one connection's requests in order, so the reply to this harmless
        // question proves that the earlier ones are done. It does not prove that Qt has read the
        // resulting events, which is why the tests still wait for the watcher's answer.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t opacity_ = XCB_ATOM_NONE;
};

class CoverWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(others.connected());
        // Without a frame the window's visible area is its own rectangle, so covers computed from
        // kPlace fit it to the pixel. The flags are set before show(), when the native window is
        // made.
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setGeometry(kPlace);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    }

    static constexpr QRect kPlace{100, 120, 200, 150};
    OtherClient others;
    QWidget window;
};

TEST_F(CoverWatchTest, CountsTheWindowCoveredOnlyWhereCertainlyOpaqueWindowsAboveHideAllOfIt) {
    const QRect place = kPlace;
    const QRect larger = place.adjusted(-50, -50, 50, 50);
    const QRect left(place.x(), place.y(), place.width() / 2, place.height());
    // QRect::right() is the last column inside, hence the + 1: left spans columns 100 to 199 and
    // right starts at 200. They meet without a gap or an overlap.
    const QRect right(left.right() + 1, place.y(), place.width() - left.width(), place.height());
    // The near misses leave very little in sight. Cutting one column from 200 leaves column 299;
    // cutting the last row from the left half leaves row 269 under columns 100 to 199. Either must
    // be enough for "not covered".
    const struct {
        const char* name;
        std::vector<Cover> covers;
        bool covered;
    } cases[] = {
        {"one larger window", {{larger}}, true},
        {"its own rectangle exactly", {{place}}, true},
        {"two halves together", {{left}, {right}}, true},
        {"all but its last column", {{place.adjusted(0, 0, -1, 0)}}, false},
        {"all but its last row, in two", {{left.adjusted(0, 0, 0, -1)}, {right}}, false},
        {"beneath it", {{larger, 24, 0, {}, true}}, false},
        {"32-bit, which may be translucent", {{larger, 32}}, false},
        {"half opaque by the window manager", {{place, 24, kHalfOpacity}}, false},
        {"fully opaque by the window manager", {{place, 24, kFullOpacity}}, true},
        {"shaped to a corner of it",
         {{larger, 24, 0, {QRect(place.topLeft(), QSize(20, 20))}}},
         false},
        {"shaped to two pieces that hide it together", {{larger, 24, 0, {left, right}}}, true},
        {"shaped to all but its last column",
         {{larger, 24, 0, {place.adjusted(0, 0, -1, 0)}}},
         false},
    };
    // One watcher serves the whole table, so a case also shows that nothing of the case before it
    // lingers.
    CoverWatch watch(window, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not covered is awaited as the change from covered, so the answer seen is the one with
        // every cover of the case in place.
        const xcb_window_t probe = c.covered ? 0 : others.cover({place});
        // Starts from the opposite of the expected answer: the probe gives "covered", and the
        // removal of the previous case's windows gives "not covered". The wait further down then
        // cannot succeed on an answer left from before.
        ASSERT_TRUE(waitFor([&] { return watch.covered() != c.covered; }));
        std::vector<xcb_window_t> made;
        for (const Cover& cover : c.covers) {
            made.push_back(others.cover(cover));
        }
        if (probe != 0) {
            others.destroy(probe);
        }
        EXPECT_TRUE(waitFor([&] { return watch.covered() == c.covered; }));
        for (xcb_window_t cover : made) {
            others.destroy(cover);
        }
    }
}

TEST_F(CoverWatchTest, FollowsACoverMovedUnmappedReshapedMadeTranslucentAndTheWindowRaised) {
    CoverWatch watch(window, nullptr);
    // Counts the signals beside the polled state: a wait shows that the answer arrived, the count
    // that it was announced once.
    int changes = 0;
    QObject::connect(&watch, &CoverWatch::coveredChanged, [&] { ++changes; });
    const QRect coverRect = kPlace.adjusted(-10, -10, 10, 10);
    const xcb_window_t cover = others.cover({coverRect});
    ASSERT_TRUE(waitFor([&] { return watch.covered(); }));
    // Columns and rows from 600 on are clear of the watched window, which ends at column 299 and
    // row 269.
    others.move(cover, {600, 600});
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "moved away";
    others.move(cover, kPlace.topLeft() - QPoint(10, 10));
    EXPECT_TRUE(waitFor([&] { return watch.covered(); })) << "moved back";
    others.unmap(cover);
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "unmapped";
    // Mapping again keeps the place in the stack, so the cover returns above the window without
    // being raised.
    others.map(cover);
    EXPECT_TRUE(waitFor([&] { return watch.covered(); })) << "mapped again";
    // The window belongs to Qt's connection, but X lets one client restack another's window.
    others.restack(window.winId(), XCB_STACK_MODE_ABOVE);  // as a window manager raises it
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "the window raised";
    others.restack(cover, XCB_STACK_MODE_ABOVE);
    EXPECT_TRUE(waitFor([&] { return watch.covered(); })) << "the cover raised";
    others.setOpacity(cover, kHalfOpacity);
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "made half opaque";
    others.setOpacity(cover, kFullOpacity);
    EXPECT_TRUE(waitFor([&] { return watch.covered(); })) << "made fully opaque";
    // The 20 x 20 piece starts 10 pixels outside the window on both axes, so it hides just 10 x 10
    // pixels of it.
    others.shapeTo(cover, coverRect.topLeft(), {QRect(coverRect.topLeft(), QSize(20, 20))});
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "shaped to a corner";
    others.shapeTo(cover, coverRect.topLeft(), {coverRect});
    EXPECT_TRUE(waitFor([&] { return watch.covered(); })) << "shaped to all of it";
    others.destroy(cover);
    EXPECT_TRUE(waitFor([&] { return !watch.covered(); })) << "destroyed";
    // Six times covered and six times uncovered, counting the first cover and its final
    // destruction.
    EXPECT_EQ(changes, 12) << "one signal per change";
}

TEST_F(CoverWatchTest, TheAnimationTimersStopWhileTheWindowIsCoveredAndRunAgainAfter) {
    UnseenPause pause(window);
    // Declared after the pause, so the timer is destroyed first and its timeout cannot call into a
    // pause that is gone.
    QTimer timer;
    timer.setInterval(40);
    pause.watch(&timer);
    QObject::connect(&timer, &QTimer::timeout, [&] { pause.admit(&timer); });
    timer.start();
    const xcb_window_t cover = others.cover({kPlace});
    // The test itself never stops the timer, nor starts it a second time below; both changes must
    // come from the pause.
    EXPECT_TRUE(waitFor([&] { return !timer.isActive(); }));
    EXPECT_FALSE(pause.windowSeen());
    others.destroy(cover);
    EXPECT_TRUE(waitFor([&] { return timer.isActive(); }));
    EXPECT_TRUE(pause.windowSeen());
}

}  // namespace
