#pragma once

#include <string_view>

namespace backend {

// The service's own log: timestamped lines on stderr. The backend does not use
// the game's runtime log, so it can run as its own process. Callers log
// outcomes and codes only, never bodies, tickets, tokens or passwords.
class ServiceLog {
  public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

    static void set_level(Level level);
    static Level level();
    static bool parse_level(std::string_view text, Level& out);

    static void debug(std::string_view line) { write(Level::Debug, line); }
    static void info(std::string_view line) { write(Level::Info, line); }
    static void warning(std::string_view line) { write(Level::Warning, line); }
    static void error(std::string_view line) { write(Level::Error, line); }
    static void write(Level level, std::string_view line);
};

}  // namespace backend
