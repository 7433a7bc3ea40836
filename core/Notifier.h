#pragma once

#include <QString>

#include <functional>

// How core code reaches the user without knowing any window. Both calls may be made from any
// thread: they hop to the UI thread (blocking) before showing anything.
//  - Shows: the program's own message box (TMessager.Shows); returns once the text is shown.
//  - plainMessage: a plain system message box for technical and start-up failures; it waits
//    until the user has closed it. Every plain text is also written to standard error.
//  - confirmed: a yes/no question in the program's message box (TMessager.ShowM), asked on the
//    UI thread only; true for Ok. Without a box installed the answer is no.
// Until a window installs itself (and in tests), and once the user interface has ended, texts go
// to standard error only; tests may install a handler to capture them.
class Notifier {
public:
    using Handler = std::function<void(const QString&)>;
    using Question = std::function<bool(const QString&)>;

    static void Shows(const QString& text);
    static void plainMessage(const QString& text);
    static bool confirmed(const QString& question);

    static void setMessageBox(Handler handler);  // empty handler: back to standard error
    static void setPlainBox(Handler handler);
    static void setQuestionBox(Question question);  // empty: every question is answered no
};
