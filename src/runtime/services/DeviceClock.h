#pragma once

#include <chrono>
#include <optional>

namespace runtime {

class Engine;

// A moment on the device's clock: microseconds since 1970-01-01 UTC. The
// range reaches back to year 1, the earliest date a stored time may hold.
using ClockTime = std::chrono::sys_time<std::chrono::microseconds>;

// The device's own date and time and its time zone, an engine service
// (engine.service<DeviceClock>(), or DeviceClock::current()). It follows the
// system clock unless it is stood at a moment (tests, replays), after which
// it moves only when told to.
class DeviceClock {
  public:
    explicit DeviceClock(Engine& engine);

    static DeviceClock& current();

    ClockTime now() const;
    // Minutes east of UTC of the device's zone at `t`, daylight saving included.
    int utc_offset_minutes(ClockTime t) const;

    // Stands the clock at `t` in a zone `utc_offset_minutes` east of UTC.
    void set(ClockTime t, int utc_offset_minutes);
    // Moves the clock on (a clock that followed the system stands from now on).
    void advance(std::chrono::microseconds by);
    // Back to the system clock and zone.
    void follow_system();

  private:
    std::optional<ClockTime> fixed_;
    int fixed_offset_ = 0;
};

}  // namespace runtime
