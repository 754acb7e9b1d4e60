/*
 * Converts between moments in time and the ISO 8601 text that stored keys hold. Formatting shifts
 * the moment into the wanted zone and splits it into calendar and clock parts; parsing walks the
 * text once with a shared cursor, checks each part and shifts the result back to UTC. Neither
 * direction keeps state or asks the system for its zone: the caller passes the offset in minutes.
 */
#include "profile/RoundTripTime.h"

#include <fmt/format.h>

#include <cstdlib>

namespace MAINCONTROLLER {

namespace chr = std::chrono;
using runtime::ClockTime;

std::string format_round_trip(ClockTime t, int utc_offset_minutes) {
    const ClockTime local = t + chr::minutes(utc_offset_minutes);
    // floor rounds toward the past, so the time within the day stays between 0 and 24 hours even
    // for moments before 1970, where truncation would give a negative one.
    const chr::sys_days day = chr::floor<chr::days>(local);
    const chr::year_month_day date(day);
    const chr::microseconds in_day = local - day;
    const chr::hh_mm_ss<chr::microseconds> clock(in_day);
    // The sign is printed separately, so the parts must be positive: -90 gives '-', then 01 and
    // 30.
    const int offset = std::abs(utc_offset_minutes);
    // The 0 after the six microsecond digits is a literal seventh digit.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}0{}{:02}:{:02}",
                       static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count(), clock.subseconds().count(),
                       utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
}

namespace {

// Reads exactly `count` digits at `at`.
bool digits(std::string_view s, std::size_t& at, std::size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[at + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    // The cursor moves only after all digits were read; on failure it stays, though `out` may have
    // changed.
    at += count;
    return true;
}

bool literal(std::string_view s, std::size_t& at, char c) {
    if (at >= s.size() || s[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<ClockTime> parse_round_trip(std::string_view s, int local_offset_minutes) {
    std::size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!digits(s, at, 4, year) || !literal(s, at, '-') || !digits(s, at, 2, month) ||
        !literal(s, at, '-') || !digits(s, at, 2, day) || !literal(s, at, 'T') ||
        !digits(s, at, 2, hour) || !literal(s, at, ':') || !digits(s, at, 2, minute) ||
        !literal(s, at, ':') || !digits(s, at, 2, second))
        return std::nullopt;
    const chr::year_month_day date{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                   chr::day(static_cast<unsigned>(day))};
    // ok() rejects days the month lacks, such as 30 February, with leap years taken into account.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    // Fractions below the microsecond are dropped.
    long long micros = 0;
    if (literal(s, at, '.')) {
        int count = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9' && count < 7) {
            // A seventh digit is consumed but not counted in; an eighth stays unread and fails the
            // end check below.
            if (count < 6) micros = micros * 10 + (s[at] - '0');
            ++at;
            ++count;
        }
        if (count == 0) return std::nullopt;
        // Scales short fractions to microseconds: ".5" reads as 5 with count 1, and five
        // multiplications make 500000.
        for (int i = count; i < 6; ++i) micros *= 10;
    }

    int offset = local_offset_minutes;
    if (literal(s, at, 'Z')) {
        offset = 0;
    } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        const int sign = s[at] == '-' ? -1 : 1;
        ++at;
        int oh, om;
        if (!digits(s, at, 2, oh) || !literal(s, at, ':') || !digits(s, at, 2, om) || oh > 14 ||
            om > 59)
            return std::nullopt;
        offset = sign * (oh * 60 + om);
    }
    if (at != s.size()) return std::nullopt;

    const ClockTime local = chr::sys_days(date) + chr::hours(hour) + chr::minutes(minute) +
                            chr::seconds(second) + chr::microseconds(micros);
    // East is positive, so the offset is subtracted: 20:00 at +01:00 becomes 19:00 UTC.
    return local - chr::minutes(offset);
}

ClockTime earliest_date() {
    return ClockTime(chr::sys_days(chr::year(1) / chr::January / 1));
}

}  // namespace MAINCONTROLLER
