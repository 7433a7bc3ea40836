#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's side of the player's media-player interface: its own connection to the session
// bus, and what the player's announcements (PropertiesChanged) have told it so far.
class MediaControls : public QObject {
    Q_OBJECT
public:
    MediaControls();
    ~MediaControls() override;

    QVariantMap learnt;  // each property announced, with its last announced value

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    QDBusConnection bus_;
};
