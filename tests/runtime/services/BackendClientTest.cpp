// The game's backend client against the real service over loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <thread>

#include "backend/ServiceHarness.h"
#include "runtime/services/BackendClient.h"

using runtime::BackendClient;
using runtime::BackendError;
using runtime::MainLoopQueue;

namespace {

// Gives each test its own service and a client connected to it. Answers come back through queue_,
// which the test pumps itself, so the test thread plays the part of the game's main loop.
class BackendClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service_ =
            std::make_unique<backend_test::ServiceHarness>(backend_test::ServiceHarness::Config{});
        client_ = make_client(service_->base_url());
    }

    // All clients made here share queue_, so pumping it once serves whichever client a test uses.
    // Tests override the worker count when order matters and the read timeout when they expect
    // silence.
    std::unique_ptr<BackendClient> make_client(
        const std::string& url, std::size_t workers = 4,
        std::chrono::milliseconds read_timeout = std::chrono::milliseconds(10000)) {
        BackendClient::Settings s;
        s.base_url = url;
        s.title_id = "skyduel";
        s.workers = workers;
        s.connect_timeout = std::chrono::milliseconds(1000);
        s.read_timeout = read_timeout;
        return std::make_unique<BackendClient>(queue_, s);
    }

    // Sends one request and runs the main loop until its answer arrives.
    template <class T, class Send>
    T ok(Send send) {
        // The callbacks write into these locals by reference, so the loop below pumps until one of
        // them has been filled. T appears in no parameter that could reveal it, so callers name it
        // explicitly.
        std::optional<T> value;
        std::optional<BackendError> error;
        send([&](const T& v) { value = v; }, [&](const BackendError& e) { error = e; });
        EXPECT_TRUE(backend_test::pump_until(queue_, [&] { return value || error; }));
        // A failed request is recorded with its report and a default T is returned, so the test
        // goes on and later expectations may fail as a consequence.
        if (error) ADD_FAILURE() << error->report();
        return value.value_or(T{});
    }
    // Mirror of ok(): an answer counts as the test failure and the error is the result. Without an
    // error it returns a default BackendError, whose code then fails the caller's comparison.
    template <class T, class Send>
    BackendError fails(Send send) {
        std::optional<T> value;
        std::optional<BackendError> error;
        send([&](const T& v) { value = v; }, [&](const BackendError& e) { error = e; });
        EXPECT_TRUE(backend_test::pump_until(queue_, [&] { return value || error; }));
        EXPECT_FALSE(value.has_value()) << "succeeded unexpectedly";
        return error.value_or(BackendError{});
    }

    // Members are destroyed in reverse order, so the client goes first, then the service, and the
    // queue that the client was built with goes last.
    MainLoopQueue queue_;
    std::unique_ptr<backend_test::ServiceHarness> service_;
    std::unique_ptr<BackendClient> client_;
};

