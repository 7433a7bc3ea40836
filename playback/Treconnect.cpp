#include "playback/Treconnect.h"

#include <thread>

namespace {
// The flag is looked at this often during a period, so that ending the loop is never slow.
constexpr auto kPollStep = std::chrono::milliseconds(50);
}  // namespace

Treconnect::Treconnect(std::atomic<bool>& restartChannel, Attempt attempt,
                       std::chrono::milliseconds period)
    : restartChannel_(restartChannel), attempt_(std::move(attempt)), period_(period) {}

void Treconnect::Execute() {
    while (!restartChannel_.load()) {
        if (waitPeriod()) {
            attempt_();
        }
    }
}

bool Treconnect::waitPeriod() const {
    const auto until = std::chrono::steady_clock::now() + period_;
    while (std::chrono::steady_clock::now() < until) {
        if (restartChannel_.load()) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return !restartChannel_.load();
}
