/*
 * Finds the audio outputs through GStreamer's device monitor, remembers one of them and builds the
 * sink for the next stream from it. createOutputSink() turns the remembered choice into an
 * element, opens() tries it out, and createSink() falls back to a fakesink when the trial fails.
 * chosen_ and index_ change together under mutex_, while the slow work, enumerating and trying
 * devices, runs outside the lock.
 */
#include "playback/OutputDevices.h"

using namespace gsthandles;

namespace {

// autoaudiosink stands in a silent fakesink when no real output opens.
bool isSilentStandIn(GstElement* sink) {
    if (!GST_IS_BIN(sink)) {
        return false;
    }
    bool silent = false;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
        GstElementFactory* factory =
            gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        silent =
            silent || (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "fakesink"));
        // Drops the reference to this child but keeps the value's type, so the iterator can fill
        // it again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    return silent;
}

// Opening an element in READY connects it to the sound server; that is the cheapest test that
// an output can be opened at all.
bool opens(GstElement* sink) {
    if (sink == nullptr) {
        return false;
    }
    // The child check has to come second: autoaudiosink picks its real output only on the change
    // to READY.
    const bool ok = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS &&
                    !isSilentStandIn(sink);
    // Runs after a failed trial too: an element must be back in NULL before its last reference
    // goes.
    gst_element_set_state(sink, GST_STATE_NULL);
    return ok;
}

}  // namespace

std::vector<GstPtr<GstDevice>> OutputDevices::list() const {
    std::vector<GstPtr<GstDevice>> devices;
    GstPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Audio/Sink", nullptr);
    if (!gst_device_monitor_start(monitor.get())) {
        return devices;
    }
    GList* found = gst_device_monitor_get_devices(monitor.get());
    for (GList* item = found; item != nullptr; item = item->next) {
        devices.emplace_back(GST_DEVICE(item->data));  // the list's reference moves here
    }
    // Frees the list nodes only; the devices now belong to the vector.
    g_list_free(found);
    gst_device_monitor_stop(monitor.get());
    return devices;
}

QStringList OutputDevices::names() const {
    QStringList names;
    // A name's position is the index select() takes, so no device may be skipped or sorted here.
    for (const auto& device : list()) {
        GCharPtr name(gst_device_get_display_name(device.get()));
        names << QString::fromUtf8(name.get());
    }
    return names;
}

bool OutputDevices::select(int index) {
    // Enumerated before locking, so a slow monitor does not hold up createOutputSink() or
    // selected().
    auto devices = list();
    std::lock_guard lock(mutex_);
    if (index >= 0 && index < int(devices.size())) {
        chosen_ = std::move(devices[std::size_t(index)]);
        index_ = index;
        return true;
    }
    chosen_.reset();
    index_ = -1;
    // Both cases fall back to the default output, but only a negative index asked for it: with
    // three devices, -1 gives true and 3 gives false.
    return index < 0;
}

int OutputDevices::selected() const {
    std::lock_guard lock(mutex_);
    return index_;
}

GstPtr<GstElement> OutputDevices::createOutputSink() const {
    std::lock_guard lock(mutex_);
    if (chosen_) {
        return adopt(gst_device_create_element(chosen_.get(), nullptr));
    }
    return adopt(gst_element_factory_make("autoaudiosink", nullptr));
}

bool OutputDevices::canOpenOutput() const {
    return opens(createOutputSink().get());
}

GstPtr<GstElement> OutputDevices::createSink() const {
    GstPtr<GstElement> sink = createOutputSink();
    if (opens(sink.get())) {
        return sink;
    }
    GstPtr<GstElement> silent = adopt(gst_element_factory_make("fakesink", nullptr));
    // By default a fakesink takes buffers as fast as they come; with sync it waits for each
    // buffer's time on the clock.
    g_object_set(silent.get(), "sync", TRUE, nullptr);
    return silent;
}
