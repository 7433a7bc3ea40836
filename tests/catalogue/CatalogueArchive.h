#pragma once

#include <QByteArray>

#include <string>

// The bytes of a catalogue archive as the catalogue server hands it out: `json` as its one
// entry, encrypted with the default archive password (kArchivePassword).
inline constexpr const char* kArchivePassword = "46028170634062";
QByteArray catalogueArchiveOf(const std::string& json);
