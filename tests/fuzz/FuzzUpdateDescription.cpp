// The update description on any document: it reads or fails with UpdateError.
#include "online/UpdateDescription.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const UpdateDescription description = UpdateDescription::parse(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        description.notes(QStringLiteral("ru"));
        description.isOtherVersion();
    } catch (const UpdateError&) {
    }
    installerSizeText(qint64(size) * 1024);
    return 0;
}
