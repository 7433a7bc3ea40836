#pragma once

#include <QString>

#include <cstddef>
#include <memory>

enum class RecordFormat { Mp3, Wav };

// One recording file being written. Owned and used by the recorder thread only. Every method
// throws std::runtime_error when the file system fails (disk full, folder gone); the file is then
// left as complete as it could be made.
class RecordFileWriter {
public:
    virtual ~RecordFileWriter() = default;

    // Creates the writer for `format` and opens `path` for a stream of `sampleRate` Hz with
    // `channels` interleaved channels; `title` goes into the file's title tag where it has one.
    static std::unique_ptr<RecordFileWriter> open(RecordFormat format, const QString& path,
                                                  int sampleRate, int channels,
                                                  const QString& title);
    static QString extension(RecordFormat format);

    virtual void write(const float* interleaved, std::size_t frames) = 0;
    // Finishes the file (final headers, tags). Called once; the destructor does not write.
    virtual void close() = 0;
    virtual QString path() const = 0;
};
