#pragma once

#include <QString>

#include <functional>

// Equalizer presets: small text files in the presets folder whose lines 1 to 10 hold the slider
// positions (whole numbers, 0 = +15 dB .. 30 = -15 dB) of bands 0 to 9; further lines are ignored.
class EqualizerPreset {
public:
    using BandSetter = std::function<void(int band, int position)>;

    // File of the preset at `index` in the preset list: the first entry is always "default.txt"
    // (its list text depends on the language), the others are named after their list text.
    static QString filePath(const QString& presetFolder, int index, const QString& listText);

    // Reads `path` and hands each band's position to `setBand` as soon as its line is read.
    // Throws std::runtime_error with a readable text when the file cannot be read, a line is not
    // an integer, or there are fewer than ten lines; bands set before the failure keep their value.
    static void load(const QString& path, const BandSetter& setBand);
};
