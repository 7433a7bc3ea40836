#pragma once

#include <QString>

#include <string_view>

// Text that comes from outside the program (station names, genres and descriptions of the
// catalogue, own stations typed or read back from their file, stream titles, announcements, the
// update description's notes) is shown
// next to the program's own words and beside other such texts. Two things keep a hostile text
// from rearranging what the user sees:
//
// - tamed(): the explicit bidirectional controls are dropped where the text enters: the embeddings
//   and overrides LRE, RLE, PDF, LRO, RLO (U+202A..U+202E) and the isolates LRI, RLI, FSI, PDI
//   (U+2066..U+2069). An override reverses the characters it covers ("c" RLO "evil.exe" shows as
//   "cexe.live"); an unbalanced PDF or PDI could end the isolation that the display puts around
//   the text. No real name needs them: the ordering of right-to-left scripts comes from the
//   characters themselves. The marks LRM, RLM and ALM stay: they only settle the direction of
//   neutral characters inside the text itself and cannot move a run of letters.
// - isolated(): where an outside text is joined to other text in one line, a text that holds
//   right-to-left letters is wrapped in FSI ... PDI. First-strong isolation gives a Hebrew or
//   Arabic name its own direction, while to its neighbours the whole name is one neutral
//   character, so numbers and words around it stay in their places. A text without right-to-left
//   letters cannot reorder its neighbours in the program's left-to-right lines and is kept as it
//   is (searches, sorting, files and clipboard see exactly the characters that came in).
//
// Pure functions of Qt Core; any thread.
namespace OutsideText {

// `text` without the bidirectional embedding, override and isolate controls.
QString tamed(const QString& text);
// The UTF-8 `text`, tamed.
QString fromUtf8(std::string_view text);
// `text` tamed and, when it holds right-to-left letters, wrapped in FSI ... PDI.
QString isolated(const QString& text);
// `text` as one line of a list file: tamed, runs of white space (line breaks too) as one blank,
// none around it, and no other control characters.
QString oneLine(const QString& text);

}  // namespace OutsideText
