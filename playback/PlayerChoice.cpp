/*
 * Maps each player to its factory name and buffering watermark, and recognises an Ogg demuxer by
 * its factory's name, not the element's own.
 */
#include "playback/PlayerChoice.h"

namespace PlayerChoice {

const char* factory(Player player) {
    return player == Player::Playbin ? "playbin" : "playbin3";
}

double highWatermark(Player player) {
    return player == Player::Playbin ? 0.99 : 0.6;
}

bool needsPlaybin(GstElement* element) {
    GstElementFactory* made = gst_element_get_factory(element);
    return made != nullptr && g_str_equal(GST_OBJECT_NAME(made), "oggdemux");
}

}  // namespace PlayerChoice
