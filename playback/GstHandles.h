#pragma once

// Internal to playback/ (included by .cpp files only): owning handles for GStreamer and GLib
// objects, so that no code path has to remember an unref.

#include <gst/gst.h>

#include <memory>

namespace gsthandles {

struct ObjectUnref {
    void operator()(gpointer object) const {
        if (object != nullptr) {
            gst_object_unref(object);
        }
    }
};

template <typename T>
using GstPtr = std::unique_ptr<T, ObjectUnref>;

struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct SourceDestroy {
    void operator()(GSource* source) const {
        g_source_destroy(source);
        g_source_unref(source);
    }
};
using SourcePtr = std::unique_ptr<GSource, SourceDestroy>;

// Takes over a floating reference, so the handle owns the element until it is handed to a bin.
template <typename T>
GstPtr<T> adopt(T* object) {
    if (object != nullptr) {
        gst_object_ref_sink(object);
    }
    return GstPtr<T>(object);
}

}  // namespace gsthandles
