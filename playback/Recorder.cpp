/*
 * Moves sound, titles and commands through one queue to a single thread that writes the files.
 * Callers push items under mutex_; run() pops them in order and dispatches by type to a handle()
 * overload. The session holds the settings, the next file's name and the open writer; a file opens
 * once both a name and a format are known, whichever came first. Two counters, pushed and handled,
 * let flush() tell when its items are done.
 */
#include "playback/Recorder.h"

#include "playback/RecordFileName.h"

#include <QFileInfo>

#include <exception>

// thread_ is declared last, so run() finds the other members constructed.
Recorder::Recorder(Callbacks callbacks)
    : callbacks_(std::move(callbacks)), thread_([this] { run(); }) {}

Recorder::~Recorder() {
    // Goes in behind what is already queued, so join() waits until that is handled and the file
    // closed.
    push(Quit{});
    thread_.join();
}

void Recorder::start(const QString& folder, const QString& name, RecordFormat format,
                     bool cutAtTitles) {
    std::lock_guard lock(mutex_);
    // Set under the lock that queues Start: a buffer that sees the flag still needs the mutex and
    // so lands behind Start.
    recording_ = true;
    queue_.push_back(Start{folder, name, format, cutAtTitles, ++generation_});
    ++pushedCount_;
    itemQueued_.notify_one();
}

void Recorder::stop() {
    std::lock_guard lock(mutex_);
    recording_ = false;
    ++generation_;
    queue_.push_back(Stop{});
    ++pushedCount_;
    itemQueued_.notify_one();
}

void Recorder::flush() {
    std::unique_lock lock(mutex_);
    // Later pushes do not extend the wait. An empty queue would not do as a test, since the last
    // item may still be being written.
    const std::uint64_t target = pushedCount_;
    itemHandled_.wait(lock, [&] { return handledCount_ >= target; });
}

// Runs on the streaming thread.
void Recorder::onFormat(int sampleRate, int channels) {
    streamChannels_ = channels;
    push(Format{sampleRate, channels});
}

// Runs on the streaming thread: copy and return; see the class comment for the queue policy.
void Recorder::onPcm(const float* samples, std::size_t frames, std::int64_t) {
    queuePcm(samples, frames, false);
}

void Recorder::writePcm(const float* samples, std::size_t frames) {
    queuePcm(samples, frames, true);
}

void Recorder::queuePcm(const float* samples, std::size_t frames, bool patient) {
    if (!recording_ || streamChannels_ <= 0 || frames == 0) {
        return;
    }
    const std::size_t count = frames * static_cast<std::size_t>(streamChannels_);
    // Copied before locking, so that the mutex is not held for the copy.
    Pcm pcm{std::vector<float>(samples, samples + count), frames};
    std::unique_lock lock(mutex_);
    const auto hasRoom = [&] { return queuedSamples_ + count <= kMaxQueuedSamples; };
    bool room = itemHandled_.wait_for(lock, kFullQueueWait, hasRoom);
    // The writer drains the queue whatever it meets (an error only ends the file), so waiting on
    // is bounded by the disk.
    while (patient && !room && recording_) {
        // Waits in slices because stop() does not signal itemHandled_: recording_ is looked at
        // again after about 20 ms.
        room = itemHandled_.wait_for(lock, kFullQueueWait, hasRoom);
    }
    if (!room) {
        droppedFrames_ += frames;
        return;
    }
    queuedSamples_ += count;
    queue_.push_back(std::move(pcm));
    ++pushedCount_;
    itemQueued_.notify_one();
}

// Runs on the streaming thread.
void Recorder::onTitleTag(const QString& title) {
    if (recording_) {
        push(Title{title});
    }
}

// Runs on the streaming thread.
void Recorder::onStreamEnd() {
    push(StreamEnd{});
}

void Recorder::push(Item item) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
    ++pushedCount_;
    itemQueued_.notify_one();
}

