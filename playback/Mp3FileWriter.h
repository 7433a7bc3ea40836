#pragma once

#include "playback/RecordFileWriter.h"

#include <QFile>

#include <memory>
#include <vector>

struct lame_global_struct;

// MP3 file encoded with libmp3lame: VBR quality 2 with LAME's "standard" preset, an ID3v2 title
// tag in UTF-16, and at close the LAME/Xing frame written over the placeholder frame that follows
// the tag, so players know the exact length and can seek. Streams with more than two channels keep
// their front left and right channels.
class Mp3FileWriter : public RecordFileWriter {
public:
    Mp3FileWriter(const QString& path, int sampleRate, int channels, const QString& title);

    void write(const float* interleaved, std::size_t frames) override;
    void close() override;
    QString path() const override { return file_.fileName(); }

private:
    void configureEncoder(int sampleRate, const QString& title);
    void writeTitleTag();
    void writeEncoded(int bytes);
    void writeLameTagFrame();
    void writeAll(const unsigned char* data, qint64 size);
    [[noreturn]] void fail(const QString& what);

    struct LameCloser {
        void operator()(lame_global_struct* lame) const;
    };

    QFile file_;
    std::unique_ptr<lame_global_struct, LameCloser> lame_;
    int channels_;
    qint64 firstFrameOffset_ = 0;
    std::vector<float> left_, right_;
    std::vector<unsigned char> encoded_;
};
