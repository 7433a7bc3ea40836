/*
 * Strips playlist entries down to their addresses, keeping order, duplicates and empty addresses
 * alike.
 */
#include "playback/PlaylistEntry.h"

QList<QByteArray> PlaylistEntry::addresses(const QList<PlaylistEntry>& entries) {
    QList<QByteArray> addresses;
    addresses.reserve(entries.size());
    for (const PlaylistEntry& entry : entries) {
        addresses.append(entry.address);
    }
    return addresses;
}
