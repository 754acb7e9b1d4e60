// The service's HTTP API over real loopback HTTP, once per storage backend.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "ServiceHarness.h"
#include "backend/SocialTokens.h"

using backend_test::Reply;
using backend_test::ServiceHarness;
using backend_test::StoreKind;
using nlohmann::json;

namespace {

// A title for the races: 60 items at 10 coins each and 100 coins to start,
// so exactly ten purchases can succeed.
std::string race_title() {
    json items = json::array();
    for (int i = 0; i < 60; ++i)
        items.push_back({{"id", "part" + std::to_string(i)}, {"prices", {{"CO", 10}}}});
    // The grant limits allow 5 coins per request and 60 per day, so 60 / 5 = 12 full grants pass
    // in one day.
    json title = {{"title_id", "skyduel"},
                  {"currencies", {{{"code", "CO"}, {"starting_balance", 100}}}},
                  {"catalogs", {{{"name", "parts"}, {"items", items}}}},
                  {"currency_grants", {{"CO", {{"per_request", 5}, {"per_day", 60}}}}}};
    return title.dump();
}

// The tests run once for each StoreKind handed in by the instantiations at the end of the file.
// Each test starts its own service through start and talks to it with the harness's requests.
class ApiTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    // A Postgres test is skipped only if there is no URI and a reason is given. With no URI and no
    // reason the test goes on.
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            std::string why;
            if (ServiceHarness::postgres_uri(why).empty() && !why.empty()) GTEST_SKIP() << why;
        }
    }

    // The returned pointer owns the harness, so a test has to keep it for as long as it sends
    // requests. The adjust callback lets a test change the service's options, such as lifetimes
    // and login limits.
    std::unique_ptr<ServiceHarness> start(
        std::string title_json = "", std::function<void(backend::ServiceOptions&)> adjust = {}) {
        ServiceHarness::Config c;
        c.store = GetParam();
        c.title_json = std::move(title_json);
        c.adjust = std::move(adjust);
        return std::make_unique<ServiceHarness>(c);
    }

    // Uses EXPECT because a function with a return value cannot use ASSERT. On a failed read it
    // reports the body and still returns it.
    static json inventory(const ServiceHarness& s, const std::string& ticket) {
        Reply r = s.get("/v1/inventory", ticket);
        EXPECT_EQ(r.status, 200) << r.json.dump();
        return r.json;
    }
};

// Registers one account with a mixed-case address, then tries logins and further registrations
// against it.
TEST_P(ApiTest, EmailRegistrationAndLoginAnswerEachCase) {
    auto s = start();
    json account = {{"email", "Ace@Example.com"}, {"password", "hunter22"}, {"username", "ace"}};
    Reply reg = s->post("/v1/register", account);
    ASSERT_EQ(reg.status, 200) << reg.json.dump();
    EXPECT_TRUE(reg.json["newly_created"].get<bool>());
    EXPECT_EQ(reg.json["session_ticket"].get<std::string>().size(), 64u);  // 256 bits, hex

    // The code is compared only for rows whose status is not 200.
    struct Case {
        json body;
        int status;
        const char* code;
    };
    // Case and surrounding spaces in the address do not matter. An unknown address and a wrong
    // password get different answers, and a password of five characters counts as a malformed
    // request, not as a wrong password.
    const Case cases[] = {
        {{{"email", "ace@example.com"}, {"password", "hunter22"}}, 200, ""},
        {{{"email", " ACE@example.com "}, {"password", "hunter22"}}, 200, ""},
        {{{"email", "ace@example.com"}, {"password", "wrong-one"}}, 401, "InvalidPassword"},
        {{{"email", "nobody@example.com"}, {"password", "hunter22"}}, 404, "AccountNotFound"},
        {{{"email", "not-an-address"}, {"password", "hunter22"}}, 400, "InvalidRequest"},
        {{{"email", "ace@example.com"}, {"password", "short"}}, 400, "InvalidRequest"},
        {{{"email", "ace@example.com"}}, 400, "InvalidRequest"},
    };
    for (const Case& c : cases) {
        Reply r = s->post("/v1/login/email", c.body);
        EXPECT_EQ(r.status, c.status) << c.body.dump() << " -> " << r.json.dump();
        if (c.status == 200) {
            // Both accepted spellings must lead to the account registered above and not to a new
            // one.
            EXPECT_EQ(r.json["player_id"], reg.json["player_id"]);
            EXPECT_FALSE(r.json["newly_created"].get<bool>());
        } else {
            EXPECT_EQ(r.code(), c.code) << c.body.dump();
        }
    }
    // The address differs from the registered one in case only, so it counts as taken. The same
    // holds for the username below: "ACE" clashes with "ace".
    Reply again =
        s->post("/v1/register",
                {{"email", "ace@example.com"}, {"password", "other-pass"}, {"username", "ace2"}});
    EXPECT_EQ(again.code(), "EmailTaken");
    Reply same_name =
        s->post("/v1/register",
                {{"email", "other@example.com"}, {"password", "other-pass"}, {"username", "ACE"}});
    EXPECT_EQ(same_name.code(), "UsernameTaken");
    // The failed registrations left the first password in place.
    EXPECT_EQ(
        s->post("/v1/login/email", {{"email", "ace@example.com"}, {"password", "hunter22"}}).status,
        200);
}

