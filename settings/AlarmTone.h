#pragma once

#include <QByteArray>

// The alarm's own sound, made by this program: a WAV file (44.1 kHz, 16-bit, mono) of four
// seconds holding three rising two-tone beeps and a pause, each beep faded in and out so it does
// not click. The engine plays it like a station (AlarmToneServer); its end starts the engine's
// reconnection, which plays it again, so it loops until playback is stopped or paused.
namespace alarmtone {

QByteArray wav();

}  // namespace alarmtone
