#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Service.h"
#include "runtime/MainLoopQueue.h"

namespace backend_test {

enum class StoreKind { Sqlite, Postgres };

std::string to_string(StoreKind kind);
std::filesystem::path shipped_title_path();

// Runs the main loop until `done` holds or `limit` passes (a guard against
// hanging, not a speed test); returns `done()`.
bool pump_until(runtime::MainLoopQueue& queue, const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(30));

// A loopback port with nothing listening on it.
int closed_port();

// A folder removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// One answer of the service: status and parsed JSON (null when empty).
struct Reply {
    int status = 0;
    nlohmann::json json;
    std::string code() const { return json.is_object() ? json.value("code", "") : ""; }
};

// A running service on loopback with its own empty database (a SQLite file
// or a fresh PostgreSQL schema), a clock the test moves, and a small JSON
// client. Title: the shipped one unless `title_json` is given.
class ServiceHarness {
  public:
    struct Config {
        StoreKind store = StoreKind::Sqlite;
        std::string title_json;  // empty: assets/backend/title.json
        std::string social_secret = std::string(40, 's');
        std::function<void(backend::ServiceOptions&)> adjust;
    };

    explicit ServiceHarness(Config config);
    ~ServiceHarness();

    // For PostgreSQL runs: the cluster's URI, or empty with `why` set when
    // the tests should skip (a documented local switch).
    static std::string postgres_uri(std::string& why);

    const std::string& base_url() const { return base_url_; }
    // The database the service was given (after `adjust`).
    const std::string& db_url() const { return db_url_; }
    int port() const { return port_; }
    void advance_clock(std::int64_t seconds) { now_ += seconds; }
    std::int64_t now() const { return now_; }

    Reply post(const std::string& path, const nlohmann::json& body,
               const std::string& ticket = "") const;
    Reply post_raw(const std::string& path, const std::string& body,
                   const std::string& ticket = "") const;
    Reply get(const std::string& path, const std::string& ticket = "") const;

    // A guest session for a new device; returns the ticket.
    std::string guest(const std::string& device_id) const;
    std::string title_id() const { return "skyduel"; }

  private:
    httplib::Headers headers(const std::string& ticket) const;

    TempFolder folder_;
    std::string schema_;
    std::string admin_uri_;
    std::atomic<std::int64_t> now_{1'800'000'000};
    std::unique_ptr<backend::Service> service_;
    std::string base_url_;
    std::string db_url_;
    int port_ = 0;
    std::string title_id_;
};

}  // namespace backend_test
