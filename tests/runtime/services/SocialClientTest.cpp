// The social network client stand-in against the service's sign-in provider.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "backend/ServiceHarness.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/SocialClient.h"

using runtime::SocialClient;

namespace {

// Runs a real service and a client for it on one queue. Answers arrive only while that queue is
// pumped, so the helpers below turn each asynchronous call into a blocking one.
class SocialClientTest : public ::testing::Test {
  protected:
    SocialClientTest()
        : service_(backend_test::ServiceHarness::Config{}),
          backend_(queue_, {service_.base_url(), "skyduel"}) {}

    SocialClient::Settings settings(bool auto_consent = true) {
        SocialClient::Settings s;
        // Each call within a test gives the same path, so clients made one after another share one
        // stored identity.
        s.identity_file = folder_.path() / "social-identity";
        s.display_name = "Goose";
        s.auto_consent = auto_consent;
        return s;
    }

    void init(SocialClient& social) {
        bool done = false;
        social.init([&] { done = true; });
        ASSERT_TRUE(backend_test::pump_until(queue_, [&] { return done; }));
        ASSERT_TRUE(social.is_initialized());
    }

    // Returns the login's outcome. Success is an empty error with cancelled false, so a wait that
    // times out yields "no answer" and can't pass for success.
    SocialClient::LoginResult log_in(SocialClient& social) {
        std::optional<SocialClient::LoginResult> result;
        social.log_in_with_read_permissions([&](const auto& r) { result = r; });
        EXPECT_TRUE(backend_test::pump_until(queue_, [&] { return result.has_value(); }));
        return result.value_or(SocialClient::LoginResult{"no answer", false});
    }

    // Trades a social token for the backend's player id. Either callback ends the wait; an error
    // is recorded as a test failure and gives an empty id.
    std::string backend_login(const std::string& token) {
        std::optional<std::string> player;
        std::optional<runtime::BackendError> error;
        backend_.login_with_social_token(
            token, true, [&](const runtime::LoginResult& r) { player = r.player_id; },
            [&](const runtime::BackendError& e) { error = e; });
        EXPECT_TRUE(backend_test::pump_until(queue_, [&] { return player || error; }));
        if (error) ADD_FAILURE() << error->report();
        return player.value_or("");
    }

    backend_test::TempFolder folder_;
    // Members are built in this order, and backend_ needs both the queue and the service's
    // address, so it has to come last. It is also destroyed first, while both still exist.
    runtime::MainLoopQueue queue_;
    backend_test::ServiceHarness service_;
    runtime::BackendClient backend_;
};

TEST_F(SocialClientTest, ConsentedLoginGivesATokenTheBackendAccepts) {
    SocialClient social(queue_, backend_, settings());
    EXPECT_FALSE(social.is_initialized());
    init(social);
    struct stat st {};
    // Initialising is enough to create the identity file, before any login. Only its owner may
    // read or write it.
    ASSERT_EQ(::stat(settings().identity_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(social.is_logged_in());
    SocialClient::LoginResult r = log_in(social);
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.cancelled);
    ASSERT_TRUE(social.is_logged_in());
    std::string player = backend_login(social.access_token());
    EXPECT_FALSE(player.empty());

    social.log_out();
    EXPECT_FALSE(social.is_logged_in());
    EXPECT_EQ(social.access_token(), "");

    // The identity belongs to the device: a new client there is the same player.
    SocialClient later(queue_, backend_, settings());
    init(later);
    ASSERT_EQ(log_in(later).error, "");
    // The token comes from a second client after a logout, yet it leads to the same player because
    // the identity file was kept.
    EXPECT_EQ(backend_login(later.access_token()), player);
}

TEST_F(SocialClientTest, RefusedConsentIsACancelWithAnEmptyErrorText) {
    // With neither automatic consent nor a prompt there is nobody to agree, so the login ends as
    // cancelled rather than as an error.
    SocialClient headless(queue_, backend_, settings(/*auto_consent=*/false));
    init(headless);
    SocialClient::LoginResult refused = log_in(headless);
    EXPECT_EQ(refused.error, "");
    EXPECT_TRUE(refused.cancelled);
    EXPECT_FALSE(headless.is_logged_in());

    // The window's dialog answers later; the prompt names who continues.
    SocialClient windowed(queue_, backend_, settings(false));
    std::string asked;
    std::function<void(bool)> answer;
    windowed.set_consent_prompt([&](const std::string& name, std::function<void(bool)> a) {
        asked = name;
        // Keeping the answer function lets the test reply after the login call has returned, as a
        // dialog would.
        answer = std::move(a);
    });
    init(windowed);
    std::optional<SocialClient::LoginResult> result;
    windowed.log_in_with_read_permissions([&](const auto& r) { result = r; });
    // The queue has not been pumped since the login call, so this also shows that the prompt is
    // opened directly by it.
    EXPECT_EQ(asked, "Goose");
    ASSERT_TRUE(answer);
    answer(true);
    ASSERT_TRUE(backend_test::pump_until(queue_, [&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "");
    EXPECT_TRUE(windowed.is_logged_in());
}

TEST_F(SocialClientTest, LoginBeforeInitialiseOrWithoutProviderReportsAnError) {
    SocialClient social(queue_, backend_, settings());
    EXPECT_NE(log_in(social).error, "");

    // Nothing listens on this port. Initialising still succeeds without the provider, and the
    // failed connection shows up only at login.
    runtime::BackendClient nowhere(
        queue_, {"http://127.0.0.1:" + std::to_string(backend_test::closed_port()), "skyduel"});
    SocialClient offline(queue_, nowhere, settings());
    init(offline);
    SocialClient::LoginResult r = log_in(offline);
    EXPECT_NE(r.error.find("ConnectionFailed"), std::string::npos) << r.error;
    EXPECT_FALSE(offline.is_logged_in());
}

}  // namespace
