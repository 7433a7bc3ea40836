/*
 * Passes texts and questions from core code to handlers installed at run time, with standard error
 * as the fallback for texts. The two text paths copy their handler under a lock and run the copy
 * through runOnUiThread, while the question path calls its handler directly, without lock or hop.
 */
#include "core/Notifier.h"

#include "platform/UiThread.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QMutex handlersLock;
Notifier::Handler messageBox;
Notifier::Handler plainBox;
Notifier::Question questionBox;  // UI thread only

void toStandardError(const QString& text) {
    std::fprintf(stderr, "Tunavox: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Returns a copy so that the lock is released before the handler runs: a box may stay open for
// long, and a handler that installs another one would otherwise deadlock on this non-recursive
// mutex.
Notifier::Handler current(const Notifier::Handler& slot) {
    QMutexLocker lock(&handlersLock);
    return slot;
}

}  // namespace

void Notifier::Shows(const QString& text) {
    const Handler handler = current(messageBox);
    if (!handler) {
        toStandardError(text);
        return;
    }
    try {
        platform::runOnUiThread([&] { handler(text); });
    } catch (const platform::UiEnded&) {
        toStandardError(text);  // no window is left to show it in
    }
}

void Notifier::plainMessage(const QString& text) {
    // Written before the handler is looked up, so the text is kept even when no box can appear.
    toStandardError(text);
    const Handler handler = current(plainBox);
    if (!handler) {
        return;
    }
    try {
        platform::runOnUiThread([&] { handler(text); });
    } catch (const platform::UiEnded&) {
        // Written to standard error above; no box can be shown any more.
    }
}

bool Notifier::confirmed(const QString& question) {
    return questionBox && questionBox(question);
}

void Notifier::setMessageBox(Handler handler) {
    QMutexLocker lock(&handlersLock);
    messageBox = std::move(handler);
}

void Notifier::setPlainBox(Handler handler) {
    QMutexLocker lock(&handlersLock);
    plainBox = std::move(handler);
}

void Notifier::setQuestionBox(Question question) {
    questionBox = std::move(question);
}