void Recorder::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            itemQueued_.wait(lock, [&] { return !queue_.empty(); });
            item = std::move(queue_.front());
            queue_.pop_front();
            if (const auto* pcm = std::get_if<Pcm>(&item)) {
                queuedSamples_ -= pcm->samples.size();
            }
        }
        // Runs without the lock, so a slow disk does not block pushes.
        std::visit([this](auto& it) { handle(it); }, item);
        {
            std::lock_guard lock(mutex_);
            ++handledCount_;
        }
        itemHandled_.notify_all();
        if (std::holds_alternative<Quit>(item)) {
            closeFile();
            return;
        }
    }
}

void Recorder::handle(Format& format) {
    const bool changed =
        format.sampleRate != format_.sampleRate || format.channels != format_.channels;
    format_ = format;
    if (changed && session_ && session_->writer) {
        // A file has one layout: the rest of the sound goes into a new file of the same name.
        session_->nextName = QFileInfo(session_->writer->path()).completeBaseName();
        closeFile();
        openPendingFile();
    }
}

void Recorder::handle(Pcm& pcm) {
    if (!session_) {
        return;
    }
    openPendingFile();
    // Tested again because a failed open resets session_, and without a format no writer exists
    // yet.
    if (!session_ || !session_->writer) {
        return;
    }
    try {
        session_->writer->write(pcm.samples.data(), pcm.frames);
    } catch (const std::exception& e) {
        endWithError(QString::fromStdString(e.what()));
    }
}

void Recorder::handle(Title& title) {
    if (!session_ || !session_->settings.cutAtTitles) {
        return;
    }
    closeFile();
    // Closing may have failed and ended the session.
    if (!session_) {
        return;
    }
    session_->nextName = callbacks_.trackName ? callbacks_.trackName(title.text)
                                              : RecordFileName::cleanFileName(title.text);
    openPendingFile();
}

void Recorder::handle(Start& start) {
    closeFile();
    session_ = std::make_unique<Session>(Session{start, start.name, nullptr});
    openPendingFile();
}

void Recorder::handle(Stop&) {
    closeFile();
    session_.reset();
}

void Recorder::handle(StreamEnd&) {
    closeFile();
    session_.reset();
    // The next stream's Format must arrive before a file can open again.
    format_ = {};
}

void Recorder::openPendingFile() {
    // A null name means no file is due. Opening uses the name up, so another file opens only after
    // a title, a changed format or a Start has set a new one.
    if (!session_ || session_->writer || session_->nextName.isNull() || format_.channels <= 0) {
        return;
    }
    const Start& s = session_->settings;
    const QString name = std::exchange(session_->nextName, QString());
    const QString path =
        RecordFileName::freePath(s.folder, name, RecordFileWriter::extension(s.format));
    try {
        session_->writer =
            RecordFileWriter::open(s.format, path, format_.sampleRate, format_.channels, name);
    } catch (const std::exception& e) {
        endWithError(QString::fromStdString(e.what()));
        return;
    }
    if (callbacks_.fileStarted) {
        callbacks_.fileStarted(path);
    }
}

void Recorder::closeFile() {
    if (!session_ || !session_->writer) {
        return;
    }
    // Taken out of the session first, so the writer is closed once and is gone even when close()
    // fails.
    std::unique_ptr<RecordFileWriter> writer = std::move(session_->writer);
    try {
        writer->close();
    } catch (const std::exception& e) {
        endWithError(QString::fromStdString(e.what()));
    }
}

void Recorder::endWithError(const QString& message) {
    const std::uint64_t generation = session_->settings.generation;
    session_.reset();
    {
        std::lock_guard lock(mutex_);
        // If session 1 fails after start() has made generation 2, recording_ already speaks for
        // session 2 and stays true.
        if (generation_ == generation) {
            recording_ = false;
        }
    }
    // Called after the mutex is released, so the callback can call start() or stop(), which lock
    // it.
    if (callbacks_.failed) {
        callbacks_.failed(message);
    }
}