// Logs in with one device id three times: first without leave to create an account, then twice
// with it.
TEST_P(ApiTest, DeviceLoginCreatesOnceAndOnlyWhenAsked) {
    auto s = start();
    Reply missing =
        s->post("/v1/login/device", {{"device_id", "device-aaaa-1"}, {"create_account", false}});
    EXPECT_EQ(missing.code(), "AccountNotFound");
    Reply first =
        s->post("/v1/login/device", {{"device_id", "device-aaaa-1"}, {"create_account", true}});
    ASSERT_EQ(first.status, 200);
    // Being newly created here also proves that the refused login before it left no account
    // behind.
    EXPECT_TRUE(first.json["newly_created"].get<bool>());
    Reply second =
        s->post("/v1/login/device", {{"device_id", "device-aaaa-1"}, {"create_account", true}});
    EXPECT_FALSE(second.json["newly_created"].get<bool>());
    EXPECT_EQ(second.json["player_id"], first.json["player_id"]);
    // The player is the same, but each login hands out a ticket of its own.
    EXPECT_NE(second.json["session_ticket"], first.json["session_ticket"]);
    EXPECT_EQ(s->post("/v1/login/device", {{"device_id", "short"}}).code(), "InvalidRequest");
}

// Follows a guest from a device login to an email login and checks that both lead to the same
// player and belongings.
TEST_P(ApiTest, GuestAddsAnEmailLoginAndKeepsItsAccount) {
    auto s = start();
    Reply guest =
        s->post("/v1/login/device", {{"device_id", "guest-device-7"}, {"create_account", true}});
    std::string ticket = guest.json["session_ticket"];
    // The free aircraft marks the guest's inventory, so it can be recognised after the login by
    // email.
    ASSERT_EQ(
        s->post(
             "/v1/purchase",
             {{"catalog", "aircraft"}, {"item_id", "Aircraft0"}, {"currency", "MT"}, {"price", 0}},
             ticket)
            .status,
        200);
    // A second account takes the address that the guest tries first.
    s->post("/v1/register",
            {{"email", "taken@example.com"}, {"password", "pass-word"}, {"username", "taken"}});

    json login = {
        {"email", "guest@example.com"}, {"password", "pass-word"}, {"username", "guesty"}};
    // Without a ticket there is no account to add the login to, so the request is refused although
    // its data is good.
    EXPECT_EQ(s->post("/v1/account/email", login).code(), "NotAuthenticated");
    EXPECT_EQ(
        s->post("/v1/account/email",
                {{"email", "taken@example.com"}, {"password", "pass-word"}, {"username", "fresh"}},
                ticket)
            .code(),
        "EmailTaken");
    // This succeeds after the EmailTaken answer, so the refused attempt did not link anything to
    // the guest.
    Reply added = s->post("/v1/account/email", login, ticket);
    ASSERT_EQ(added.status, 200) << added.json.dump();
    // Address and username are both free here: the refusal comes from the account already having
    // an email login.
    EXPECT_EQ(
        s->post(
             "/v1/account/email",
             {{"email", "second@example.com"}, {"password", "pass-word"}, {"username", "second"}},
             ticket)
            .code(),
        "AccountAlreadyLinked");

    Reply by_email =
        s->post("/v1/login/email", {{"email", "guest@example.com"}, {"password", "pass-word"}});
    ASSERT_EQ(by_email.status, 200);
    EXPECT_EQ(by_email.json["player_id"], guest.json["player_id"]);
    // The aircraft bought as a guest must show up under the ticket of the email login.
    EXPECT_EQ(inventory(*s, by_email.json["session_ticket"])["items"][0]["item_id"], "Aircraft0");
}

