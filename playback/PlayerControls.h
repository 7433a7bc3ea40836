#pragma once

#include <QtGlobal>

// What the desktop's controls (media keys, sound menu, tray menu) ask of the player. The main
// window answers, doing what its own buttons do, so its buttons, slider and lists stay in step.
// UI thread only.
class PlayerControls {
public:
    virtual ~PlayerControls() = default;
    virtual bool canResume() const = 0;  // there is a station to start again or resume
    virtual bool canStep() const = 0;    // Next and Previous have a station to go to
    virtual void resumePlaying() = 0;
    virtual void pausePlaying() = 0;
    virtual void stopPlaying() = 0;
    virtual void playNext() = 0;
    virtual void playPrevious() = 0;
    virtual void setPlayerVolume(int volume) = 0;  // 0 to 100
    // Within a live-buffered station's buffer: by a span (back when negative), or to a place from
    // the oldest byte kept. Nothing for any other stream.
    virtual void seekBy(qint64 ms) = 0;
    virtual void seekTo(qint64 ms) = 0;
    virtual void quitPlayer() = 0;
};
