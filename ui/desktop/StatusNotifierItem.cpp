#include "ui/desktop/StatusNotifierItem.h"

#include "ui/desktop/TrayMenuExporter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtEndian>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");

// Panels draw the pictures in square cells and may stretch one that is not square: the icon's
// best picture for `size`, scaled to fit keeping its shape, sits centred on a clear square.
QImage squarePicture(const QIcon& icon, int size) {
    const QImage source = icon.pixmap(size, size).toImage();
    if (source.isNull()) {
        return {};
    }
    const QImage fitted = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return square;
}

// The sizes panels draw, from 16 px to twice a 24 px panel.
SniPixmaps pixmapsOf(const QIcon& icon) {
    SniPixmaps pixmaps;
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage image = squarePicture(icon, size);
        if (image.isNull()) {
            continue;
        }
        QByteArray pixels(qsizetype(image.width()) * image.height() * 4, Qt::Uninitialized);
        auto* out = reinterpret_cast<quint32*>(pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                *out++ = qToBigEndian(line[x]);
            }
        }
        pixmaps << SniPixmap{image.width(), image.height(), pixels};
    }
    return pixmaps;
}

// The tool tip's text may be read as markup (the protocol allows a subset of HTML): only the three
// characters markup gives a meaning are escaped, so a panel that shows it plain shows quotes and
// apostrophes as they are.
QString escaped(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& pixmap) {
    arg.beginStructure();
    arg << pixmap.width << pixmap.height << pixmap.pixels;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& pixmap) {
    arg.beginStructure();
    arg >> pixmap.width >> pixmap.height >> pixmap.pixels;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip) {
    arg.beginStructure();
    arg << tip.iconName << tip.pixmaps << tip.title << tip.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip) {
    arg.beginStructure();
    arg >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& toolTip, Hooks hooks,
                                       TrayMenuExporter* menu, QObject* parent)
    : QObject(parent),
      pixmaps_(pixmapsOf(icon)),
      toolTip_(toolTip),
      hooks_(std::move(hooks)),
      menu_(menu),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                       .arg(QCoreApplication::applicationPid())),
      watcher_(new QDBusServiceWatcher(kWatcherService, QDBusConnection::sessionBus(),
                                       QDBusServiceWatcher::WatchForRegistration, this)) {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    // A panel that starts again forgets its icons: they register anew.
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (shown_) {
            registerWithWatcher();
        }
    });
}

StatusNotifierItem::~StatusNotifierItem() {
    hide();
}

bool StatusNotifierItem::panelPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kWatcherService);
}

SniToolTip StatusNotifierItem::toolTip() const {
    return {QString(), {}, toolTip_, escaped(toolTipText_)};
}

void StatusNotifierItem::setLook(const QIcon& icon, const QString& toolTipText) {
    pixmaps_ = pixmapsOf(icon);
    toolTipText_ = toolTipText;
    Q_EMIT NewIcon();
    Q_EMIT NewToolTip();
}

QDBusObjectPath StatusNotifierItem::menu() const {
    return QDBusObjectPath(menu_ != nullptr ? kMenuPath : QStringLiteral("/NO_DBUSMENU"));
}

void StatusNotifierItem::show() {
    if (shown_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(kItemPath, this, QDBusConnection::ExportAllContents);
    if (menu_ != nullptr) {
        bus.registerObject(kMenuPath, menu_, QDBusConnection::ExportAllContents);
    }
    bus.registerService(serviceName_);
    shown_ = true;
    registerWithWatcher();
}

void StatusNotifierItem::hide() {
    if (!shown_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName_);
    bus.unregisterObject(kItemPath);
    if (menu_ != nullptr) {
        bus.unregisterObject(kMenuPath);
    }
    shown_ = false;
}

// Not waited for: the panel may be busy, and the icon simply appears once it has answered.
void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    QDBusConnection::sessionBus().asyncCall(call);
}

// The hooks run after the call has been answered: restoring the window takes the item off the
// bus, which must not happen inside one of its own calls.
void StatusNotifierItem::Activate(int, int) {
    if (hooks_.activate) {
        QTimer::singleShot(0, this, hooks_.activate);
    }
}

void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (hooks_.contextMenu) {
        QTimer::singleShot(0, this, [this, x, y] { hooks_.contextMenu(QPoint(x, y)); });
    }
}

void StatusNotifierItem::Scroll(int, const QString&) {}
