#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Private PulseAudio null sinks for one test binary, so that tests running in parallel never hear
// each other. The first sink becomes this process's default output (PULSE_SINK). What was played
// is captured from a sink's monitor with parec.
class PulseSinks {
public:
    PulseSinks();
    ~PulseSinks();
    PulseSinks(const PulseSinks&) = delete;
    PulseSinks& operator=(const PulseSinks&) = delete;

    bool available() const { return modules_.size() == 2; }
    QString first() const { return name(0); }
    QString second() const { return name(1); }
    QString description(int i) const;  // the name devices are listed by

    // Root-mean-square level (0..1) of what the sink plays during `ms`, while the Qt event loop
    // keeps running (engine notices need it).
    static double level(const QString& sink, int ms);
    // Whether the sink plays louder than `threshold` in some 500 ms window before `timeoutMs` has
    // passed: the time between "playing" and sound at the monitor varies with the machine's load.
    static bool soundWithin(const QString& sink, int timeoutMs, double threshold);
    // Share (0..1) of the 100 ms windows of the next `ms` in which the sink plays louder than
    // `threshold`.
    static double soundShare(const QString& sink, int ms, double threshold);
    // The longest run (ms) of 50 ms windows of the next `ms` in which the sink plays no louder
    // than `threshold`; a part the capture missed counts as silence.
    static int longestSilenceMs(const QString& sink, int ms, double threshold);
    // The second of the clock tone (tests/support/ClockTone.h) that the sink plays now, from the
    // strongest of its frequencies in the last quarter second heard; -1 when no step of the tone
    // stands out (silence, something else).
    static int secondHeard(const QString& sink);

private:
    static QByteArray record(const QString& sink, int ms);
    QString name(int i) const;
    std::vector<QByteArray> modules_;
};
