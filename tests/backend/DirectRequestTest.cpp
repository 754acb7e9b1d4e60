// The service answers requests handed to it directly, without a socket and
// without serving, through the same routes, checks and handlers as over HTTP.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "backend/HttpApi.h"
#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "backend/ServiceHarness.h"

namespace {

using nlohmann::json;

// Each test gets a new fixture, and with it a new service on its own in-memory SQLite database, so
// accounts made in one test are not there in the next. The tests go through send(), which builds a
// request, passes it to the service's handle() and returns the filled response by value. State
// between calls, such as a registered account, lives in the service; the caller carries the
// session ticket from one call to the next.
class DirectRequestTest : public ::testing::Test {
  protected:
    DirectRequestTest() {
        backend::ServiceOptions o;
        o.db_url = "sqlite::memory:";
        o.title_path = backend_test::shipped_title_path().string();
        o.social_secret = std::string(40, 's');
        o.password_cost = backend::PasswordHasher::Cost::Minimum;
        o.access_log = backend::HttpApi::AccessLog::Off;
        o.log_level = backend::ServiceLog::Level::Warning;
        service_ = std::make_unique<backend::Service>(std::move(o));
    }
    backend::HttpResponse send(const std::string& method, const std::string& path,
                               const json& body = nullptr, const std::string& ticket = "") {
        backend::HttpRequest r;
        r.method = method;
        r.path = path;
        // A null body becomes an empty string; dump() would turn it into the four characters
        // "null".
        r.body = body.is_null() ? "" : body.dump();
        // There is no connection to take the peer address from, so the request has to carry one.
        r.client_address = "192.0.2.1";
        r.request_id = "direct";
        r.headers.emplace_back(backend::HttpApi::kTitleHeader, "skyduel");
        // An empty ticket leaves the header out altogether, which is how the 401 case below is
        // reached.
        if (!ticket.empty()) r.headers.emplace_back("Authorization", "Bearer " + ticket);
        backend::HttpResponse res;
        service_->handle(r, res);
        return res;
    }
    std::unique_ptr<backend::Service> service_;
};

TEST_F(DirectRequestTest, AServiceThatIsNotServingAnswersThroughItsHandlers) {
    EXPECT_EQ(service_->port(), 0);
    EXPECT_EQ(send("GET", "/generate_204").status, 204);
    backend::HttpResponse signed_up =
        send("POST", "/v1/register",
             {{"email", "pilot@example.test"}, {"password", "secret-99"}, {"username", "Ace_01"}});
    // This has to be an ASSERT: after a refusal the body may hold no session_ticket, and at()
    // would throw.
    ASSERT_EQ(signed_up.status, 200) << signed_up.body;
    const std::string ticket = json::parse(signed_up.body).at("session_ticket");
    backend::HttpResponse inventory = send("GET", "/v1/inventory", nullptr, ticket);
    ASSERT_EQ(inventory.status, 200);
    EXPECT_EQ(json::parse(inventory.body).at("balances").at("CO"), 1000);
    EXPECT_EQ(send("GET", "/v1/inventory").status, 401);
    // The null body is sent empty, so registration is refused with 400.
    EXPECT_EQ(send("POST", "/v1/register", nullptr).status, 400);
    EXPECT_EQ(send("GET", "/v1/nowhere").status, 404);
}

TEST_F(DirectRequestTest, TheRouteTableIsTheDocumentedOne) {
    const std::vector<std::pair<std::string, std::string>> documented = {
        {"POST", "/v1/login/email"},
        {"POST", "/v1/register"},
        {"POST", "/v1/account/email"},
        {"POST", "/v1/account/username"},
        {"POST", "/v1/login/device"},
        {"POST", "/v1/login/social"},
        {"POST", "/v1/social/token"},
        {"GET", "/v1/statistics"},
        {"POST", "/v1/statistics"},
        {"GET", "/v1/catalogs/{catalog}"},
        {"GET", "/v1/inventory"},
        {"POST", "/v1/purchase"},
        {"POST", "/v1/currency/add"},
        {"POST", "/v1/currency/subtract"},
        {"GET", "/generate_204"},
        {"GET", "/healthz"},
        {"GET", "/metrics"}};
    // Vector equality also compares order, so a route that is added, removed or moved fails here
    // until the list matches.
    EXPECT_EQ(service_->routes(), documented);
}

}  // namespace
