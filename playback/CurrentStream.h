#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/StreamState.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// The one stream the sound library holds and the locks around it, shared by the library's calls
// and the handlers of what its pipeline reports (PipelineEvents).
//
// Lock order: stateMutex, then mutex. stateMutex keeps the pipeline alive and serialises its state
// changes; mutex guards the fields; `changed` wakes whoever waits for a field to change.
// Callbacks into the engine run with neither held.
struct CurrentStream {
    using StreamHandle = AudioLibrary::StreamHandle;

    std::mutex stateMutex;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::unique_ptr<StreamState> stream;

    // The stream named `h`, or null when it is not the current one. The caller holds `mutex`.
    StreamState* find(StreamHandle h) const {
        return stream && stream->handle == h && h != 0 ? stream.get() : nullptr;
    }
};