// Takes a token from the service itself, signs in with it twice, and then tries changed, foreign
// and expired ones.
TEST_P(ApiTest, SocialTokensFromTheProviderSignInAndForgeriesDoNot) {
    auto s = start();
    std::string subject(48, 'k');
    Reply issued =
        s->post("/v1/social/token", {{"subject", subject}, {"display_name", "Maverick"}});
    ASSERT_EQ(issued.status, 200) << issued.json.dump();
    std::string token = issued.json["access_token"];
    Reply first = s->post("/v1/login/social", {{"access_token", token}, {"create_account", true}});
    ASSERT_EQ(first.status, 200) << first.json.dump();
    EXPECT_TRUE(first.json["newly_created"].get<bool>());
    // The new account gets its username from the display name in the token.
    EXPECT_EQ(first.json["username"], "Maverick");
    Reply again = s->post("/v1/login/social", {{"access_token", token}, {"create_account", true}});
    EXPECT_EQ(again.json["player_id"], first.json["player_id"]);

    // These two issue well-formed tokens that differ in one respect each: the first signs with a
    // secret of its own, the second names another title. They use the service's present time, so
    // age is not the cause of a refusal.
    backend::SocialTokens other_secret(std::string(40, 'x'), "skyduel", 3600);
    backend::SocialTokens other_title(std::string(40, 's'), "another-title", 3600);
    std::string tampered = token;
    // An 'A' becomes 'B' and any other character becomes 'A', so the token is sure to change.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    // The last two entries are the token cut off at its last dot and a text that has no token
    // form.
    const std::string forged[] = {
        other_secret.issue(subject, "Maverick", s->now()),
        other_title.issue(subject, "Maverick", s->now()),
        tampered,
        token.substr(0, token.rfind('.')),
        "not-a-token",
    };
    for (const std::string& f : forged) {
        // Account creation is allowed here, so a missing account cannot be the reason for the
        // refusal.
        Reply r = s->post("/v1/login/social", {{"access_token", f}, {"create_account", true}});
        EXPECT_EQ(r.code(), "InvalidSocialToken") << f;
    }
    // One second past an hour, moved on the harness's clock without real waiting. The token
    // accepted twice above is now refused.
    s->advance_clock(3601);
    EXPECT_EQ(
        s->post("/v1/login/social", {{"access_token", token}, {"create_account", true}}).code(),
        "InvalidSocialToken");
    EXPECT_EQ(s->post("/v1/social/token", {{"subject", "short"}, {"display_name", "x"}}).code(),
              "InvalidRequest");
}

