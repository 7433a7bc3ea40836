#pragma once

#include <QString>

class TMyLang;

// The title line's text for the engine's "opening failed" notice: "not playing - " and the error
// number, then, when the notice says why, that reason in the language of `lang` (the number
// stays, the words follow). Shown again with the new language when the language is switched.
QString failureLine(int number, const QString& noticeText, const TMyLang* lang);
