/*
 * Creates the backend client, connectivity checker and social client together on the first call of
 * an accessor, then hands out references to them. Every accessor goes through connect(), which
 * returns at once when backend_ is set, so the address is chosen once per object. The function
 * that starts an embedded backend is shared by all instances and has to be installed before that
 * first call if no remote address is configured.
 */
#include "runtime/services/OnlineServices.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/ConnectivityChecker.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/SocialClient.h"

namespace runtime {

namespace {
OnlineServices::EmbeddedStarter& embedded_starter() {
    // A function-local static is built on its first use, so installing a starter works even during
    // static initialisation.
    static OnlineServices::EmbeddedStarter start;
    return start;
}
}  // namespace

void OnlineServices::set_embedded_backend(EmbeddedStarter start) {
    embedded_starter() = std::move(start);
}

OnlineServices::OnlineServices(Engine& engine) : engine_(engine) {}

OnlineServices::~OnlineServices() {
    // The social client calls through the backend client; the checker stands alone.
    connectivity_.reset();
    social_.reset();
    backend_.reset();
}

void OnlineServices::connect() {
    if (backend_) return;
    auto env = [](const char* name) -> const char* { return std::getenv(name); };
    std::string url = BackendClient::resolve_remote_url("", env);
    // A remote address wins; the starter runs only when there is none, and an empty std::function
    // tests false.
    if (url.empty()) {
        if (!embedded_starter())
            throw std::runtime_error("no backend address and no embedded backend");
        url = embedded_starter()();
    }
    base_url_ = url;
    backend_ = std::make_unique<BackendClient>(
        engine_.main_queue(),
        BackendClient::Settings{url, BackendClient::resolve_title_id("", env)});
    // Every answer joins the event log: the route, how it ended and how long it took.
    backend_->set_answer_listener([this](const BackendAnswer& a) {
        event_json fields = {{"route", a.route}};
        if (a.code.empty()) {
            fields["status"] = a.http_status;
        } else {
            // A coded failure with no HTTP status is logged as "error"; both branches are
            // event_json so that the conditional has one type.
            fields["status"] = a.http_status > 0 ? event_json(a.http_status) : event_json("error");
            fields["code"] = a.code;
        }
        // Rounds to a tenth of a millisecond: 12.34 becomes 123.4, then 123, then 12.3.
        fields["ms"] = std::round(a.ms * 10.0) / 10.0;
        engine_.emit("backend", std::move(fields));
    });
    connectivity_ = std::make_unique<ConnectivityChecker>(engine_.main_queue(),
                                                          ConnectivityChecker::for_backend(url));
    social_ = std::make_unique<SocialClient>(
        engine_.main_queue(), *backend_,
        SocialClient::Settings{DataFolder::of(engine_) / "social-identity", "Pilot", true});
}

BackendClient& OnlineServices::backend() {
    connect();
    return *backend_;
}

SocialClient& OnlineServices::social() {
    connect();
    return *social_;
}

ConnectivityChecker& OnlineServices::connectivity() {
    connect();
    return *connectivity_;
}

const std::string& OnlineServices::base_url() {
    connect();
    return base_url_;
}

}  // namespace runtime