// Buys the six starter items at price 0 and compares the inventory before and after.
TEST_P(ApiTest, NewAccountGetsStarterItemsAtZeroAndBalancesForEveryCurrency) {
    auto s = start();
    std::string ticket = s->guest("starter-device");
    json fresh = inventory(*s, ticket);
    EXPECT_TRUE(fresh["items"].empty());
    EXPECT_EQ(fresh["balances"]["CO"], 1000);
    EXPECT_EQ(fresh["balances"]["RU"], 20);

    // The order matters: the inventory is compared entry by entry with this list below, so items
    // must come back in the order they were bought. An alphabetical listing would put agm before
    // aircraft and fail.
    const std::pair<const char*, const char*> starters[] = {
        {"aircraft", "Aircraft0"}, {"agm", "agm0"},         {"canon", "canon0"},
        {"flag", "flag0"},         {"missile", "missile0"}, {"color", "color0"}};
    for (auto [catalog, item] : starters) {
        Reply r = s->post(
            "/v1/purchase",
            {{"catalog", catalog}, {"item_id", item}, {"currency", "MT"}, {"price", 0}}, ticket);
        ASSERT_EQ(r.status, 200) << item << " " << r.json.dump();
        EXPECT_EQ(r.json["items"][0]["display_name"], item);
    }
    json after = inventory(*s, ticket);
    ASSERT_EQ(after["items"].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(after["items"][i]["catalog"], starters[i].first);
        EXPECT_EQ(after["items"][i]["item_id"], starters[i].second);
    }
    // Whole balance objects are compared, so a change in any currency would show, not just in the
    // one used for the purchases.
    EXPECT_EQ(after["balances"], fresh["balances"]);
}

// Reads two catalogs, one as parsed JSON for the order of its items and one as raw text for the
// order of its prices.
TEST_P(ApiTest, CatalogsListItemsInIndexOrderWithPricesInListedOrder) {
    auto s = start();
    std::string ticket = s->guest("catalog-device");
    Reply aircraft = s->get("/v1/catalogs/aircraft", ticket);
    ASSERT_EQ(aircraft.status, 200);
    ASSERT_EQ(aircraft.json["items"].size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(aircraft.json["items"][i]["item_id"], "Aircraft" + std::to_string(i));
    // The first listed price is the one the game shows; order must survive.
    httplib::Client raw("127.0.0.1", s->port());
    // The library's default JSON type keeps object keys sorted, so a parsed reply would lose the
    // order that was sent. The raw body is searched instead, and the title and ticket headers are
    // set by hand.
    auto r = raw.Get("/v1/catalogs/canon",
                     {{"X-Title-Id", "skyduel"}, {"Authorization", "Bearer " + ticket}});
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find(R"("prices":{"MT":0,"RU":0})"), std::string::npos) << r->body;
    // An unknown catalog and a missing ticket are told apart by their codes.
    EXPECT_EQ(s->get("/v1/catalogs/nothing", ticket).code(), "CatalogNotFound");
    EXPECT_EQ(s->get("/v1/catalogs/aircraft").code(), "NotAuthenticated");
}

// Sends purchases that must fail, compares the inventory with the one taken before them, then
// makes one purchase that goes through.
TEST_P(ApiTest, PurchaseRulesRejectWithoutChangingAnything) {
    auto s = start();
    std::string ticket = s->guest("buyer-device");
    json before = inventory(*s, ticket);
    struct Case {
        const char* catalog;
        const char* item;
        const char* currency;
        std::int64_t price;
        const char* code;
    };
    // A new player has 1000 CO and 20 RU. Aircraft1 at 2500 CO has the right price but costs too
    // much, while 1 CO or 2500 RU is not its price at all. An item is looked up within the named
    // catalog, so canon1 under aircraft is not found, and an unknown catalog gives the same
    // ItemNotFound.
    const Case rejected[] = {
        {"aircraft", "Aircraft3", "RU", 40, "InsufficientFunds"},  // 20 rubies to start
        {"aircraft", "Aircraft1", "CO", 2500, "InsufficientFunds"},
        {"aircraft", "Aircraft1", "CO", 1, "WrongPrice"},
        {"aircraft", "Aircraft1", "RU", 2500, "WrongPrice"},
        {"aircraft", "canon1", "RU", 15, "ItemNotFound"},
        {"hats", "Aircraft1", "CO", 2500, "ItemNotFound"},
    };
    for (const Case& c : rejected) {
        Reply r = s->post("/v1/purchase",
                          {{"catalog", c.catalog},
                           {"item_id", c.item},
                           {"currency", c.currency},
                           {"price", c.price}},
                          ticket);
        EXPECT_EQ(r.code(), c.code) << c.item;
    }
    // One comparison covers both items and balances after all the refusals.
    EXPECT_EQ(inventory(*s, ticket), before);

    json color = {{"catalog", "color"}, {"item_id", "color1"}, {"currency", "CO"}, {"price", 500}};
    Reply bought = s->post("/v1/purchase", color, ticket);
    ASSERT_EQ(bought.status, 200);
    // 1000 coins less the price of 500.
    EXPECT_EQ(bought.json["balance"], 500);
    // The 500 coins left would pay for it again, so the refusal is due to ownership alone, and the
    // balance below must still be 500.
    EXPECT_EQ(s->post("/v1/purchase", color, ticket).code(), "ItemAlreadyOwned");
    json after = inventory(*s, ticket);
    EXPECT_EQ(after["balances"]["CO"], 500);
    EXPECT_EQ(after["items"].size(), 1u);
}

