#include "backend/EmbeddedService.h"

#include "backend/SecretFile.h"
#include "backend/Service.h"

namespace backend {

EmbeddedService::EmbeddedService(const Options& options) {
    ServiceOptions o;
    o.db_url = "sqlite:" + (options.data_folder / kDatabaseFile).string();
    o.host = "127.0.0.1";
    o.port = 0;
    o.title_path = options.title_path.string();
    o.social_secret = SecretFile::load_or_create(options.data_folder / kSecretFile);
    o.password_cost = options.password_cost;
    o.threads = 16;
    o.http_threads = 1;
    o.database.pool_size = 4;
    // One player's game on loopback: a small server.
    o.http.max_connections = 256;
    o.access_log = HttpApi::AccessLog::Off;
    // The game's stderr is for the game; only trouble is worth showing there.
    o.log_level = ServiceLog::Level::Warning;
    service_ = std::make_unique<Service>(std::move(o));
    service_->start();
    base_url_ = service_->base_url();
}

EmbeddedService::~EmbeddedService() = default;

}  // namespace backend
