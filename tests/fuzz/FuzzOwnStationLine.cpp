// The own-stations line on any text: a station read from a line and written back stays one line,
// and reads back the same from then on.
#include "catalogue/OwnStationLine.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool sameStation(const TMychannel& a, const TMychannel& b) {
    return a.id == b.id && a.name == b.name && a.genre == b.genre && a.image == b.image &&
           a.stream == b.stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = OwnStationLine::fromLine(line);
    const QString written = OwnStationLine::ownStationLine(*read);
    if (written.contains(QLatin1Char('\n')) || written.contains(QLatin1Char('\r'))) {
        std::abort();
    }
    const auto again = OwnStationLine::fromLine(written);
    const auto third = OwnStationLine::fromLine(OwnStationLine::ownStationLine(*again));
    if (!sameStation(*again, *third)) {
        std::abort();
    }
    return 0;
}
