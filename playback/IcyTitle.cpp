/*
 * Sets the encoding tried for ICY titles that are not UTF-8, and reads the title out of a tag
 * list.
 */
#include "playback/IcyTitle.h"

#include "core/OutsideText.h"
#include "playback/GstHandles.h"

#include <mutex>

namespace IcyTitle {

void readLegacyTitlesAsWindows1251() {
    static std::once_flag once;
    std::call_once(once, [] { g_setenv("GST_ICY_TAG_ENCODING", "windows-1251", FALSE); });
}

QString fromTags(const GstTagList* tags, bool* found) {
    gchar* title = nullptr;
    *found = gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
    // GStreamer hands out a copy of the string, which `owned` frees on return.
    gsthandles::GCharPtr owned(title);
    return *found ? OutsideText::fromUtf8(title) : QString();
}

}  // namespace IcyTitle
