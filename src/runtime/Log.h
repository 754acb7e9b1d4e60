#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class LogLevel { Debug, Info, Warning, Error };

// The process's log: plain lines handed to every sink. Thread-safe; sinks are
// called on the thread that logged, under the log's lock, so a sink must not
// log itself. Lines are the game's own texts; secrets never reach it.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;
    using SinkId = std::uint64_t;

    // Developer tracing; dropped unless debug lines are switched on
    // (set_debug, or SKYDUEL_DEBUG_LOG=1 in the environment).
    static void debug(std::string_view line);
    static void set_debug(bool on);
    static bool debug_enabled();
    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static void write(LogLevel level, std::string_view line);

    static SinkId add_sink(Sink sink);
    static void remove_sink(SinkId id);

    // Lines also go to stderr unless turned off (the headless runner keeps
    // stdout/stderr for the event log and its own messages).
    static void set_echo_to_stderr(bool echo);
};

// Collects lines while it lives; used by tests and the event log.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

  private:
    struct State;
    State* state_;
    Log::SinkId id_;
};

const char* to_string(LogLevel level);

}  // namespace runtime
