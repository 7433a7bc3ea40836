// What the live buffer costs for its longest default: 30 minutes of a 320 kbps station written
// into the real ring file as the receiver writes it (pieces of a few kilobytes, a title change
// every few minutes), then read back as the feeder reads it. Prints FIGURE lines: the file's
// size on disk, the memory it takes beside the file, and the time per minute of audio.
//   live_buffer_cost [FOLDER]   (the file goes to FOLDER, by default a temporary folder)
#include "playback/LiveBuffer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMinutes = 30;
constexpr std::uint64_t kBytesPerSecond = 320000 / 8;
constexpr std::size_t kPiece = 4096;
constexpr std::uint64_t kTitleEveryBytes = kBytesPerSecond * 180;
constexpr double kDiskGoalMb = 72.5;
constexpr double kMemoryGoalMb = 4.0;

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double diskMb(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return double(info.st_blocks) * 512 / 1e6;
}

void figure(const char* name, double value, const char* unit, double goal) {
    std::printf("FIGURE\t%s\t%.2f\t%s\t<= %.1f\t%s\n", name, value, unit, goal,
                value <= goal ? "ok" : "short");
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString path = QDir(folder).filePath("livebuffer");
    std::vector<char> piece(kPiece);
    for (std::size_t i = 0; i < kPiece; ++i) {
        piece[i] = char(i * 7 + 3);  // not all zeros, so the file system keeps every block
    }
    const long residentBefore = peakResidentKb();
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t total = kBytesPerSecond * 60 * kMinutes;
    double readMb = 0;
    {
        LiveBuffer buffer(path, LiveBuffer::capacityFor(kMinutes), std::chrono::minutes(kMinutes));
        if (!buffer.isOpen()) {
            std::fprintf(stderr, "live_buffer_cost: cannot make %s\n", qPrintable(path));
            return 1;
        }
        int title = 0;
        for (std::uint64_t written = 0; written < total; written += kPiece) {
            if (written % kTitleEveryBytes < kPiece) {
                buffer.setMetadata("StreamTitle='Artist - Song " + QByteArray::number(++title) +
                                   "';");
            }
            buffer.append(piece.data(), kPiece);
        }
        for (std::uint64_t at = buffer.oldest(); at < buffer.end();) {
            const std::size_t got = buffer.read(at, piece.data(), kPiece);
            if (got == 0) {
                break;
            }
            at += got;
            readMb += double(got) / 1e6;
        }
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        figure("live_buffer_disk_30min_320k", diskMb(path), "MB on disk", kDiskGoalMb);
        figure("live_buffer_memory_30min", double(peakResidentKb() - residentBefore) / 1024,
               "MB beside the file", kMemoryGoalMb);
        std::printf("FIGURE\tlive_buffer_write_read_minute\t%.2f\tms per minute of audio\t-\t-\n",
                    elapsedMs / kMinutes);
    }
    std::fprintf(stderr, "live_buffer_cost: read back %.1f MB; file removed: %s\n", readMb,
                 QFile::exists(path) ? "no" : "yes");
    return QFile::exists(path) ? 1 : 0;
}
