#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/PasswordHasher.h"

namespace backend {

class Service;

// The backend inside the game's own process: SQLite in the player's data
// folder, served on an ephemeral loopback port, so the game talks HTTP to it
// exactly as to a hosted one. The sign-in provider's secret is made once per
// data folder and kept beside the database (mode 0600).
class EmbeddedService {
  public:
    struct Options {
        std::filesystem::path data_folder;  // must exist
        std::filesystem::path title_path;   // assets/backend/title.json
        PasswordHasher::Cost password_cost = PasswordHasher::Cost::Interactive;
    };

    static constexpr const char* kDatabaseFile = "backend.sqlite3";
    static constexpr const char* kSecretFile = "backend-social.key";

    // Starts serving; throws std::runtime_error (or a title / storage error)
    // when it cannot.
    explicit EmbeddedService(const Options& options);
    ~EmbeddedService();  // stops serving
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;

    // "http://127.0.0.1:PORT"
    const std::string& base_url() const { return base_url_; }

  private:
    std::unique_ptr<Service> service_;
    std::string base_url_;
};

}  // namespace backend