TEST_F(BackendClientTest, EveryOperationAnswersWithTheFieldsTheGameReads) {
    auto& c = *client_;
    // In these lambdas y is the success callback and n the failure callback that ok() or fails()
    // supplies.
    auto login = ok<runtime::LoginResult>(
        [&](auto y, auto n) { c.login_with_device_id("client-device-1", true, y, n); });
    EXPECT_TRUE(login.newly_created);
    EXPECT_FALSE(login.player_id.empty());
    EXPECT_TRUE(c.has_session());

    auto stats = ok<std::vector<runtime::StatisticValue>>(
        [&](auto y, auto n) { c.get_player_statistics(y, n); });
    EXPECT_TRUE(stats.empty());
    ok<runtime::UpdateStatisticsResult>([&](auto y, auto n) {
        c.update_player_statistics({{"playerxp", 0}, {"playerlevel", 1}}, y, n);
    });
    stats = ok<std::vector<runtime::StatisticValue>>(
        [&](auto y, auto n) { c.get_player_statistics(y, n); });
    ASSERT_EQ(stats.size(), 2u);
    // playerxp was sent first but playerlevel comes back first, so the answer does not follow the
    // sending order.
    EXPECT_EQ(stats[0].statistic_name, "playerlevel");
    EXPECT_EQ(stats[0].value, 1);

    auto canon = ok<std::vector<runtime::CatalogItem>>(
        [&](auto y, auto n) { c.get_catalog_items("canon", y, n); });
    ASSERT_FALSE(canon.empty());
    EXPECT_EQ(canon[0].item_id, "canon0");
    EXPECT_EQ(canon[0].display_name, "canon0");
    ASSERT_EQ(canon[0].virtual_currency_prices.size(), 2u);
    EXPECT_EQ(canon[0].virtual_currency_prices[0],
              (std::pair<std::string, std::uint32_t>{"MT", 0}));
    EXPECT_EQ(canon[1].virtual_currency_prices[0].first, "RU");

    auto bought = ok<runtime::PurchaseResult>(
        [&](auto y, auto n) { c.purchase_item("canon", "canon1", "RU", 15, y, n); });
    ASSERT_EQ(bought.items.size(), 1u);
    EXPECT_EQ(bought.items[0].catalog_version, "canon");
    // The price of 15 leaves 5, so a new player starts with 20 RU.
    EXPECT_EQ(bought.balance, 5);

    auto added = ok<runtime::ModifyCurrencyResult>(
        [&](auto y, auto n) { c.add_user_virtual_currency("CO", 250, y, n); });
    // The 250 added here lead to 1250, so the account held 1000 CO before.
    EXPECT_EQ(added.balance, 1250);
    auto taken = ok<runtime::ModifyCurrencyResult>(
        [&](auto y, auto n) { c.subtract_user_virtual_currency("CO", 50, y, n); });
    // balance_change is signed: taking 50 reports -50 and leaves the 1200 that the inventory shows
    // below.
    EXPECT_EQ(taken.balance_change, -50);

    auto inv = ok<runtime::InventoryResult>([&](auto y, auto n) { c.get_user_inventory(y, n); });
    ASSERT_EQ(inv.inventory.size(), 1u);
    EXPECT_EQ(inv.inventory[0].item_id, "canon1");
    EXPECT_EQ(inv.inventory[0].display_name, "canon1");
    EXPECT_EQ(inv.virtual_currency.at("CO"), 1200);
    EXPECT_EQ(inv.virtual_currency.at("RU"), 5);

    auto linked = ok<runtime::AddLoginResult>([&](auto y, auto n) {
        c.add_username_password("Client@Example.com", "pass-word", "clienty", y, n);
    });
    // The address was sent with capitals and comes back in lower case, the form used for the login
    // that follows.
    EXPECT_EQ(linked.email, "client@example.com");
    auto again = ok<runtime::LoginResult>(
        [&](auto y, auto n) { c.login_with_email("client@example.com", "pass-word", y, n); });
    // The e-mail login must lead to the account first created with the device id, not to a new
    // one.
    EXPECT_EQ(again.player_id, login.player_id);
    auto registered = ok<runtime::LoginResult>(
        [&](auto y, auto n) { c.register_user("fresh@example.com", "pass-word", "freshy", y, n); });
    EXPECT_TRUE(registered.newly_created);
}

TEST_F(BackendClientTest, CallbacksRunOnlyOnTheMainLoopInTheOrderAnswersArrive) {
    // A single worker makes the order of answers predictable; with the usual four, requests could
    // overtake one another.
    auto one_worker = make_client(service_->base_url(), 1);
    ok<runtime::LoginResult>(
        [&](auto y, auto n) { one_worker->login_with_device_id("order-device", true, y, n); });
    const auto main_thread = std::this_thread::get_id();
    std::vector<std::string> order;
    bool off_thread = false;
    const char* catalogs[] = {"aircraft", "canon", "missile", "agm",    "color",
                              "flag",     "wing",  "armor",   "reactor"};
    for (const char* name : catalogs) {
        // name is captured by value because the callbacks run after this loop has ended. The flag
        // and the list are captured by reference and outlive the pumping below.
        one_worker->get_catalog_items(
            name,
            [&, name](const auto&) {
                off_thread |= std::this_thread::get_id() != main_thread;
                order.push_back(name);
            },
            [&](const BackendError& e) { ADD_FAILURE() << e.report(); });
    }
    // Nothing runs until the main loop drains.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The requests have had 50 ms to be answered, yet the list must be empty because nobody has
    // pumped the queue.
    EXPECT_TRUE(order.empty());
    // Nine is the number of catalogs above and has to change together with that list.
    ASSERT_TRUE(backend_test::pump_until(queue_, [&] { return order.size() == 9; }));
    EXPECT_FALSE(off_thread);
    // One worker answers one request after the other, so arrival order is
    // sending order here.
    EXPECT_EQ(order, std::vector<std::string>(std::begin(catalogs), std::end(catalogs)));
}

