#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/Database.h"
#include "backend/HttpApi.h"
#include "backend/HttpServer.h"
#include "backend/LoginThrottle.h"
#include "backend/PasswordHasher.h"
#include "backend/ServiceLog.h"

namespace backend {

// Everything the service can be told, from the command line and the
// environment (`skyduel-backend --help` lists it all). Secrets come only from
// there (or a file named there).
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
    std::size_t max_sessions_per_account = 10;
    PasswordHasher::Cost password_cost = PasswordHasher::Cost::Interactive;
    std::size_t hash_concurrency = 0;  // 0: half the cores
    LoginThrottle::Limits throttle;
    std::vector<std::string> trusted_proxies;
    std::size_t threads = 0;       // request workers; 0: 4 per core, at least 32
    std::size_t http_threads = 0;  // event loops; 0: one per 4 cores, 2 to 8
    HttpServer::Limits http;
    Database::Settings database;
    HttpApi::AccessLog access_log = HttpApi::AccessLog::On;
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
