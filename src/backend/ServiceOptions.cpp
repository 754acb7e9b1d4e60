#include "backend/ServiceOptions.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "backend/SecretFile.h"

namespace backend {

namespace {

std::int64_t number(const std::string& name, const std::string& text, std::int64_t min,
                    std::int64_t max) {
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < min || v > max)
        throw std::invalid_argument(
            fmt::format("{} needs a whole number from {} to {}, not \"{}\"", name, min, max, text));
    return v;
}

}  // namespace

std::string ServiceOptions::help() {
    return R"(skyduel-backend: the game-backend service (HTTP + JSON under /v1/)

Usage: skyduel-backend [options]

  --db URL                      sqlite:PATH (default sqlite:skyduel-backend.sqlite3),
                                sqlite::memory:, or postgresql://USER@HOST/DB;
                                env SKYDUEL_DB (keeps a password out of the process
                                list; PGPASSWORD / PGPASSFILE work as usual)
  --host ADDRESS                address to listen on (default 127.0.0.1)
  --port N                      port to listen on (default 8080; 0 picks a free one
                                and prints it)
  --title PATH                  title configuration (default assets/backend/title.json;
                                env SKYDUEL_TITLE_FILE)
  --social-secret-file PATH     file (mode 0600) holding the sign-in provider's signing
                                secret, at least 32 bytes; env SKYDUEL_SOCIAL_SECRET
                                holds the secret itself. Without either, a random
                                secret is made for this process
  --session-hours N             session ticket lifetime (default 24)
  --social-token-minutes N      social access token lifetime (default 60)
  --password-cost LEVEL         argon2id cost: interactive (default), moderate,
                                minimum (tests only)
  --login-failures-per-account N  failed sign-ins per account before a pause (default 5)
  --login-failures-per-address N  failed sign-ins per client address (default 30)
  --login-window-seconds N      window of the two counts above (default 900)
  --threads N                   HTTP worker threads (default: 4 per core, at least 32)
  --db-pool N                   database connections (default 8)
  --max-body-bytes N            largest accepted request body (default 65536)
  --log-level LEVEL             debug, info (default), warning, error, off
  --help                        this text
)";
}

ServiceOptions::Parsed ServiceOptions::parse(const std::vector<std::string>& args, const Env& env) {
    Parsed out;
    ServiceOptions& o = out.options;
    auto getenv = [&](const char* name) -> std::string {
        const char* v = env ? env(name) : nullptr;
        return v ? v : "";
    };
    if (auto v = getenv("SKYDUEL_DB"); !v.empty()) o.db_url = v;
    if (auto v = getenv("SKYDUEL_TITLE_FILE"); !v.empty()) o.title_path = v;
    if (auto v = getenv("SKYDUEL_SOCIAL_SECRET"); !v.empty()) o.social_secret = v;

    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            std::string value;
            bool inline_value = false;
            if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inline_value = true;
            }
            if (name == "--help" || name == "-h") {
                out.show_help = true;
                continue;
            }
            if (name.rfind("--", 0) != 0)
                throw std::invalid_argument("unexpected argument " + name);
            if (!inline_value) {
                if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
                value = args[++i];
            }
            if (name == "--db")
                o.db_url = value;
            else if (name == "--host")
                o.host = value;
            else if (name == "--port")
                o.port = static_cast<int>(number(name, value, 0, 65535));
            else if (name == "--title")
                o.title_path = value;
            else if (name == "--social-secret-file")
                o.social_secret = SecretFile::load(value);
            else if (name == "--session-hours")
                o.session_lifetime_seconds = number(name, value, 1, 24 * 365) * 3600;
            else if (name == "--social-token-minutes")
                o.social_token_lifetime_seconds = number(name, value, 1, 24 * 60) * 60;
            else if (name == "--password-cost") {
                if (!PasswordHasher::parse_cost(value, o.password_cost))
                    throw std::invalid_argument(
                        "--password-cost: interactive, moderate or minimum");
            } else if (name == "--login-failures-per-account")
                o.throttle.per_account = static_cast<int>(number(name, value, 1, 1000000));
            else if (name == "--login-failures-per-address")
                o.throttle.per_address = static_cast<int>(number(name, value, 1, 1000000));
            else if (name == "--login-window-seconds")
                o.throttle.window_seconds = number(name, value, 1, 7 * 86400);
            else if (name == "--threads")
                o.threads = static_cast<std::size_t>(number(name, value, 1, 1024));
            else if (name == "--db-pool")
                o.db_pool = static_cast<std::size_t>(number(name, value, 1, 256));
            else if (name == "--max-body-bytes")
                o.max_body_bytes = static_cast<std::size_t>(number(name, value, 1024, 16 << 20));
            else if (name == "--log-level") {
                if (!ServiceLog::parse_level(value, o.log_level))
                    throw std::invalid_argument("--log-level: debug, info, warning, error or off");
            } else
                throw std::invalid_argument("unknown option " + name + " (see --help)");
        }
        if (!o.social_secret.empty() && o.social_secret.size() < 32)
            throw std::invalid_argument("the social sign-in secret must be at least 32 bytes");
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace backend
