#pragma once

#include <QString>

#include <stdexcept>

// A catalogue record or build step that failed: the message is readable as it stands and is shown
// to the user behind a section prefix by the loader. what() is UTF-8.
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};
