#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/services/DeviceClock.h"

namespace MAINCONTROLLER {

// Dates and times as the stored keys keep them: ISO 8601 with seven
// fractional digits and the zone's offset ("round-trip" form, format string
// "O"): "2026-12-24T20:00:00.0000000+01:00".

// The moment `t` as a clock `utc_offset_minutes` east of UTC shows it.
std::string format_round_trip(runtime::ClockTime t, int utc_offset_minutes);

// Reads that form back: one to seven fractional digits or none, and "Z",
// "+hh:mm" / "-hh:mm" or no offset (read as `local_offset_minutes`).
// Nothing for any other text or an impossible date.
std::optional<runtime::ClockTime> parse_round_trip(std::string_view text, int local_offset_minutes);

// 0001-01-01T00:00:00 UTC, the earliest date the form holds.
runtime::ClockTime earliest_date();

}  // namespace MAINCONTROLLER
