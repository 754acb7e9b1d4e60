#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/Accounts.h"
#include "backend/Economy.h"
#include "backend/HttpServer.h"
#include "backend/Metrics.h"
#include "backend/TitleConfig.h"

namespace backend {

class DatabaseHealth;

// The HTTP face of the service: routes, JSON in and out, errors as
// {"code": …, "message": …} with a fitting status, metrics per route and an
// access log line per request. The route table is in src/backend/README.md.
class HttpApi : public HttpServer::Application {
  public:
    enum class AccessLog { Off, On, WithAddress };

    // `database_up` tells /healthz whether the database answers; it must not
    // wait for the database itself.
    HttpApi(Accounts& accounts, Economy& economy, const TitleConfig& title, Metrics& metrics,
            std::function<bool()> database_up, AccessLog access_log);

    bool answers_at_once(const HttpRequest& request) const override;
    void handle(const HttpRequest& request, HttpResponse& response) override;
    void refuse(const HttpRequest& request, int status, HttpResponse& response) override;

    // (method, path) of every route in table order, "{name}" for a parameter.
    std::vector<std::pair<std::string, std::string>> routes() const;

    static constexpr const char* kTitleHeader = "X-Title-Id";

  private:
    using Handler =
        std::function<void(const HttpRequest&, const std::string& parameter, HttpResponse&)>;
    struct Route {
        const char* method;
        std::string path;  // with a trailing "{…}" segment when `parameter`
        bool parameter = false;
        bool versioned = true;
        bool at_once = false;  // answered on the event loop
        Handler handler;
    };
    void add(const char* method, std::string path, bool versioned, Handler handler);
    void install();
    const Route* find(const HttpRequest& request, std::string& parameter, bool& path_known) const;
    void finish(const HttpRequest& request, const std::string& route, HttpResponse& response,
                double seconds);
    std::int64_t session_account(const HttpRequest& request);

    Accounts& accounts_;
    Economy& economy_;
    const TitleConfig& title_;
    Metrics& metrics_;
    std::function<bool()> database_up_;
    AccessLog access_log_;
    std::vector<Route> routes_;
};

}  // namespace backend
