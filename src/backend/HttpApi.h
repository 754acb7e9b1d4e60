#pragma once

#include <functional>
#include <string>

#include "backend/Accounts.h"
#include "backend/Economy.h"
#include "backend/Metrics.h"
#include "backend/Storage.h"
#include "backend/TitleConfig.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

// The HTTP face of the service: routes, JSON in and out, errors as
// {"code": …, "message": …} with a fitting status, metrics per route.
// The route table is in src/backend/README.md.
class HttpApi {
  public:
    HttpApi(Accounts& accounts, Economy& economy, Storage& storage, const TitleConfig& title,
            Metrics& metrics);

    void install(httplib::Server& server);

    static constexpr const char* kTitleHeader = "X-Title-Id";

  private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    void add(httplib::Server& server, const char* method, const std::string& pattern,
             const std::string& route, bool versioned, Handler handler);
    std::int64_t session_account(const httplib::Request& req);

    Accounts& accounts_;
    Economy& economy_;
    Storage& storage_;
    const TitleConfig& title_;
    Metrics& metrics_;
};

}  // namespace backend
