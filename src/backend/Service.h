#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/ServiceOptions.h"

namespace backend {

class TitleConfig;
class Storage;
class SocialTokens;
class Accounts;
class Economy;
class Metrics;
class HttpApi;
class HttpServer;

// The whole game-backend service: title, storage, sign-in, economy and the
// HTTP server. Construction loads the title, opens the database and migrates
// it (throwing on any failure); start() begins serving in the background.
class Service {
  public:
    explicit Service(ServiceOptions options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds host:port (port 0 picks a free one) and serves in the background.
    // Returns the bound port; throws std::runtime_error when it cannot bind.
    int start();
    // Stops serving and waits for the requests in progress; safe to call twice.
    void stop();

    int port() const { return port_; }
    std::string base_url() const;
    const TitleConfig& title() const { return *title_; }
    Storage& storage() { return *storage_; }

    // Answers one complete request as the HTTP server hands it over (routing,
    // title and session checks, the handlers, the metrics), without a socket;
    // works whether or not the service is serving.
    void handle(const HttpRequest& request, HttpResponse& response);
    // The routes answered, as (method, path) in table order; a path parameter
    // is the last segment, written "{name}".
    std::vector<std::pair<std::string, std::string>> routes() const;

  private:
    // Asks the database once a second whether it answers, so that /healthz
    // can tell without waiting for it.
    void watch_database();

    ServiceOptions options_;
    std::unique_ptr<TitleConfig> title_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<SocialTokens> social_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<Economy> economy_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<HttpApi> api_;
    std::unique_ptr<HttpServer> server_;
    int port_ = 0;

    std::atomic<bool> database_up_{true};
    std::thread health_thread_;
    std::mutex health_mutex_;
    std::condition_variable health_wake_;
    bool health_stop_ = false;
};

}  // namespace backend
