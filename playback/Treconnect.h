#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// The reconnect loop of a stream whose connection ended: every `period`, while `restartChannel`
// is false, it asks for the stream to be opened again. An opening that creates a stream sets the
// flag and so ends the loop; there is no attempt limit. Runs on its own thread, started by the
// engine at normal priority (the openings it starts inherit it).
class Treconnect {
public:
    using Attempt = std::function<void()>;

    Treconnect(std::atomic<bool>& restartChannel, Attempt attempt,
               std::chrono::milliseconds period = std::chrono::milliseconds(3000));

    void Execute();

private:
    // Sleeps one period, or less when the flag turns true meanwhile.
    bool waitPeriod() const;

    std::atomic<bool>& restartChannel_;
    Attempt attempt_;
    std::chrono::milliseconds period_;
};
