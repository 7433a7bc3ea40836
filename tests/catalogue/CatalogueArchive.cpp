/*
 * Writes the text through a real zip file in a temporary directory, which QTemporaryDir removes
 * after the bytes have been read back.
 */
#include "CatalogueArchive.h"

#include "tools/publisher/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

QByteArray catalogueArchiveOf(const std::string& json) {
    QTemporaryDir dir;
    const QString path = dir.filePath("catalogue.zip");
    ZipWriter::write(path, {{"list.json", QByteArray::fromStdString(json)}}, kArchivePassword);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
