/*
 * Answers the time and the zone offset from the system or from a fixed moment, with fixed_
 * deciding for both. set and advance fill it; follow_system empties it.
 */
#include "runtime/services/DeviceClock.h"

#include <ctime>

#include "runtime/Engine.h"

namespace runtime {

DeviceClock::DeviceClock(Engine&) {}

DeviceClock& DeviceClock::current() {
    return Engine::current().service<DeviceClock>();
}

ClockTime DeviceClock::now() const {
    if (fixed_) return *fixed_;
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

int DeviceClock::utc_offset_minutes(ClockTime t) const {
    if (fixed_) return fixed_offset_;
    const std::time_t seconds = static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    // tm_gmtoff counts seconds: 19800 gives 330 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

void DeviceClock::set(ClockTime t, int utc_offset_minutes) {
    fixed_ = t;
    fixed_offset_ = utc_offset_minutes;
}

void DeviceClock::advance(std::chrono::microseconds by) {
    const ClockTime from = now();
    // Must come before fixed_ is filled, because from then on utc_offset_minutes answers
    // fixed_offset_ instead of the system's zone.
    if (!fixed_) fixed_offset_ = utc_offset_minutes(from);
    fixed_ = from + by;
}

void DeviceClock::follow_system() {
    fixed_.reset();
    fixed_offset_ = 0;
}

}  // namespace runtime