// Fifty threads spend from one wallet at once; 100 coins at 10 each must give exactly ten
// purchases.
TEST_P(ApiTest, FiftyConcurrentPurchasesNeverOverspend) {
    auto s = start(race_title());
    std::string ticket = s->guest("race-device");
    // Atomic because the threads count at the same time. The third counter catches answers that
    // are neither a success nor a lack of coins.
    std::atomic<int> succeeded{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
        // The index is captured by value, since the loop changes it while threads run. Each thread
        // buys a different part, so ItemAlreadyOwned cannot take the place of InsufficientFunds.
        threads.emplace_back([&, i] {
            Reply r = s->post("/v1/purchase",
                              {{"catalog", "parts"},
                               {"item_id", "part" + std::to_string(i)},
                               {"currency", "CO"},
                               {"price", 10}},
                              ticket);
            if (r.status == 200)
                ++succeeded;
            else if (r.code() == "InsufficientFunds")
                ++refused;
            else
                ++other;
        });
    }
    // Waiting here makes the counts final and keeps the locals that the threads refer to alive
    // until they are done.
    for (auto& t : threads) t.join();
    EXPECT_EQ(succeeded, 10);
    EXPECT_EQ(refused, 40);
    EXPECT_EQ(other, 0);
    // Coins and items must agree with the count: nothing left and ten parts owned. A purchase that
    // took coins without giving the part, or the reverse, would show here.
    json inv = inventory(*s, ticket);
    EXPECT_EQ(inv["balances"]["CO"], 0);
    EXPECT_EQ(inv["items"].size(), 10u);
}

