/*
 * Writes timestamped lines to stderr. The level is atomic, so a line below it is dropped without a
 * lock, and a line that passes is formatted in full before the mutex is taken for the write alone.
 */
#include "backend/ServiceLog.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace backend {

namespace {

std::atomic<ServiceLog::Level> g_level{ServiceLog::Level::Info};
std::mutex g_mutex;

// Used for output and by parse_level, so the names printed are the ones accepted, in lower case
// only.
const char* name_of(ServiceLog::Level level) {
    switch (level) {
        case ServiceLog::Level::Debug:
            return "debug";
        case ServiceLog::Level::Info:
            return "info";
        case ServiceLog::Level::Warning:
            return "warning";
        case ServiceLog::Level::Error:
            return "error";
        case ServiceLog::Level::Off:
            return "off";
    }
    return "info";
}

}  // namespace

void ServiceLog::set_level(Level level) {
    g_level = level;
}

ServiceLog::Level ServiceLog::level() {
    return g_level;
}

bool ServiceLog::parse_level(std::string_view text, Level& out) {
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error, Level::Off}) {
        if (text == name_of(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void ServiceLog::write(Level level, std::string_view line) {
    // At Warning, warnings and errors get through. The second test drops a line written at Off
    // itself, which 4 < 4 would let pass.
    if (level < g_level.load() || level == Level::Off) return;
    auto now = std::chrono::system_clock::now();
    // The rest after whole seconds, padded on output: 7 ms prints as .007.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::string text = fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z skyduel-backend {}: {}\n",
                                   fmt::gmtime(std::chrono::system_clock::to_time_t(now)),
                                   static_cast<int>(ms.count()), name_of(level), line);
    std::lock_guard lock(g_mutex);
    std::fputs(text.c_str(), stderr);
}

}  // namespace backend
