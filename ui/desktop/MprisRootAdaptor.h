#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class MprisService;

// The MPRIS 2 root interface "org.mpris.MediaPlayer2": the player's name and desktop entry,
// raising the window and quitting.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ yes)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    QString identity() const { return QStringLiteral("Tunavox"); }
    QString desktopEntry() const { return QStringLiteral("org.tunavox.Tunavox"); }
    bool yes() const { return true; }
    bool no() const { return false; }
    // OpenUri takes web stream addresses, the rule of own stations.
    QStringList uriSchemes() const { return {QStringLiteral("http"), QStringLiteral("https")}; }
    // What the engine decodes, and the playlists it follows.
    QStringList mimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService& service_;
};
