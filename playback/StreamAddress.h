#pragma once

#include <QByteArray>
#include <QString>

// The rule for which station addresses the engine hands to the audio library. A catalogue row or
// an own station names any text as its address, and the library would open local files
// ("file://", a bare path) or listen on ports ("udp://") for some of them: only web streams are
// played.
namespace StreamAddress {

// True for an address with the scheme http, https or one of the ICY schemes ("icy", "icyx") that
// the library reads as HTTP (any letter case), followed by "://" and a host.
bool isPlayable(const QByteArray& url);

// The rule for an address a user hands over as a station (an own station, an address the
// desktop asks the player to open): a well-formed http or https address (any letter case) with
// a host, blanks around it left out. Such an address is also playable.
bool isWebAddress(const QString& address);

}  // namespace StreamAddress
