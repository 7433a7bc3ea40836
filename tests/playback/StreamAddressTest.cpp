/*
 * Tables for the two address rules: isPlayable() for what may be opened, and isWebAddress() for
 * what a user may enter. The second takes fewer schemes but forgives blanks around the address.
 */
#include "playback/StreamAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* url;
    bool playable;
};

TEST(StreamAddress, OnlyWebStreamsWithAHostArePlayed) {
    const AddressCase cases[] = {
        {"http://radio.example:8000/live", true},
        {"https://radio.example/live.mp3", true},
        {"HTTP://radio.example/live", true},
        {"icy://radio.example:8000/", true},
        {"icyx://radio.example:8000/", true},
        {"http://127.0.0.1:8000/tone.mp3-hi", true},
        {"file:///etc/passwd", false},
        {"FILE:///home/user/music.mp3", false},
        {"/home/user/music.mp3", false},
        {"music.mp3", false},
        {"udp://0.0.0.0:5004", false},
        {"rtsp://camera.example/stream", false},
        {"smb://server/share/a.mp3", false},
        {"http:///etc/passwd", false},
        {"http://", false},
        {"://radio.example/", false},
        {" http://radio.example/", false},
        {"", false},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(StreamAddress::isPlayable(c.url), c.playable) << c.url;
    }
}

struct WebAddressCase {
    const char* address;
    bool accepted;
};

// The rule for an address a user hands over (an own station, the desktop's OpenUri).
TEST(StreamAddress, AStationGivenByTheUserIsAWellFormedHttpOrHttpsAddress) {
    const WebAddressCase cases[] = {
        {"http://radio.example:8000/live", true},
        {"HTTPS://radio.example/live.mp3", true},
        {"  http://127.0.0.1:8472/a-hi  ", true},
        {"icy://radio.example:8000/", false},
        {"file:///etc/passwd", false},
        {"http:///etc/passwd", false},
        {"http://exa mple.org/", false},
        {"udp://0.0.0.0:5004", false},
        {"radio.example/live", false},
        {"", false},
    };
    for (const WebAddressCase& c : cases) {
        EXPECT_EQ(StreamAddress::isWebAddress(QString::fromUtf8(c.address)), c.accepted)
            << c.address;
        if (c.accepted) {
            // Whatever is accepted from the user must also be playable, or a station could be
            // entered that cannot be opened. The address is trimmed first because isPlayable()
            // refuses a leading blank.
            EXPECT_TRUE(StreamAddress::isPlayable(QByteArray(c.address).trimmed())) << c.address;
        }
    }
}

}  // namespace
