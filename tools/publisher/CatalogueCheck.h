#pragma once

#include <QByteArray>
#include <QString>

// Checks that a station list has the shape the player reads before it is published: a JSON
// object (UTF-8) with the arrays "genres", "subgenres", "countries" and "stations" and the object
// "genres_subgenres", each genre an object with "id" first and "name" second (the player reads a
// station's genre names by position).
class CatalogueCheck {
public:
    // Returns an empty text when the document is fit to publish, else what is wrong with it.
    static QString problem(const QByteArray& json);
};
