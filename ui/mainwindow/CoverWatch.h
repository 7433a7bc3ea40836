#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;
class QWidget;
struct xcb_connection_t;

// Follows whether a top-level window lies wholly under other windows on an X11 display, where
// nothing else tells: the server reports no visibility change for a translucent (32-bit) window,
// which it redirects and counts as always visible. It reads the stacking order of the root's
// children on a connection of its own (so that its event mask never mixes with the toolkit's),
// and reads it again only when the root's children change (mapped, unmapped, moved, resized,
// restacked, made, destroyed or reparented) or a window above changes its shape or its window
// manager's opacity. A window above covers only what it certainly draws opaque: mapped, drawable,
// not 32-bit (which may be translucent), without a window-manager opacity below full, and only
// within its shape. Elsewhere than on X11 the window never counts as covered.
class CoverWatch : public QObject {
    Q_OBJECT
public:
    CoverWatch(QWidget& window, QObject* parent);
    ~CoverWatch() override;

    bool covered() const { return covered_; }

Q_SIGNALS:
    void coveredChanged(bool covered);

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const;
    };

    bool connectToDisplay();
    void readEvents();
    void recheck();
    bool computeCovered();
    void listenTo(const std::uint32_t* first, const std::uint32_t* end);
    std::uint32_t topLevelOf(std::uint32_t window) const;

    QWidget& window_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    std::uint32_t root_ = 0;
    std::uint32_t opacityAtom_ = 0;
    bool hasShape_ = false;  // the server has the shape extension
    QSocketNotifier* notifier_ = nullptr;
    // Changes come in bursts (a window dragged over this one): they are read at most this often.
    QTimer recheckTimer_;
    bool covered_ = false;
};
