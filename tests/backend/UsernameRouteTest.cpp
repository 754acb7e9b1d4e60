// POST /v1/account/username: the current account's user name, checked by the
// title's account rules and unique across accounts in any case, once per
// storage backend.
#include <gtest/gtest.h>

#include "ServiceHarness.h"

using backend_test::Reply;
using backend_test::ServiceHarness;
using backend_test::StoreKind;
using nlohmann::json;

namespace {

class UsernameRouteTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            std::string why;
            if (ServiceHarness::postgres_uri(why).empty() && !why.empty()) GTEST_SKIP() << why;
        }
        ServiceHarness::Config c;
        c.store = GetParam();
        service = std::make_unique<ServiceHarness>(c);
    }
    Reply name(const std::string& username, const std::string& ticket) {
        return service->post("/v1/account/username", {{"username", username}}, ticket);
    }
    std::unique_ptr<ServiceHarness> service;
};

TEST_P(UsernameRouteTest, AGuestNamesItselfAndTheNameIsChecked) {
    const std::string guest = service->guest("device-one-0001");
    const std::string other = service->guest("device-two-0002");
    Reply ok = name("Maverick", guest);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.json["username"], "Maverick");
    EXPECT_EQ(name("Maverick", guest).status, 200);  // its own name again
    struct Case {
        std::string username;
        int status;
        const char* code;
    };
    for (const Case& c :
         {Case{"maverick", 409, "UsernameTaken"}, Case{"", 400, "InvalidRequest"},
          Case{"AB", 400, "InvalidRequest"}, Case{std::string(21, 'x'), 400, "InvalidRequest"},
          Case{"Ace Pilot", 400, "InvalidRequest"}}) {
        Reply r = name(c.username, other);
        EXPECT_EQ(r.status, c.status) << c.username;
        EXPECT_EQ(r.code(), c.code) << c.username;
    }
    // A registration cannot take it either.
    Reply reg = service->post(
        "/v1/register",
        {{"email", "m@example.test"}, {"password", "long enough"}, {"username", "MAVERICK"}});
    EXPECT_EQ(reg.code(), "UsernameTaken");
}

TEST_P(UsernameRouteTest, ItNeedsASession) {
    EXPECT_EQ(name("Maverick", "").status, 401);
    EXPECT_EQ(name("Maverick", "no-such-ticket").code(), "NotAuthenticated");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, UsernameRouteTest, ::testing::Values(StoreKind::Sqlite),
                         [](const auto&) { return std::string("Store"); });
INSTANTIATE_TEST_SUITE_P(Postgres, UsernameRouteTest, ::testing::Values(StoreKind::Postgres),
                         [](const auto&) { return std::string("Store"); });

}  // namespace
