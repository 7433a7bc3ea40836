#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/AudioLibrary.h"
#include "playback/GstHandles.h"
#include "playback/PlayerChoice.h"
#include "playback/PlayingPosition.h"

#include <QString>

#include <array>

inline constexpr int kEqualizerBands = 10;

// What the sound library knows of the one stream it holds: its pipeline, how far its opening
// got, its titles and the engine's callbacks. Guarded by CurrentStream::mutex.
struct StreamState {
    using StreamHandle = AudioLibrary::StreamHandle;
    StreamHandle handle = 0;
    PlayerChoice::Player player = PlayerChoice::Player::Playbin3;
    // playbin3 met a stream it cannot follow: the opening starts again with playbin.
    bool needsPlaybin = false;
    bool prerolled = false;  // the first sound (and the tags before it) reached the output
    gsthandles::GstPtr<GstElement> pipeline;
    // The pipeline's only sink: asked for the playing position directly, because asking the
    // pipeline walks all of its elements, and the spectrum asks 25 times a second.
    gsthandles::GstPtr<GstElement> sink;
    PlayingPosition position;
    gsthandles::SourcePtr busWatch;
    GstElement* equalizer = nullptr;  // owned by the pipeline
    bool hasEqualizer = false;
    int percent = -1;
    bool created = false, failed = false, ended = false;
    bool wantPlaying = false, stopped = false, rebufferArmed = false, rebuffering = false;
    int errorCode = 0;
    QString errorMessage;
    QString sinkTitle, earlyTitle, announcedTitle;
    bool hasSinkTitle = false, hasEarlyTitle = false;
    // ICY metadata: the demuxer exists, its metadata interval (bytes of audio between two
    // metadata blocks) and whether its first metadata block has been read.
    bool icy = false, firstMetadataRead = false;
    gint64 metadataInterval = 0, demuxedBytes = 0;
    AudioLibrary::TitleCallback onTitle;
    AudioLibrary::EndCallback onEnd;
    AudioLibrary::WaitCallback onWait;
    bool endReported = false;
    std::array<double, kEqualizerBands> gains{};
};
