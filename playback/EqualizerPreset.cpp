/*
 * Maps an entry of the preset list to a file and feeds the slider positions in such a file to a
 * callback, one per line, without storing them. The two functions share no state.
 */
#include "playback/EqualizerPreset.h"

#include "playback/EqualizerElement.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <stdexcept>

QString EqualizerPreset::filePath(const QString& presetFolder, int index, const QString& listText) {
    const QString base = index == 0 ? QStringLiteral("default") : listText;
    return QDir(presetFolder).filePath(base + QStringLiteral(".txt"));
}

void EqualizerPreset::load(const QString& path, const BandSetter& setBand) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error(
            QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()).toStdString());
    }
    QTextStream in(&file);
    for (int band = 0; band < EqualizerBands::kCount; ++band) {
        // Tested before the read, so `band` equals the number of lines already read: a file of
        // seven lines throws at band 7 with "has 7 lines instead of 10".
        if (in.atEnd()) {
            throw std::runtime_error(QStringLiteral("\"%1\" has %2 lines instead of %3")
                                         .arg(path)
                                         .arg(band)
                                         .arg(EqualizerBands::kCount)
                                         .toStdString());
        }
        const QString line = in.readLine();
        bool isNumber = false;
        // Trimming lets padded numbers through, while a blank line inside the file still fails;
        // the message quotes the line untrimmed.
        const int position = line.trimmed().toInt(&isNumber);
        if (!isNumber) {
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid integer value").arg(line).toStdString());
        }
        setBand(band, position);
    }
}
