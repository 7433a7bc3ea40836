#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;

// Runs a real GStreamer pipeline, given in gst-launch syntax with an appsink named "sink" that
// receives interleaved F32LE audio, until the end of the stream, and returns what it captured.
struct PcmCapture {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
    QString title;  // last title tag seen on the bus

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// `prepare` may adjust the elements (properties, probes) before the pipeline starts.
// Fails the current test (and returns what arrived) when the pipeline reports an error.
PcmCapture runPcmPipeline(const std::string& description,
                          const std::function<void(GstElement* pipeline)>& prepare = {});
