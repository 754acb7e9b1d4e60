#include "backend/Service.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "backend/Accounts.h"
#include "backend/Crypto.h"
#include "backend/Database.h"
#include "backend/Economy.h"
#include "backend/HttpApi.h"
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
    auto db = Database::open(options_.db_url, options_.db_pool);
    ServiceLog::info("database " + db->description());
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
    accounts_ = std::make_unique<Accounts>(*storage_, *title_, *social_, settings, options_.clock);
    economy_ = std::make_unique<Economy>(*storage_, *title_, options_.clock);
    metrics_ = std::make_unique<Metrics>();
    api_ = std::make_unique<HttpApi>(*accounts_, *economy_, *storage_, *title_, *metrics_);

    server_ = std::make_unique<httplib::Server>();
    std::size_t threads = options_.threads;
    if (threads == 0) threads = std::max<std::size_t>(32, 4 * std::thread::hardware_concurrency());
    // A kept-alive connection holds a worker while it is open, so the pool is
    // sized for many clients, not for the cores.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Remember the listening socket: start() widens its backlog.
    server_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listen_socket_ = sock;
    });
    // Answers go out as header and body writes; with Nagle's algorithm the
    // second waits for the client's delayed ACK (~40 ms per request).
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(options_.max_body_bytes);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    server_->set_keep_alive_timeout(5);
    server_->set_keep_alive_max_count(1000);
    api_->install(*server_);
}

Service::~Service() {
    stop();
}

int Service::start() {
    if (thread_.joinable()) return port_;
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
    } else {
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0)
        throw std::runtime_error(
            fmt::format("cannot listen on {}:{}", options_.host, options_.port));
    // The HTTP library listens with a backlog of 5: a burst of new connections
    // overflows it and the kernel resets some of them. Listening again on the
    // same socket only changes the backlog.
    if (listen_socket_ >= 0) ::listen(listen_socket_, kListenBacklog);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is already in its accept loop.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ServiceLog::info(fmt::format("title \"{}\" served on {}", title_->title_id(), base_url()));
    return port_;
}

void Service::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string Service::base_url() const {
    std::string host = options_.host;
    if (host == "0.0.0.0") host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return fmt::format("http://{}:{}", host, port_);
}

}  // namespace backend
