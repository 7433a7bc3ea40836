// The read pacer on a real source (fdsrc reading a pipe, which waits for its data as a network
// source waits for the station): a piece that had to be waited for is held for the pause before
// it goes on, except a source's first piece, which ends the wait for a new connection.
#include "playback/ReadPacer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// fdsrc ! appsink on a pipe, its source paced.
class PacedPipe {
public:
    explicit PacedPipe(ReadPacer& pacer) {
        EXPECT_EQ(::pipe(fds_), 0);
        gst_init(nullptr, nullptr);
        pipeline_ = gst_parse_launch("fdsrc name=src ! appsink name=sink sync=false", nullptr);
        GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_), "src");
        g_object_set(source, "fd", fds_[0], nullptr);
        pacer.attach(source);
        gst_object_unref(source);
        sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~PacedPipe() {
        ::close(fds_[1]);
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(sink_);
        gst_object_unref(pipeline_);
        ::close(fds_[0]);
    }

    // Writes a small piece after the source has waited for it a while, and returns how long it
    // took to come out of the pipeline (or a minute when it never did).
    Clock::duration sendAfterAWait() {
        std::this_thread::sleep_for(50ms);  // the source's read waits meanwhile
        const char piece[1000] = {};
        const auto sent = Clock::now();
        EXPECT_EQ(::write(fds_[1], piece, sizeof piece), ssize_t(sizeof piece));
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 20 * GST_SECOND);
        if (sample == nullptr) {
            return 1min;
        }
        gst_sample_unref(sample);
        return Clock::now() - sent;
    }

private:
    int fds_[2] = {-1, -1};
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
};

TEST(ReadPacerTest, FirstPieceOfASourceGoesOnAtOnceAndLaterWaitedForPiecesArePaced) {
    ReadPacer pacer;
    pacer.setActive(true);
    PacedPipe pipe(pacer);
    EXPECT_LT(pipe.sendAfterAWait(), ReadPacer::kPause) << "the first piece is not held";
    EXPECT_GE(pipe.sendAfterAWait(), ReadPacer::kPause) << "a later waited-for piece is held";
    pacer.setActive(false);
    EXPECT_LT(pipe.sendAfterAWait(), ReadPacer::kPause) << "switched off, nothing is held";
}

}  // namespace
