/*
 * Turns the command line and the environment into ServiceOptions. describe binds each option to a
 * field of ServiceOptions or, where the unit or form differs, of Given; parse fills in the
 * environment's values, lets CLI11 overwrite them and has apply convert and check the rest. help
 * builds the same options on fresh defaults, so its text and the parser agree. A bad command line
 * comes back from parse as an error text, not as an exception.
 */
#include "backend/ServiceOptions.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <stdexcept>

#include "backend/SecretFile.h"

namespace backend {

namespace {

// What the command line sets in other units or forms than ServiceOptions
// keeps; turned into options once the line is read.
struct Given {
    // Empty means not given, and a secret from the environment then stands.
    std::string social_secret_file;
    // apply copies these values whether or not the option was given, so the defaults here replace
    // those in ServiceOptions.
    std::int64_t session_hours = 24;
    std::int64_t social_token_minutes = 60;
    std::string password_cost = "interactive";
    std::string log_level = "info";
    std::string access_log = "on";
    std::int64_t pool_wait_ms = 2000;
    std::int64_t statement_timeout_ms = 5000;
    std::int64_t connect_timeout_seconds = 3;
};

template <typename T>
CLI::Option* number(CLI::App& app, const std::string& name, T& value, const std::string& text,
                    long long min, long long max) {
    // The help text and the check take the range from the same two numbers, so they cannot
    // disagree; CLI11's own description of it is blanked to avoid printing it twice. The option is
    // returned for the caller to put in a group.
    return app.add_option(name, value, fmt::format("{} ({} to {})", text, min, max))
        ->type_name("N")
        ->check(CLI::Range(min, max).description(""));
}

// CLI11 keeps references to the fields of o and g and writes to them while parsing, so both must
// outlive it.
void describe(CLI::App& app, ServiceOptions& o, Given& g) {
    app.set_help_flag("-h,--help", "this text");
    // Must come before the options are added: it applies to later ones and makes the help show the
    // value each field holds at that time.
    app.option_defaults()->always_capture_default();
    app.get_formatter()->column_width(38);

    app.add_option("--db", o.db_url,
                   "sqlite:PATH, sqlite::memory:, or postgresql://USER@HOST/DB; env SKYDUEL_DB "
                   "(keeps a password out of the process list; PGPASSWORD / PGPASSFILE work as "
                   "usual)")
        ->type_name("URL")
        ->group("Storage");
    number(app, "--db-pool", o.database.pool_size, "database connections (SQLite: readers)", 1, 256)
        ->group("Storage");
    number(app, "--db-pool-wait-ms", g.pool_wait_ms,
           "longest wait for a free connection (or SQLite's writer) before answering "
           "StorageUnavailable",
           1, 600000)
        ->group("Storage");
    number(app, "--db-statement-timeout-ms", g.statement_timeout_ms,
           "longest a statement may take (PostgreSQL: statement_timeout, and a second more for a "
           "server that answers nothing; SQLite: the wait for another process's write lock)",
           10, 600000)
        ->group("Storage");
    number(app, "--db-connect-timeout-seconds", g.connect_timeout_seconds,
           "longest a new PostgreSQL connection may take (at least 2)", 2, 600)
        ->group("Storage");

    app.add_option("--host", o.host, "address to listen on")->type_name("ADDRESS")->group("HTTP");
    number(app, "--port", o.port, "port to listen on (0 picks a free one and prints it)", 0, 65535)
        ->group("HTTP");
    number(app, "--threads", o.threads,
           "request workers: the threads that wait for the database and hash passwords (0: 4 per "
           "core, at least 32)",
           0, 1024)
        ->group("HTTP");
    number(app, "--http-threads", o.http_threads,
           "event-loop threads that read and write connections (0: one per 4 cores, 2 to 8)", 0, 64)
        ->group("HTTP");
    // 16 << 20 is 16 MiB; the header limit below stops at 1 << 20, which is 1 MiB.
    number(app, "--max-body-bytes", o.http.max_body_bytes,
           "largest request body, chunked or not (larger: 413)", 1024, 16 << 20)
        ->group("HTTP");
    number(app, "--max-header-bytes", o.http.max_header_bytes,
           "largest request line and headers together (larger: 431)", 1024, 1 << 20)
        ->group("HTTP");
    number(app, "--max-headers", o.http.max_headers, "most header fields in a request (more: 431)",
           8, 1000)
        ->group("HTTP");
    number(app, "--max-connections", o.http.max_connections, "most open connections in all", 16,
           1000000)
        ->group("HTTP");
    number(app, "--max-connections-per-address", o.http.max_connections_per_address,
           "most open connections from one peer address (behind a proxy: raise it to the "
           "proxy's)",
           1, 1000000)
        ->group("HTTP");
    number(app, "--idle-timeout-seconds", o.http.idle_timeout_seconds,
           "a connection with no traffic for this long is closed", 1, 3600)
        ->group("HTTP");
    number(app, "--request-timeout-seconds", o.http.request_timeout_seconds,
           "longest a client may take to send one whole request, from the opening of the "
           "connection or the previous answer",
           1, 3600)
        ->group("HTTP");
    app.add_option("--trusted-proxy", o.trusted_proxies,
                   "address of a proxy whose X-Forwarded-For names the client (repeat for "
                   "several); without one the peer address is the client")
        ->type_name("ADDRESS")
        ->group("HTTP");
    // The words are checked here, so apply can take whatever is neither off nor with-address as
    // on.
    app.add_option("--access-log", g.access_log,
                   "a line per request (id, method, route, status, time): off, on, with-address")
        ->type_name("MODE")
        ->check(CLI::IsMember({"off", "on", "with-address"}).description(""))
        ->group("HTTP");

    app.add_option("--title", o.title_path, "title configuration; env SKYDUEL_TITLE_FILE")
        ->type_name("PATH")
        ->group("Title and sign-in");
    app.add_option("--social-secret-file", g.social_secret_file,
                   "file (mode 0600) holding the sign-in provider's signing secret, at least 32 "
                   "bytes; env SKYDUEL_SOCIAL_SECRET holds the secret itself. Without either, a "
                   "random secret is made for this process")
        ->type_name("PATH")
        ->group("Title and sign-in");
    // 24 * 365 is 8760 hours, a year of 365 days; apply turns hours into seconds.
    number(app, "--session-hours", g.session_hours, "session ticket lifetime", 1, 24 * 365)
        ->group("Title and sign-in");
    number(app, "--social-token-minutes", g.social_token_minutes, "social access token lifetime", 1,
           24 * 60)
        ->group("Title and sign-in");
    number(app, "--max-sessions-per-account", o.max_sessions_per_account,
           "live sessions an account keeps; a new one ends the oldest", 1, 10000)
        ->group("Title and sign-in");
    // The level is checked by parse_cost in apply, not here, so a wrong word gets apply's message.
    app.add_option("--password-cost", g.password_cost,
                   "argon2id cost: interactive, moderate, minimum (tests only)")
        ->type_name("LEVEL")
        ->group("Title and sign-in");
    number(app, "--hash-concurrency", o.hash_concurrency,
           "password hashes computed at once (0: half the cores)", 0, 1024)
        ->group("Title and sign-in");

    number(app, "--login-failures-per-account-address", o.throttle.per_account_address,
           "failed sign-ins of one address on one account before it backs off (1 s, doubling)", 1,
           1000000)
        ->group("Throttles");
    number(app, "--login-failures-per-account", o.throttle.per_account,
           "failed sign-ins on one account from all addresses before it pauses", 1, 1000000)
        ->group("Throttles");
    number(app, "--login-failures-per-address", o.throttle.per_address,
           "failed sign-ins from one address on all accounts before it pauses", 1, 1000000)
        ->group("Throttles");
    // The upper limit is seven days: 7 * 86400 is 604800 seconds.
    number(app, "--login-window-seconds", o.throttle.window_seconds,
           "window of the sign-in counts above", 1, 7 * 86400)
        ->group("Throttles");
    number(app, "--registrations-per-address", o.throttle.registrations_per_address,
           "registrations and added e-mail logins from one address", 1, 1000000)
        ->group("Throttles");
    number(app, "--registration-window-seconds", o.throttle.registration_window_seconds,
           "window of the registration count", 1, 7 * 86400)
        ->group("Throttles");
    number(app, "--throttle-entries", o.throttle.max_entries,
           "entries each throttle table keeps (least recently used go first)", 100, 100000000)
        ->group("Throttles");

    app.add_option("--log-level", g.log_level, "debug, info, warning, error, off")
        ->type_name("LEVEL");
}

// Runs after CLI11 has filled both objects. A bad value throws, and parse turns the exception into
// its error text.
void apply(ServiceOptions& o, const Given& g) {
    // A secret file wins over the environment's secret. It is read before the length check, so the
    // check covers both sources.
    if (!g.social_secret_file.empty()) o.social_secret = SecretFile::load(g.social_secret_file);
    // Empty passes, and Service then makes a random secret. 31 bytes are refused, 32 accepted.
    if (!o.social_secret.empty() && o.social_secret.size() < 32)
        throw std::invalid_argument("the social sign-in secret must be at least 32 bytes");
    // 24 hours become 86400 seconds; below, 60 minutes become 3600.
    o.session_lifetime_seconds = g.session_hours * 3600;
    o.social_token_lifetime_seconds = g.social_token_minutes * 60;
    if (!PasswordHasher::parse_cost(g.password_cost, o.password_cost))
        throw std::invalid_argument("--password-cost: interactive, moderate or minimum");
    if (!ServiceLog::parse_level(g.log_level, o.log_level))
        throw std::invalid_argument("--log-level: debug, info, warning, error or off");
    o.access_log = g.access_log == "off"            ? HttpApi::AccessLog::Off
                   : g.access_log == "with-address" ? HttpApi::AccessLog::WithAddress
                                                    : HttpApi::AccessLog::On;
    o.database.pool_wait = std::chrono::milliseconds(g.pool_wait_ms);
    o.database.statement_timeout = std::chrono::milliseconds(g.statement_timeout_ms);
    o.database.connect_timeout = std::chrono::seconds(g.connect_timeout_seconds);
    // An empty result marks text that is not an IP address, so one bad entry stops the whole list
    // from being accepted.
    for (const std::string& proxy : o.trusted_proxies)
        if (HttpServer::normalise_address(proxy).empty())
            throw std::invalid_argument("--trusted-proxy needs an IPv4 or IPv6 address, not \"" +
                                        proxy + "\"");
}

// The first word of a CLI11 message names the option ("--port: …").
std::string option_in(const std::string& message) {
    // "--port: 1 required" gives "--port"; a message without a colon is kept whole.
    auto colon = message.find(':');
    return colon == std::string::npos ? message : message.substr(0, colon);
}

}  // namespace

std::string ServiceOptions::help() {
    // Fresh defaults and no environment, so a password in SKYDUEL_DB does not get into the help as
    // a shown default.
    ServiceOptions o;
    Given g;
    CLI::App app("skyduel-backend: the game-backend service (HTTP + JSON under /v1/)",
                 "skyduel-backend");
    describe(app, o, g);
    return app.help();
}

ServiceOptions::Parsed ServiceOptions::parse(const std::vector<std::string>& args, const Env& env) {
    Parsed out;
    ServiceOptions& o = out.options;
    // A missing env, an unset variable and an empty one all give "", and the tests below then keep
    // the default.
    auto getenv = [&](const char* name) -> std::string {
        const char* v = env ? env(name) : nullptr;
        return v ? v : "";
    };
    // The environment gives defaults; the command line overrides them.
    if (auto v = getenv("SKYDUEL_DB"); !v.empty()) o.db_url = v;
    if (auto v = getenv("SKYDUEL_TITLE_FILE"); !v.empty()) o.title_path = v;
    if (auto v = getenv("SKYDUEL_SOCIAL_SECRET"); !v.empty()) o.social_secret = v;

    Given g;
    CLI::App app("skyduel-backend", "skyduel-backend");
    // Bound after the environment's values are in o, so an option that is not given leaves them in
    // place.
    describe(app, o, g);
    // Unknown words are kept in remaining instead of raising CLI11's own error, so that the
    // messages below can be used.
    app.allow_extras();
    try {
        // CLI11 takes arguments from the back of the vector. The program name must not be among
        // them, or it would be reported as unexpected.
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11's order
        app.parse(reversed);
        if (!app.remaining().empty()) {
            std::string first = app.remaining().front();
            // Cut at the equals sign, so --name=abc is reported as --name and the value is not
            // repeated.
            if (first.rfind("-", 0) == 0)
                throw std::invalid_argument("unknown option " + first.substr(0, first.find('=')) +
                                            " (see --help)");
            throw std::invalid_argument("unexpected argument " + first);
        }
        apply(o, g);
    } catch (const CLI::CallForHelp&) {
        // CLI11 reports -h by this exception. It is a ParseError, as ArgumentMismatch is, so both
        // must be caught before the general handler.
        out.show_help = true;
    } catch (const CLI::ArgumentMismatch& e) {
        out.error = option_in(e.what()) + " needs a value";
    } catch (const CLI::ParseError& e) {
        out.error = e.what();
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    // After an error or a help request the options may be half filled, so they count only when
    // neither is set.
    return out;
}

}  // namespace backend
