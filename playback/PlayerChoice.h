#pragma once

// Internal to playback/ (included by .cpp files only).

#include <gst/gst.h>

// Which GStreamer player element plays a stream, and how its buffering percentage reads.
//
// playbin3 of GStreamer 1.22 plays every kind of stream the program meets but one: at each new
// logical stream of a chained Ogg stream (Icecast starts one per track, for Vorbis, Opus and FLAC
// alike) its source bin replaces the demuxed pad, and decodebin3 keeps the drained old stream
// selected and never plays the new one: the sound stops for good while the connection stays open.
// playbin's decodebin follows the chain: it drains the old logical stream and links the new one in
// its place, without a gap, and the new stream's comments arrive as its tags. An opening whose
// playbin3 meets an Ogg demuxer is therefore made again with playbin.
namespace PlayerChoice {

enum class Player { Playbin3, Playbin };

const char* factory(Player player);
// The share of "buffer-duration" that is filled when the player reports 100 % (playbin3's
// multiqueue, playbin's queue2).
double highWatermark(Player player);
// Whether playbin3 cannot follow what `element` demuxes (an Ogg demuxer). Any thread.
bool needsPlaybin(GstElement* element);

}  // namespace PlayerChoice
