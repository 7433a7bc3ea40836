#include "playback/IcyMetadataGuard.h"

#include <QByteArrayView>

namespace {

constexpr gsize kMetadataUnit = 16;

gint64 metadataInterval(GstPad* pad) {
    gint interval = 0;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "metadata-interval", &interval);
        gst_caps_unref(caps);
    }
    return interval;
}

// A field the demuxer would read past: a value key with nothing after its "=".
bool isBareValueKey(QByteArrayView field) {
    return field.compare("StreamTitle=", Qt::CaseInsensitive) == 0 ||
           field.compare("StreamUrl=", Qt::CaseInsensitive) == 0;
}

// Adds to `ends` where the "=" of each bare value key of `block` is, counted from `offset`.
void findBareValueKeys(QByteArrayView block, gsize offset, std::vector<gsize>& ends) {
    // The demuxer reads the block as a C string: up to its first zero byte.
    const qsizetype zero = block.indexOf('\0');
    const QByteArrayView text = zero < 0 ? block : block.first(zero);
    qsizetype start = 0;
    while (start <= text.size()) {
        const qsizetype separator = text.indexOf(QByteArrayView("';"), start);
        const qsizetype end = separator < 0 ? text.size() : separator;
        if (isBareValueKey(text.sliced(start, end - start))) {
            ends.push_back(offset + gsize(end - 1));
        }
        start = end + 2;
    }
}

}  // namespace

void IcyMetadataGuard::attach(GstPad* pad) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &IcyMetadataGuard::onBuffer,
                      new IcyMetadataGuard, &IcyMetadataGuard::destroy);
}

IcyMetadataGuard::~IcyMetadataGuard() {
    if (held_ != nullptr) {
        gst_buffer_unref(held_);
    }
}

GstPadProbeReturn IcyMetadataGuard::onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    return static_cast<IcyMetadataGuard*>(self)->guard(pad, info);
}

void IcyMetadataGuard::destroy(gpointer self) {
    delete static_cast<IcyMetadataGuard*>(self);
}

// Runs on the streaming thread. A held buffer is released by the pad when dropped, so the guard
// keeps a reference of its own; once the block is whole, everything held goes on as one buffer.
GstPadProbeReturn IcyMetadataGuard::guard(GstPad* pad, GstPadProbeInfo* info) {
    if (interval_ <= 0) {
        interval_ = metadataInterval(pad);
        if (interval_ <= 0) {
            return GST_PAD_PROBE_REMOVE;  // a stream without metadata
        }
        untilBlock_ = interval_;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstBuffer* whole = held_ == nullptr ? gst_buffer_ref(buffer)
                                        : gst_buffer_append(held_, gst_buffer_ref(buffer));
    held_ = nullptr;

    GstMapInfo map;
    if (!gst_buffer_map(whole, &map, GST_MAP_READ)) {
        gst_buffer_unref(whole);
        return GST_PAD_PROBE_OK;
    }
    const Scan found = scan(map.data, map.size);
    gst_buffer_unmap(whole, &map);
    if (!found.whole) {
        held_ = whole;
        return GST_PAD_PROBE_DROP;
    }
    if (!found.bareKeyEnds.empty()) {
        whole = gst_buffer_make_writable(whole);
        for (const gsize end : found.bareKeyEnds) {
            gst_buffer_memset(whole, end, ' ', 1);
        }
    }
    untilBlock_ = found.untilBlock;
    gst_buffer_unref(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = whole;
    return GST_PAD_PROBE_OK;
}

// Walks the blocks of a buffer that starts untilBlock_ audio bytes before a length byte.
IcyMetadataGuard::Scan IcyMetadataGuard::scan(const std::uint8_t* data, gsize size) const {
    Scan result;
    gsize position = 0;
    gint64 until = untilBlock_;
    while (gint64(size - position) > until) {
        position += gsize(until);
        const gsize blockSize = data[position] * kMetadataUnit;
        if (position + 1 + blockSize > size) {
            result.whole = false;
            return result;
        }
        const QByteArrayView block(data + position + 1, qsizetype(blockSize));
        findBareValueKeys(block, position + 1, result.bareKeyEnds);
        position += 1 + blockSize;
        until = interval_;
    }
    result.untilBlock = until - gint64(size - position);
    return result;
}
