// The settings store's line parser on any file, and its round trip: whatever the file holds,
// its lines survive a rewrite, and a value written reads back unchanged.
#include "platform/RegStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& storePath() {
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = folder->filePath("Fuzz.reg");
    return path;
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::RegStore store(storePath());
    {
        QFile file(store.filePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::abort();
        }
    }
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("vvol")}) {
        try {
            store.readText(name);
        } catch (const platform::RegError&) {
        }
        try {
            store.readDword(name);
        } catch (const platform::RegError&) {
        }
    }
    if (bytes.toLower().contains("fuzz-new")) {
        return 0;  // the names below must be new to the file
    }
    // A value whose name is not in the file is appended: every old line stays as it was.
    QByteArray before = fileText(store.filePath());
    if (before == "\n") {
        before.clear();  // a file of one line break is an empty store
    } else if (!before.isEmpty() && !before.endsWith('\n')) {
        before += '\n';
    }
    const QString text = QString::fromUtf8(bytes);
    store.writeValues({{QStringLiteral("fuzz-new-text"), text},
                       {QStringLiteral("fuzz-new-dword"), std::uint32_t(size)}});
    const QByteArray after = fileText(store.filePath());
    if (!after.startsWith(before) || store.readText(QStringLiteral("fuzz-new-text")) != text ||
        store.readDword(QStringLiteral("fuzz-new-dword")) != std::uint32_t(size)) {
        std::abort();
    }
    return 0;
}