// Mixes grants and subtractions from many threads, then checks the limits one request at a time.
TEST_P(ApiTest, ConcurrentCurrencyChangesLoseNoUpdateAndRespectLimits) {
    auto s = start(race_title());
    std::string ticket = s->guest("wallet-device");
    std::vector<std::thread> threads;
    std::atomic<int> added{0}, limited{0};
    // 20 grants of 5 against a daily limit of 60: exactly 12 pass.
    for (int i = 0; i < 20; ++i) {
        threads.emplace_back([&] {
            Reply r = s->post("/v1/currency/add", {{"currency", "CO"}, {"amount", 5}}, ticket);
            if (r.status == 200)
                ++added;
            else if (r.code() == "GrantLimitExceeded")
                ++limited;
        });
        // These replies are not counted. All twenty take 20 * 3 = 60 coins, which the starting 100
        // cover even if no grant has come through yet, so none should fail whatever the order.
        threads.emplace_back([&] {
            s->post("/v1/currency/subtract", {{"currency", "CO"}, {"amount", 3}}, ticket);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(added, 12);
    EXPECT_EQ(limited, 8);
    // 100 + 60 - 60 = 100. A lost update would leave a different sum.
    EXPECT_EQ(inventory(*s, ticket)["balances"]["CO"], 100 + 12 * 5 - 20 * 3);

    // 6 is over the limit of 5 per request, and the day's 60 are used up as well, so either limit
    // refuses it.
    EXPECT_EQ(s->post("/v1/currency/add", {{"currency", "CO"}, {"amount", 6}}, ticket).code(),
              "GrantLimitExceeded");
    // A negative grant is a malformed request and does not count as a subtraction.
    EXPECT_EQ(s->post("/v1/currency/add", {{"currency", "CO"}, {"amount", -5}}, ticket).code(),
              "InvalidRequest");
    EXPECT_EQ(
        s->post("/v1/currency/subtract", {{"currency", "CO"}, {"amount", 1000}}, ticket).code(),
        "InsufficientFunds");
    // A new day opens the daily limit again.
    s->advance_clock(86400);
    ticket = s->guest("wallet-device");  // the day-old session has expired too
    EXPECT_EQ(s->post("/v1/currency/add", {{"currency", "CO"}, {"amount", 5}}, ticket).status, 200);
}

// Checks grants and subtractions against the title that start uses when none is passed in.
TEST_P(ApiTest, CurrencyGrantsFollowTheShippedTitle) {
    auto s = start();
    std::string ticket = s->guest("reward-device");
    Reply ru = s->post("/v1/currency/add", {{"currency", "RU"}, {"amount", 5}}, ticket);
    ASSERT_EQ(ru.status, 200);
    // A new player starts with 20 RU, and 20 + 5 = 25.
    EXPECT_EQ(ru.json["balance"], 25);
    EXPECT_EQ(ru.json["change"], 5);
    // MT is a known currency that players cannot be granted, while XX does not exist, so the two
    // answers differ.
    EXPECT_EQ(s->post("/v1/currency/add", {{"currency", "MT"}, {"amount", 5}}, ticket).code(),
              "CurrencyNotGrantable");
    EXPECT_EQ(s->post("/v1/currency/add", {{"currency", "XX"}, {"amount", 5}}, ticket).code(),
              "CurrencyNotFound");
    Reply sub = s->post("/v1/currency/subtract", {{"currency", "CO"}, {"amount", 400}}, ticket);
    // The change carries its sign: 400 taken from 1000 is reported as -400 and leaves 600.
    EXPECT_EQ(sub.json["change"], -400);
    EXPECT_EQ(sub.json["balance"], 600);
}

// Writes statistics, overwrites one of them, reads them back and then sends updates that must be
// refused.
TEST_P(ApiTest, StatisticsUpdateAndReadBack) {
    auto s = start();
    std::string ticket = s->guest("stats-device");
    EXPECT_TRUE(s->get("/v1/statistics", ticket).json["statistics"].empty());
    json update = {{"statistics",
                    {{{"name", "granted"}, {"value", 0}},
                     {{"name", "playerxp"}, {"value", 120}},
                     {{"name", "playerlevel"}, {"value", 1}}}}};
    ASSERT_EQ(s->post("/v1/statistics", update, ticket).status, 200);
    // Names only playerxp, so the other two must keep their values. The number is the smallest
    // that a signed 32-bit integer can hold.
    ASSERT_EQ(s->post("/v1/statistics",
                      {{"statistics", {{{"name", "playerxp"}, {"value", -2147483648LL}}}}}, ticket)
                  .status,
              200);
    json read = s->get("/v1/statistics", ticket).json["statistics"];
    // Collected into a map so that the comparison does not depend on the order of the reply.
    std::map<std::string, std::int64_t> values;
    for (const json& e : read) values[e["name"]] = e["value"];
    EXPECT_EQ(values, (std::map<std::string, std::int64_t>{
                          {"granted", 0}, {"playerlevel", 1}, {"playerxp", -2147483648LL}}));

    // The rows are a value one above the 32-bit maximum, a number sent as text, a name with a
    // space, the same name twice in one request, an empty list and something that is not a list.
    const json bad[] = {
        {{"statistics", {{{"name", "playerxp"}, {"value", 2147483648LL}}}}},
        {{"statistics", {{{"name", "playerxp"}, {"value", "12"}}}}},
        {{"statistics", {{{"name", "player xp"}, {"value", 1}}}}},
        {{"statistics", {{{"name", "a"}, {"value", 1}}, {{"name", "a"}, {"value", 2}}}}},
        {{"statistics", json::array()}},
        {{"statistics", "playerxp"}},
    };
    for (const json& b : bad)
        EXPECT_EQ(s->post("/v1/statistics", b, ticket).code(), "InvalidRequest") << b.dump();
    // Someone else's statistics are not touched.
    EXPECT_TRUE(s->get("/v1/statistics", s->guest("stats-device-2")).json["statistics"].empty());
}

// Uses one good ticket, then changed or made-up ones, and at last the good one after it has run
// out.
TEST_P(ApiTest, MissingForgedOrExpiredTicketsAreRefused) {
    // Sessions last 600 seconds here, so the clock needs only a small step at the end.
    auto s = start("", [](backend::ServiceOptions& o) { o.session_lifetime_seconds = 600; });
    std::string ticket = s->guest("ticket-device");
    ASSERT_EQ(s->get("/v1/inventory", ticket).status, 200);
    std::string flipped = ticket;
    // The first character is replaced by one that differs from it, so the ticket keeps its length
    // but is no longer the one issued.
    flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
    for (const std::string& t : {std::string(), flipped, std::string(64, '0'), std::string("x")}) {
        Reply r = s->get("/v1/inventory", t);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.code(), "NotAuthenticated");
    }
    // One second past the session's 600. The ticket that worked at the start is now refused like
    // the made-up ones.
    s->advance_clock(601);
    EXPECT_EQ(s->get("/v1/inventory", ticket).code(), "NotAuthenticated");
}

// Three wrong passwords use up the account's attempts, after which the right one has to wait as
// well.
TEST_P(ApiTest, RepeatedWrongPasswordsPauseTheAccountEvenForTheRightOne) {
    auto s = start("", [](backend::ServiceOptions& o) {
        o.throttle.per_account = 3;
        // All requests of this test come from one address, so its limit is set far above the
        // number sent and only the account's limit can be reached.
        o.throttle.per_address = 1000;
        o.throttle.window_seconds = 60;
    });
    s->post("/v1/register",
            {{"email", "pilot@example.com"}, {"password", "right-pass"}, {"username", "pilot"}});
    for (int i = 0; i < 3; ++i)
        s->post("/v1/login/email", {{"email", "pilot@example.com"}, {"password", "wrong-pass"}});
    json right = {{"email", "pilot@example.com"}, {"password", "right-pass"}};
    // The password is correct, so the 429 shows that the pause comes before the outcome of the
    // password check.
    Reply paused = s->post("/v1/login/email", right);
    EXPECT_EQ(paused.status, 429);
    EXPECT_EQ(paused.code(), "TooManyAttempts");
    // Moves past the 60-second window, after which the same request succeeds.
    s->advance_clock(61);
    EXPECT_EQ(s->post("/v1/login/email", right).status, 200);
}

// Sends malformed bodies, unknown paths, a hostile name and a wrong title, then checks that the
// service still answers and the first ticket still works.
TEST_P(ApiTest, BadRequestsGetErrorsAndTheServiceKeepsServing) {
    auto s = start();
    std::string ticket = s->guest("robust-device");
    struct Case {
        std::string path;
        std::string body;
        int status;
        const char* code;
    };
    // The login, purchase and device rows hold broken JSON, a list in place of an object, fields
    // of the wrong type, a negative price and 1e400, which is too large for a double. A body of
    // 200 KiB is refused for its size, and paths that match no route give NotFound.
    const Case cases[] = {
        {"/v1/login/email", "{not json", 400, "InvalidRequest"},
        {"/v1/login/email", "[1,2,3]", 400, "InvalidRequest"},
        {"/v1/login/email", R"({"email": 5, "password": "hunter22"})", 400, "InvalidRequest"},
        {"/v1/login/device", R"({"device_id": "device-1234", "create_account": "yes"})", 400,
         "InvalidRequest"},
        {"/v1/purchase", R"({"catalog":"color","item_id":"color1","currency":"CO","price":"500"})",
         400, "InvalidRequest"},
        {"/v1/purchase", R"({"catalog":"color","item_id":"color1","currency":"CO","price":-1})",
         400, "InvalidRequest"},
        {"/v1/purchase", R"({"catalog":"color","item_id":"color1","currency":"CO","price":1e400})",
         400, "InvalidRequest"},
        {"/v1/login/email", std::string(200 * 1024, ' '), 413, "RequestTooLarge"},
        {"/v1/nothing", "{}", 404, "NotFound"},
        {"/v1/login/email'; DROP TABLE accounts;--", "{}", 404, "NotFound"},
    };
    for (const Case& c : cases) {
        // Sent as raw text, because a JSON value could not carry the broken bodies.
        Reply r = s->post_raw(c.path, c.body, ticket);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 80);
        EXPECT_EQ(r.code(), c.code) << c.path << " " << c.body.substr(0, 80);
    }
    // What a client sends is only ever data: a hostile display name is stored
    // and answered as it is, and every other account is still there.
    const std::string hostile = "x'); DROP TABLE accounts;--";
    // The name travels inside a token and must come back unchanged as the username of the new
    // account.
    Reply token =
        s->post("/v1/social/token", {{"subject", std::string(40, 'h')}, {"display_name", hostile}});
    Reply social = s->post("/v1/login/social", {{"access_token", token.json["access_token"]},
                                                {"create_account", true}});
    EXPECT_EQ(social.json["username"], hostile);
    // A plain client is used so that the test can set its own X-Title-Id header.
    httplib::Client wrong_title("127.0.0.1", s->port());
    auto wt = wrong_title.Post("/v1/login/device", {{"X-Title-Id", "other"}},
                               R"({"device_id":"device-1234"})", "application/json");
    ASSERT_TRUE(wt);
    EXPECT_EQ(json::parse(wt->body)["code"], "InvalidTitle");

    EXPECT_EQ(s->get("/healthz").json["status"], "ok");
    // The ticket dates from before the bad requests, so its account and session have outlasted
    // them.
    EXPECT_EQ(s->get("/v1/inventory", ticket).status, 200);
}

// Checks the probe's empty reply, then makes a known number of requests and looks for them in the
// metrics text.
TEST_P(ApiTest, ProbesAndMetricsAnswer) {
    auto s = start();
    // A plain client without title or ticket headers: the probe and the metrics must answer
    // without them.
    httplib::Client c("127.0.0.1", s->port());
    auto probe = c.Get("/generate_204");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 204);
    EXPECT_TRUE(probe->body.empty());
    // One good login and one broken one on the same route, so the counters for status 200 and 400
    // each stand at 1.
    s->guest("metrics-device");
    s->post_raw("/v1/login/device", "{bad");
    auto metrics = c.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_NE(
        metrics->body.find(
            R"(skyduel_http_requests_total{route="/v1/login/device",method="POST",status="200"} 1)"),
        std::string::npos)
        << metrics->body;
    EXPECT_NE(
        metrics->body.find(
            R"(skyduel_http_requests_total{route="/v1/login/device",method="POST",status="400"} 1)"),
        std::string::npos);
    // The duration count for the probe route is 1 because the probe was requested once above.
    EXPECT_NE(
        metrics->body.find(
            R"(skyduel_http_request_duration_seconds_count{route="/generate_204",method="GET"} 1)"),
        std::string::npos);
}

// Each instantiation has a single value, so a fixed suffix is enough to keep names unique. The
// prefix tells the backends apart and can be used to filter, as in Sqlite/ApiTest.*.
INSTANTIATE_TEST_SUITE_P(Sqlite, ApiTest, ::testing::Values(StoreKind::Sqlite),
                         [](const auto&) { return std::string("Store"); });
INSTANTIATE_TEST_SUITE_P(Postgres, ApiTest, ::testing::Values(StoreKind::Postgres),
                         [](const auto&) { return std::string("Store"); });

}  // namespace
