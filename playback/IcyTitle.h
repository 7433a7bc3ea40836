#pragma once

#include <QString>

#include <gst/gst.h>

// The title of a stream's ICY metadata as the engine shows it. The ICY demuxer reads the
// "StreamTitle" of each metadata block and hands it on as a title tag in UTF-8; how it decodes the
// station's bytes is set here, once for the process.
namespace IcyTitle {

// Stations send ICY titles as bare bytes without naming their encoding. The ICY demuxer keeps a
// title that is valid UTF-8 and otherwise tries the encoding named by GST_ICY_TAG_ENCODING before
// its Latin-1 fallback. Many Russian stations send Windows-1251, which Latin-1 would turn into
// garbage ("Музыка" into "Ìóçûêà"); the data files follow the same rule. A value the user set is
// kept. Called through AudioLibrary::prepareEnvironment(), before any other thread runs.
void readLegacyTitlesAsWindows1251();

// The title tag of `tags`; `found` false (and an empty text) when they carry none.
QString fromTags(const GstTagList* tags, bool* found);

}  // namespace IcyTitle
