#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <vector>

// Mends the ICY metadata blocks of a stream before the ICY demuxer reads them.
//
// The demuxer splits a block into "';"-separated fields and reads the value of a field that
// starts with "StreamTitle=" or "StreamUrl=" from one byte after the key's "=": a field that is
// the bare key (a block of "StreamTitle=';", which any station can send) makes it read past the
// end of the field's memory. The guard follows the stream's framing (the metadata interval of the
// caps, then a length byte and 16 bytes per unit) on the demuxer's sink pad and turns the "=" of
// such a field into a space, so the demuxer passes it over like any unknown field; nothing else
// changes. A block split across buffers is held back until it is whole.
class IcyMetadataGuard {
public:
    // Watches the buffers that reach `pad`, the demuxer's sink pad.
    static void attach(GstPad* pad);

private:
    IcyMetadataGuard() = default;
    ~IcyMetadataGuard();

    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static void destroy(gpointer self);
    GstPadProbeReturn guard(GstPad* pad, GstPadProbeInfo* info);

    struct Scan {
        bool whole = true;               // every block the buffer starts ends in it too
        std::vector<gsize> bareKeyEnds;  // where the "=" of a bare key is
        gint64 untilBlock = 0;           // audio bytes after the buffer before the next block
    };
    Scan scan(const std::uint8_t* data, gsize size) const;

    gint64 interval_ = 0;
    gint64 untilBlock_ = 0;  // audio bytes before the next length byte, from the buffer's start
    GstBuffer* held_ = nullptr;
};
