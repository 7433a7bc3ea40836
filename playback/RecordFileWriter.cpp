/*
 * Maps a recording format to its writer class and file extension; both methods treat anything but
 * Mp3 as WAV, so a new format needs a branch in each.
 */
#include "playback/RecordFileWriter.h"

#include "playback/Mp3FileWriter.h"
#include "playback/WavFileWriter.h"

std::unique_ptr<RecordFileWriter> RecordFileWriter::open(RecordFormat format, const QString& path,
                                                         int sampleRate, int channels,
                                                         const QString& title) {
    if (format == RecordFormat::Mp3) {
        return std::make_unique<Mp3FileWriter>(path, sampleRate, channels, title);
    }
    // The title is not used here: the WAV writer takes none.
    return std::make_unique<WavFileWriter>(path, sampleRate, channels);
}

QString RecordFileWriter::extension(RecordFormat format) {
    return format == RecordFormat::Mp3 ? QStringLiteral("mp3") : QStringLiteral("wav");
}
