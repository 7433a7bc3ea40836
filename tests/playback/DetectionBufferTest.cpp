#include "playback/DetectionBuffer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// A 440 Hz tone as a 128 kbps MP3 file, made by GStreamer's own encoder.
std::string toneMp3(const QTemporaryDir& dir) {
    const std::string path = dir.filePath("tone.mp3").toStdString();
    const std::string description =
        "audiotestsrc num-buffers=200 freq=440 ! audio/x-raw,rate=44100,channels=2 ! "
        "lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location=" +
        path;
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_message_unref(gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return path;
}

// The MP3 file from `offset` on, as a listener joining a station mid-frame gets it.
std::string joinedAt(const std::string& mp3, int offset, const QTemporaryDir& dir) {
    QFile whole(QString::fromStdString(mp3));
    EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString path = dir.filePath("joined.mp3");
    QFile joined(path);
    EXPECT_TRUE(joined.open(QIODevice::WriteOnly | QIODevice::Truncate));
    joined.write(whole.readAll().mid(offset));
    return path.toStdString();
}

// The media type the ICY demuxer finds for `stream` read in chunks of `chunk` bytes, as a radio
// server's data arrives, with the detection buffer in front.
std::string detectedType(const std::string& stream, int chunk) {
    const std::string description =
        "filesrc location=" + stream + " blocksize=" + std::to_string(chunk) +
        " ! application/x-icy,metadata-interval=(int)10000000 ! icydemux name=demux ! "
        "fakesink name=sink";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    GstElement* demux = gst_bin_get_by_name(GST_BIN(pipeline), "demux");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad* demuxSink = gst_element_get_static_pad(demux, "sink");
    DetectionBuffer::attach(demuxSink, 16 * 1024);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_message_unref(gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    std::string type = "none";
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    if (GstCaps* caps = gst_pad_get_current_caps(sinkPad)) {
        type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        gst_caps_unref(caps);
    }
    gst_object_unref(sinkPad);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    for (GstElement* e : {demux, sink}) {
        gst_object_unref(e);
    }
    gst_object_unref(demuxSink);
    gst_object_unref(pipeline);
    return type;
}

}  // namespace

// Without the detection buffer, many of these cases (chunks of a few hundred bytes that start
// mid-frame) are taken for an H.264 video stream and the opening fails.
TEST(DetectionBufferTest, AnMp3StreamArrivingInSmallChunksIsFoundToBeMp3) {
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const std::string mp3 = toneMp3(dir);
    for (int offset : {3000, 3100, 3333, 4000, 5000, 7777, 10001}) {
        for (int chunk : {200, 300, 600, 1000}) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(detectedType(joinedAt(mp3, offset, dir), chunk), "audio/mpeg");
        }
    }
}
