#pragma once

#include <memory>
#include <string>
#include <thread>

#include "backend/ServiceOptions.h"

namespace httplib {
class Server;
}

namespace backend {

class TitleConfig;
class Storage;
class SocialTokens;
class Accounts;
class Economy;
class Metrics;
class HttpApi;

// The whole game-backend service: title, storage, sign-in, economy and the
// HTTP server on its worker pool. Construction loads the title, opens the
// database and migrates it (throwing on any failure); start() begins serving
// on a thread of its own.
class Service {
  public:
    explicit Service(ServiceOptions options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds host:port (port 0 picks a free one) and serves in the background.
    // Returns the bound port; throws std::runtime_error when it cannot bind.
    int start();
    // Stops serving and waits for the server thread; safe to call twice.
    void stop();

    int port() const { return port_; }
    std::string base_url() const;
    const TitleConfig& title() const { return *title_; }
    Storage& storage() { return *storage_; }

  private:
    ServiceOptions options_;
    std::unique_ptr<TitleConfig> title_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<SocialTokens> social_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<Economy> economy_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<HttpApi> api_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    int listen_socket_ = -1;
    static constexpr int kListenBacklog = 1024;
};

}  // namespace backend
