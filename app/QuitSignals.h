#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (a logout, a system shutdown, Ctrl+C in a terminal) into the signal
// quitRequested on the UI thread, so that the program ends as if the user had closed its main
// window and every setting is saved. The signal handler only writes a byte into a pipe; the UI
// thread reads it through a socket notifier. One instance at a time; the previous handlers come
// back when it goes away. Signals that arrive before the event loop runs are delivered once it
// does.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

Q_SIGNALS:
    void quitRequested();

private:
    void drainPipe();

    QSocketNotifier* notifier_ = nullptr;
};
