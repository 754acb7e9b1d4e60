/*
 * Builds the parts of the backend in the order they need one another, then serves them until stop.
 * Later parts are given references to earlier ones, so the order in the constructor matters, and
 * the members are declared in the same order to be destroyed in reverse. start opens the HTTP
 * server and a thread that probes the database; what the thread finds reaches the API through the
 * atomic database_up_.
 */
#include "backend/Service.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "backend/Accounts.h"
#include "backend/Crypto.h"
#include "backend/Database.h"
#include "backend/Economy.h"
#include "backend/HttpApi.h"
#include "backend/HttpServer.h"
#include "backend/Metrics.h"
#include "backend/Migrations.h"
#include "backend/ServiceLog.h"
#include "backend/SocialTokens.h"
#include "backend/Storage.h"
#include "backend/TitleConfig.h"

namespace backend {

namespace {

std::int64_t system_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Service::Service(ServiceOptions options) : options_(std::move(options)) {
    Crypto::ensure_initialised();
    ServiceLog::set_level(options_.log_level);
    if (!options_.clock) options_.clock = system_seconds;

    title_ = std::make_unique<TitleConfig>(TitleConfig::load_file(options_.title_path));
    auto db = Database::open(options_.db_url, options_.database);
    ServiceLog::info("database " + db->description());
    // The schema is brought up to date before Storage takes the database over by move; db is empty
    // after that.
    Migrations::apply(*db);
    storage_ = std::make_unique<Storage>(std::move(db), *title_);

    std::string secret = options_.social_secret;
    if (secret.empty()) {
        ServiceLog::warning(
            "no social sign-in secret is set (--social-secret-file or SKYDUEL_SOCIAL_SECRET); "
            "using a random one, so social tokens die with this process");
        secret = Crypto::random_hex(32);
    }
    social_ = std::make_unique<SocialTokens>(secret, title_->title_id(),
                                             options_.social_token_lifetime_seconds);
    Accounts::Settings settings;
    settings.session_lifetime_seconds = options_.session_lifetime_seconds;
    settings.password_cost = options_.password_cost;
    settings.throttle = options_.throttle;
    settings.max_sessions_per_account = options_.max_sessions_per_account;
    // hardware_concurrency may return 0 when it cannot tell. Half the cores, at least one, may
    // then compute hashes: 8 cores give 4, one core gives 1.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    settings.hash_concurrency =
        options_.hash_concurrency ? options_.hash_concurrency : std::max(1u, cores / 2);
    accounts_ = std::make_unique<Accounts>(*storage_, *title_, *social_, settings, options_.clock);
    economy_ = std::make_unique<Economy>(*storage_, *title_, options_.clock);
    metrics_ = std::make_unique<Metrics>();
    api_ = std::make_unique<HttpApi>(
        *accounts_, *economy_, *title_, *metrics_, [this] { return database_up_.load(); },
        options_.access_log);

    HttpServer::Settings http;
    http.host = options_.host;
    http.port = options_.port;
    // Workers wait on the database and on hashes, so there are many more of
    // them than cores; the event loops only move bytes.
    http.workers = options_.threads ? options_.threads : std::max<std::size_t>(32, 4 * cores);
    // One per four cores, held within 2 to 8: 4 cores give 2, 16 give 4 and 64 give 8.
    http.event_threads =
        options_.http_threads ? options_.http_threads : std::clamp<std::size_t>(cores / 4, 2, 8);
    http.limits = options_.http;
    http.trusted_proxies = options_.trusted_proxies;
    server_ = std::make_unique<HttpServer>(std::move(http), *api_);
}

Service::~Service() {
    stop();
}

int Service::start() {
    if (port_ > 0) return port_;
    // A failure to bind throws here, before the watcher thread exists.
    port_ = server_->start();
    {
        std::lock_guard lock(health_mutex_);
        health_stop_ = false;
    }
    health_thread_ = std::thread([this] { watch_database(); });
    ServiceLog::info(fmt::format("title \"{}\" served on {}", title_->title_id(), base_url()));
    return port_;
}

void Service::stop() {
    if (server_) server_->stop();
    {
        // Set under the mutex, or the watcher could test the flag, miss the wake-up and sleep out
        // its second.
        std::lock_guard lock(health_mutex_);
        health_stop_ = true;
    }
    health_wake_.notify_all();
    if (health_thread_.joinable()) health_thread_.join();
}

void Service::watch_database() {
    std::unique_lock lock(health_mutex_);
    while (!health_stop_) {
        // Released during the probe, so stop can set the flag meanwhile; its join still waits for
        // the probe to end.
        lock.unlock();
        bool up = storage_->healthy();
        // exchange returns the previous value, so only a change is logged. The flag starts as
        // true, so a first failure is reported and a first success is not.
        if (up != database_up_.exchange(up))
            ServiceLog::warning(up ? "the database answers again"
                                   : "the database is not answering");
        lock.lock();
        health_wake_.wait_for(lock, std::chrono::seconds(1), [&] { return health_stop_; });
    }
}

void Service::handle(const HttpRequest& request, HttpResponse& response) {
    api_->handle(request, response);
}

std::vector<std::pair<std::string, std::string>> Service::routes() const {
    return api_->routes();
}

std::string Service::base_url() const {
    std::string host = options_.host;
    if (host == "0.0.0.0") host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return fmt::format("http://{}:{}", host, port_);
}

}  // namespace backend
