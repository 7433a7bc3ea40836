#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The pure parts of a cover lookup: the search term taken from a track title, the address of the
// store's search request, and the choice of a cover address in the store's JSON answer. They work
// on text and bytes only, so that they can be tested and fuzzed on their own.
namespace CoverSearch {

inline constexpr const char* kSearchPath = "/WebObjects/MZStoreServices.woa/wa/wsSearch";

// The beginning of `title` up to and including its second blank; empty with fewer than two.
QString searchTerm(const QString& title);

// The search request on `host` ("https://itunes.apple.com"). The term is encoded as one query
// value, so that "&", "#" or "=" in a title stay part of the term.
QString requestUrl(const QString& host, const QString& term);

// Picks a whole number from 0 to bound - 1 (bound >= 1).
using Pick = std::function<int(int bound)>;

// The "artworkUrl100" of one entry of the answer's "results": with N results the entry
// pick(N - 1) (pick(1) when N is 1), so the last of several results is never chosen. Nothing when
// the answer is a JSON object without results. Throws std::runtime_error for an answer that is
// not a JSON object, a "results" that is not an array, or a chosen entry without a text
// "artworkUrl100".
std::optional<QString> pickArtwork(const QByteArray& answer, const Pick& pick);

}  // namespace CoverSearch
