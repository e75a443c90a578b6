/*
 * Holds the process-wide clock, which starts as the real one and can be exchanged; installing null
 * brings the real one back.
 */
#include "engine/Clock.h"

#include <chrono>

namespace engine {
namespace {
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    return clock;
}
}  // namespace

// Fetch the clock for each reading; install() may destroy the one returned earlier.
Clock& Clock::current() {
    return *slot();
}
void Clock::install(std::shared_ptr<Clock> clock) {
    slot() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
