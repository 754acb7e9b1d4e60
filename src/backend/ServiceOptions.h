#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/LoginThrottle.h"
#include "backend/PasswordHasher.h"
#include "backend/ServiceLog.h"

namespace backend {

// Everything the service can be told, from the command line and the
// environment. Secrets come only from there (or a file named there).
struct ServiceOptions {
    std::string db_url = "sqlite:skyduel-backend.sqlite3";
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string title_path = "assets/backend/title.json";
    // The sign-in provider's signing secret; empty means "make one for this
    // process" (tokens then die with the process).
    std::string social_secret;
    std::int64_t session_lifetime_seconds = 24 * 3600;
    std::int64_t social_token_lifetime_seconds = 3600;
    PasswordHasher::Cost password_cost = PasswordHasher::Cost::Interactive;
    LoginThrottle::Limits throttle;
    std::size_t threads = 0;  // 0: picked from the machine
    std::size_t db_pool = 8;
    std::size_t max_body_bytes = 64 * 1024;
    ServiceLog::Level log_level = ServiceLog::Level::Info;
    // Seconds since the epoch; tests replace it to move time.
    std::function<std::int64_t()> clock;

    struct Parsed;
    using Env = std::function<const char*(const char*)>;
    static Parsed parse(const std::vector<std::string>& args, const Env& env);
    static std::string help();
};

struct ServiceOptions::Parsed {
    ServiceOptions options;
    bool show_help = false;
    std::string error;  // empty when the arguments were understood
};

}  // namespace backend
