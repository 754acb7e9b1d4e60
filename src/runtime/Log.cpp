/*
 * Passes log lines to standard error and to registered sinks, from whichever thread writes them.
 * Sinks and the echo flag share one mutex, which write holds during the whole delivery, so lines
 * go out one at a time. Debug lines must first pass a separate atomic flag. LogCapture is built on
 * the same sink mechanism and keeps lines in memory under a lock of its own.
 */
#include "runtime/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace runtime {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Log::SinkId, Log::Sink>> sinks;
    Log::SinkId next_id = 1;
    bool echo = true;
};

LogState& state() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState s;
    return s;
}

}  // namespace

const char* to_string(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace {
std::atomic<bool>& debug_flag() {
    // The environment is read once, at the first use of the flag, and only the value "1" turns
    // debug lines on. set_debug can change the flag later.
    static std::atomic<bool> flag{[] {
        const char* v = std::getenv("SKYDUEL_DEBUG_LOG");
        return v && std::string_view(v) == "1";
    }()};
    return flag;
}
}  // namespace

void Log::debug(std::string_view line) {
    // Checked before write, so a disabled debug line takes no lock. Relaxed order is enough
    // because the flag guards no other data.
    if (debug_flag().load(std::memory_order_relaxed)) write(LogLevel::Debug, line);
}
void Log::set_debug(bool on) {
    debug_flag().store(on);
}
bool Log::debug_enabled() {
    return debug_flag().load();
}
void Log::info(std::string_view line) {
    write(LogLevel::Info, line);
}
void Log::warning(std::string_view line) {
    write(LogLevel::Warning, line);
}
void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    // Held while the sinks run, and the mutex is not recursive: a sink must not log, nor add or
    // remove sinks.
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

Log::SinkId Log::add_sink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    SinkId id = s.next_id++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::remove_sink(SinkId id) {
    auto& s = state();
    // Waits for a delivery in progress, so once this returns the sink is no longer running and
    // what it refers to can be destroyed.
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::set_echo_to_stderr(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    id_ = Log::add_sink([st = state_](LogLevel, std::string_view line) {
        std::lock_guard lock(st->mutex);
        st->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink writes through state_, so it has to be removed before the state is deleted.
    Log::remove_sink(id_);
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    // The copy is made while the lock is held, so the caller can read it as other threads go on
    // logging.
    return state_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace runtime