TEST_F(BackendClientTest, ServiceErrorsCarryCodeAndAReportWithoutSecrets) {
    auto& c = *client_;
    BackendError e = fails<runtime::LoginResult>(
        [&](auto y, auto n) { c.login_with_email("ghost@example.com", "Secret-Pass-1", y, n); });
    EXPECT_EQ(e.code, "AccountNotFound");
    EXPECT_EQ(e.http_status, 404);
    // The whole text is compared, which fixes the layout: method and path, code, HTTP status, then
    // the message.
    EXPECT_EQ(
        e.report(),
        "POST /v1/login/email: AccountNotFound (HTTP 404): no account has that e-mail address");
    EXPECT_EQ(e.report().find("Secret-Pass-1"), std::string::npos);

    // The only login so far failed, so the client still has no session and the inventory must be
    // refused.
    BackendError unauth =
        fails<runtime::InventoryResult>([&](auto y, auto n) { c.get_user_inventory(y, n); });
    EXPECT_EQ(unauth.code, "NotAuthenticated");

    ok<runtime::LoginResult>(
        [&](auto y, auto n) { c.login_with_device_id("poor-device", true, y, n); });
    // The new account has far less than 300 RU: the purchase test above shows a start of 20.
    BackendError poor = fails<runtime::PurchaseResult>(
        [&](auto y, auto n) { c.purchase_item("aircraft", "Aircraft8", "RU", 300, y, n); });
    EXPECT_EQ(poor.code, "InsufficientFunds");
    EXPECT_NE(poor.report().find("POST /v1/purchase"), std::string::npos);

    // A name with path parts must be rejected, not answered with some other resource.
    BackendError bad_name = fails<std::vector<runtime::CatalogItem>>(
        [&](auto y, auto n) { c.get_catalog_items("../inventory", y, n); });
    EXPECT_EQ(bad_name.code, "InvalidRequest");

    // This stays last because the empty title remains set on the client that the earlier checks
    // share.
    c.set_title_id("");
    BackendError no_title = fails<std::vector<runtime::StatisticValue>>(
        [&](auto y, auto n) { c.get_player_statistics(y, n); });
    EXPECT_EQ(no_title.code, "NotReady");
}

TEST_F(BackendClientTest, UnreachableOrSilentServicesReportErrorsInsteadOfHanging) {
    auto nowhere = make_client("http://127.0.0.1:" + std::to_string(backend_test::closed_port()));
    BackendError refused = fails<runtime::LoginResult>(
        [&](auto y, auto n) { nowhere->login_with_device_id("some-device", true, y, n); });
    EXPECT_EQ(refused.code, "ConnectionFailed");
    // No HTTP answer was ever received, so the status is 0 rather than a server code.
    EXPECT_EQ(refused.http_status, 0);

    // Accepts connections and never says a word.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which lets the system pick a free one; getsockname reads it back
    // below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The kernel completes connections for a listening socket even though accept() is not called,
    // so the client connects and then waits for a reply until its read timeout.
    ASSERT_EQ(::listen(fd, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The 300 ms limit replaces the default of 10 s, so the expected timeout comes quickly.
    auto silent = make_client("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), 1,
                              std::chrono::milliseconds(300));
    BackendError timeout = fails<runtime::LoginResult>(
        [&](auto y, auto n) { silent->login_with_device_id("some-device", true, y, n); });
    EXPECT_EQ(timeout.code, "Timeout");
    // The client is destroyed before the socket is closed, so the silent peer is still there while
    // its worker shuts down.
    silent.reset();
    ::close(fd);
}

// Works on the address rules alone, with a made-up environment in place of the process's own, so
// no service is needed.
TEST(BackendAddressTest, RemoteAddressesAreCheckedBeforeUse) {
    auto env = [](std::map<std::string, std::string> vars) {
        // The map is captured by value, so the returned pointers stay valid as long as this
        // function object does. A missing name gives null, as getenv does.
        return [vars](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    };
    EXPECT_EQ(BackendClient::resolve_remote_url("", env({})), "");
    // The slash at the end is removed from the result.
    EXPECT_EQ(BackendClient::resolve_remote_url("https://play.example.com/", env({})),
              "https://play.example.com");
    // Plain http is accepted here because the address is loopback.
    EXPECT_EQ(BackendClient::resolve_remote_url(
                  "", env({{"SKYDUEL_BACKEND_URL", "http://127.0.0.1:8080"}})),
              "http://127.0.0.1:8080");
    // When both are given, the environment wins over the setting.
    EXPECT_EQ(BackendClient::resolve_remote_url(
                  "https://setting.example.com",
                  env({{"SKYDUEL_BACKEND_URL", "https://env.example.com"}})),
              "https://env.example.com");
    // In turn these have a foreign scheme, a user and password, a path, and plain http to an
    // address that is not loopback.
    for (const char* bad : {"ftp://x.example.com", "https://user:pw@x.example.com",
                            "https://x.example.com/path", "http://10.1.2.3:8080"}) {
        EXPECT_THROW(BackendClient::resolve_remote_url(bad, env({})), std::invalid_argument) << bad;
    }
    // The address refused just above passes once the environment allows plain text.
    EXPECT_EQ(BackendClient::resolve_remote_url("http://10.1.2.3:8080",
                                                env({{"SKYDUEL_BACKEND_ALLOW_PLAINTEXT", "1"}})),
              "http://10.1.2.3:8080");
    EXPECT_EQ(BackendClient::resolve_title_id("", env({})), "skyduel");
    EXPECT_EQ(BackendClient::resolve_title_id("x", env({{"SKYDUEL_TITLE_ID", "y"}})), "y");
}

}  // namespace
