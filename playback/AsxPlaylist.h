#pragma once

#include <QByteArray>
#include <QList>

// An ASX playlist: the "href" of each "ref" (a stream) and "entryref" (another playlist), in
// order. Real ASX files are rarely well-formed XML (tags and attributes in any letter case,
// unescaped "&" in addresses), so the tags are read by a scan that forgives that, not by an XML
// reader; "&amp;" in an address is read as "&".
class AsxPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
};
