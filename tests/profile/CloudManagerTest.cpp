// The cloud manager against the real backend service: logins, the start-up
// load, the starter grant, purchases, currency and statistics.
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "profile/CloudManager.h"
#include "profile/CloudTestSupport.h"
#include "profile/PlayCloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/Log.h"
#include "runtime/services/CredentialStorage.h"

namespace {

using MAINCONTROLLER::CloudManager;
using MAINCONTROLLER::PlayerData;
using MAINCONTROLLER::ServerLoadedData;

// Both cloud components sit on one object. The hangar manager is left bare, because the fixture
// attaches its own counting check to it.
const char* kHangar = R"({"objects": [
  {"name": "CloudManager", "components": [{"type": "MAINCONTROLLER::CloudManager"},
                                          {"type": "MAINCONTROLLER::PlayCloudManager"}]},
  {"name": "Hangar_Manager"}
]})";

// Owned entries of a list, by name.
std::vector<std::string> owned(const std::vector<PlayerData>& list) {
    // The order of the list is kept and repeats are not removed, so comparing the result also
    // catches a wrong order or an item listed twice.
    std::vector<std::string> names;
    for (const PlayerData& e : list)
        if (e.unlocked) names.push_back(e.name);
    return names;
}

// Loads the hangar scene and, through guest, also logs in with the device identity. Requests are
// answered some time after the call that makes them, so tests let them settle before they read the
// profile.
class CloudManagerTest : public cloud_test::CloudGameTest {
  protected:
    void SetUp() override {
        CloudGameTest::SetUp();
        assets.write("scenes/0HANGAR_SCENE.json", kHangar);
    }
    // Loads the scene without asking for a login. The faulty option is needed by tests that delay
    // an answer through the link.
    CloudManager& hangar(bool faulty = false) {
        play({"0HANGAR_SCENE"}, faulty);
        // The hangar's connectivity check, counted.
        runtime::GameObject* h = engine->find("Hangar_Manager");
        // Takes the place of the hangar's own check and only counts. The tests with a refused
        // request expect 1 here, and those that check an untroubled login expect 0.
        CloudManager::link_hangar(*h->add_component<rt_test::Target>(), [this] { ++net_checks; });
        return cloud();
    }
    CloudManager& guest() {
        CloudManager& cm = hangar();
        cm.MobileIdLogin();
        settle();
        return cm;
    }
    int net_checks = 0;
};

TEST_F(CloudManagerTest, ANewGuestGetsTheStarterItemsAndTheFiveStatistics) {
    CloudManager& cm = guest();
    ASSERT_TRUE(cm.profile_loaded());
    EXPECT_EQ(store->get_string("LoginMethod"), "guest");
    const ServerLoadedData& p = cm.serverLoadedData;
    EXPECT_EQ(p.playerstatistics.playerlevel, 1);
    EXPECT_EQ(p.playerstatistics.playerxp, 0);
    // These starting balances are what later tests calculate from, for example 20 - 15 = 5 rubies
    // after buying a cannon.
    EXPECT_EQ(p.playerstatistics.playercoin, 1000);
    EXPECT_EQ(p.playerstatistics.playerruby, 20);
    EXPECT_TRUE(cm.granted);
    // The lists in the title's index order, each once.
    EXPECT_EQ(p.aircraftdata.size(), 9u);
    EXPECT_EQ(p.colordata.size(), 10u);
    EXPECT_EQ(p.canondata.size(), 5u);
    // The second entry being canon1 shows that the list follows the index order and not the order
    // in which answers arrived.
    EXPECT_EQ(p.canondata[1].name, "canon1");
    EXPECT_EQ(p.canondata[1].price, 15u);
    EXPECT_EQ(p.canondata[1].type, "RU");
    using V = std::vector<std::string>;
    EXPECT_EQ(owned(p.aircraftdata), V{"Aircraft0"});
    EXPECT_EQ(owned(p.agmdata), V{"agm0"});
    EXPECT_EQ(owned(p.canondata), V{"canon0"});
    EXPECT_EQ(owned(p.flagdata), V{"flag0"});
    EXPECT_EQ(owned(p.missiledata), V{"missile0"});
    EXPECT_EQ(owned(p.colordata), V{"color0"});
    EXPECT_TRUE(owned(p.wingdata).empty());

    // One purchase for each starter item: aircraft, agm, canon, flag, missile and color. The wing
    // list has no starter, which is why it stays without an owned entry.
    EXPECT_EQ(backend_events("POST /v1/purchase"), 6);
    // Read from the service itself and not from the game's copy. Comparing the whole map also
    // fails on a statistic too many.
    auto stats = service_statistics(device_ticket());
    EXPECT_EQ(stats, (std::map<std::string, int>{{"granted", 0},
                                                 {"playerkills", 0},
                                                 {"playerlevel", 1},
                                                 {"playerwins", 0},
                                                 {"playerxp", 0}}));
    EXPECT_EQ(net_checks, 0);
}

TEST_F(CloudManagerTest, ASecondLoginReloadsEveryCatalogOnceAndGrantsNothingAgain) {
    CloudManager& cm = guest();
    cm.MobileIdLogin();
    settle();
    // Still 9: a reload that added to the list without clearing it would give 18.
    EXPECT_EQ(cm.serverLoadedData.aircraftdata.size(), 9u);
    EXPECT_EQ(cm.serverLoadedData.flagdata.size(), 10u);
    EXPECT_EQ(cm.serverLoadedData.reactordata.size(), 5u);
    EXPECT_EQ(owned(cm.serverLoadedData.flagdata), std::vector<std::string>{"flag0"});
    // The count is the same as after the first login, so the second one bought nothing.
    EXPECT_EQ(backend_events("POST /v1/purchase"), 6);
    EXPECT_EQ(backend_events("GET /v1/catalogs/flag"), 2);
}

TEST_F(CloudManagerTest, OwnershipReachesACatalogThatAnswersAfterTheInventory) {
    CloudManager& cm = hangar(true);
    cm.MobileIdLogin();
    // The first load is left to finish undisturbed, so that the delay set next affects only the
    // reload.
    settle();
    link->set_fault({"/v1/catalogs/flag", std::chrono::milliseconds(300)});
    cm.GetAllData();
    settle();
    // The flag catalog now arrives late, and its entries must still be marked as owned from an
    // inventory that was received before them.
    EXPECT_EQ(owned(cm.serverLoadedData.flagdata), std::vector<std::string>{"flag0"});
    EXPECT_EQ(cm.serverLoadedData.flagdata.size(), 10u);
}

TEST_F(CloudManagerTest, AnotherAccountsLoginShowsOnlyThatAccountsProfile) {
    CloudManager& cm = guest();
    // The cannon costs 15 of the guest's 20 rubies, which leaves 5. The item and the balance then
    // both differ from a new account's, so anything carried over to the next login would show.
    cm.BuyItem("canon1", "canon", "RU", 15, true);
    settle();
    ASSERT_EQ(owned(cm.serverLoadedData.canondata), (std::vector<std::string>{"canon0", "canon1"}));
    ASSERT_EQ(cm.serverLoadedData.playerstatistics.playerruby, 5);

    // An e-mail with no account yet: the failed login turns into a registration.
    cm.GetUserEmail("second@example.com");
    cm.GetUserPassword("pass-word-2");
    cm.GetUsername("second");
    cm.OnClickLogin();
    settle();
    // Back to a new account's values: the first account's canon1 and its balance of 5 must be
    // gone.
    EXPECT_EQ(owned(cm.serverLoadedData.canondata), std::vector<std::string>{"canon0"});
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playerruby, 20);
    // A separate storage object on the same folder reads what was really written, not what the
    // game holds in memory.
    runtime::CredentialStorage stored(assets.root());
    EXPECT_EQ(stored.get("EMAIL").value_or(""), "second@example.com");
    EXPECT_EQ(stored.get("PASSWORD").value_or(""), "pass-word-2");
    // No line of the log holds the password or the e-mail.
    for (const auto& e : engine->events().recorded()) {
        // Searches the whole text of each recorded event, so the secret is found in whichever
        // field it might appear.
        EXPECT_EQ(e.dump().find("pass-word-2"), std::string::npos) << e.dump();
        EXPECT_EQ(e.dump().find("second@example.com"), std::string::npos) << e.dump();
    }
}

TEST_F(CloudManagerTest, AWrongPasswordForAKnownEMailEndsInTheConnectivityCheck) {
    // Declared before the game starts so that it is in place when the expected error is logged.
    test_support::ExpectLogError taken("EmailTaken (HTTP 409)");
    // The account is created directly at the service. The login then fails on the password, the
    // game goes on to register the address, and the service refuses because it is taken.
    service->post(
        "/v1/register",
        {{"email", "known@example.com"}, {"password", "right-pass"}, {"username", "known"}});
    CloudManager& cm = hangar();
    cm.GetUserEmail("known@example.com");
    cm.GetUserPassword("wrong-pass");
    cm.GetUsername("known2");
    cm.OnClickLogin();
    settle();
    EXPECT_EQ(net_checks, 1);
    EXPECT_FALSE(cm.has_session());
    // Rejected credentials must not be kept, or the next visit to the hangar would try to log in
    // with them by itself.
    EXPECT_FALSE(runtime::CredentialStorage(assets.root()).has("EMAIL"));
    // Only the game's own attempt is counted; the account created directly above does not appear
    // in the engine's events.
    EXPECT_EQ(backend_events("POST /v1/register"), 1);
    EXPECT_EQ(engine->events().recorded_of_type("backend").back().value("code", ""), "EmailTaken");
}

TEST_F(CloudManagerTest, StoredCredentialsLogInByThemselvesInTheHangar) {
    service->post("/v1/register",
                  {{"email", "auto@example.com"}, {"password", "auto-pass"}, {"username", "auto"}});
    {
        // The credentials have to be in storage before the scene loads, because no login is called
        // in this test. The inner block closes this storage object before the game opens its own.
        runtime::CredentialStorage stored(assets.root());
        stored.set("EMAIL", "auto@example.com");
        stored.set("PASSWORD", "auto-pass");
    }
    CloudManager& cm = hangar();
    settle();
    EXPECT_TRUE(cm.has_session());
    EXPECT_EQ(backend_events("POST /v1/login/email"), 1);
    EXPECT_EQ(backend_events("POST /v1/register"), 0);
}

TEST_F(CloudManagerTest, ARejectedPurchaseChangesNothingLocally) {
    test_support::ExpectLogError refused("InsufficientFunds (HTTP 409)");
    CloudManager& cm = guest();
    // Capturing starts after the guest login, so the log holds only what the purchase produces.
    runtime::LogCapture log;
    // The price of 300 is far above the guest's 20 rubies, so the service must refuse it.
    cm.BuyItem("Aircraft8", "aircraft", "RU", 300, true);
    settle();
    EXPECT_TRUE(log.contains("Error buying item POST /v1/purchase: InsufficientFunds"));
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playerruby, 20);
    EXPECT_EQ(owned(cm.serverLoadedData.aircraftdata), std::vector<std::string>{"Aircraft0"});
    EXPECT_EQ(net_checks, 1);
}

TEST_F(CloudManagerTest, AnAwardNeverOverwritesTheAccountsValueWithAnEmptyCache) {
    // An account that already has experience.
    std::string ticket = device_ticket();
    // Gives the same device account 500 points before the game logs in, so the service holds a
    // value that the game does not know yet.
    service->post("/v1/statistics", {{"statistics", {{{"name", "playerxp"}, {"value", 500}}}}},
                  ticket);
    CloudManager& cm = hangar();
    cm.MobileIdLogin();
    // The login is answered; its statistics are still on their way.
    ASSERT_TRUE(run_until([&] { return cm.has_session(); }));
    ASSERT_FALSE(cm.statistics_loaded());
    // The award comes while the session exists but the statistics do not. Sending 0 + 40 would
    // replace 500 with 40, so the award has to wait for the loaded value and give 540.
    cm.AddToStatistic("playerxp", 40);
    settle();
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playerxp, 540);
    EXPECT_EQ(service_statistics(ticket).at("playerxp"), 540);

    // Two awards before any reload add up.
    cm.AddToStatistic("playerxp", 10);
    // The second award must build on the first: 540 + 10 + 5 = 555. Starting again from the 540
    // last loaded would give 545 and lose the first award.
    cm.AddToStatistic("playerxp", 5);
    cm.GetStatistics();
    settle();
    EXPECT_EQ(service_statistics(ticket).at("playerxp"), 555);
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playerxp, 555);
}

TEST_F(CloudManagerTest, CurrencyChangesReloadTheBalances) {
    test_support::ExpectLogError not_grantable("CurrencyNotGrantable (HTTP 403)");
    CloudManager& cm = guest();
    std::vector<bool> outcomes;
    // The callback receives null on success and an error otherwise, which is stored here as true
    // or false.
    auto note = [&](const runtime::BackendError* e) { outcomes.push_back(e == nullptr); };
    cm.AddInGameCurrency("CO", 250, note);
    cm.SubstractInGameCurrency("RU", 5, note);
    cm.AddInGameCurrency("MT", 1, note);  // not grantable
    settle();
    // From the starting balances: 1000 + 250 coins and 20 - 5 rubies.
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playercoin, 1250);
    EXPECT_EQ(cm.serverLoadedData.playerstatistics.playerruby, 15);
    // Only the totals are compared, so the order in which the three answers arrive does not
    // matter.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), true), 2);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), false), 1);
    EXPECT_EQ(net_checks, 1);
}

TEST_F(CloudManagerTest, TheSocialLoginSignsInWithTheProvidersToken) {
    CloudManager& cm = hangar();
    cm.LoginWithFacebook();
    settle();
    EXPECT_TRUE(CloudManager::fbinit);
    EXPECT_TRUE(cm.profile_loaded());
    EXPECT_EQ(store->get_string("LoginMethod"), "facebook");
    // Initialised once; a second login logs the client out and in again.
    cm.LoginWithFacebook();
    settle();
    EXPECT_EQ(backend_events("POST /v1/social/token"), 2);
    EXPECT_EQ(backend_events("POST /v1/login/social"), 2);
    EXPECT_EQ(net_checks, 0);
}

TEST_F(CloudManagerTest, ASecondCloudManagerInAReloadedMenuRemovesItself) {
    CloudManager& first = guest();
    engine->load_scene("0HANGAR_SCENE");
    // A few frames for the reload to take place and for the second manager to find the first and
    // remove itself.
    engine->run_frames(3, kStep);
    // Comparing addresses proves that the survivor is the original manager, which still has its
    // loaded profile.
    EXPECT_EQ(CloudManager::CM.get(), &first);
    EXPECT_EQ(engine->find_objects_of_type<CloudManager>().size(), 1u);
    EXPECT_TRUE(first.profile_loaded());
}

TEST_F(CloudManagerTest, TheDiagnosticsLogWhatTheServiceAnswered) {
    test_support::ExpectLogError not_grantable("CurrencyNotGrantable");
    guest();
    auto& diag = *engine->find("CloudManager")->get_component<MAINCONTROLLER::PlayCloudManager>();
    runtime::LogCapture log;
    diag.SetStatistics(77);
    // The write must be answered before the read below is sent, or the log could show the old
    // value instead of 77.
    settle();
    diag.GetStatistics(0);
    diag.AddInGameCurrency("CO", 5);
    diag.AddInGameCurrency("MT", 5);
    settle();
    EXPECT_TRUE(log.contains("User statistics updated"));
    EXPECT_TRUE(log.contains("Statistic (playerxp): 77"));
    EXPECT_TRUE(log.contains("Added currency"));
    EXPECT_TRUE(log.contains("Error adding in game currency: CurrencyNotGrantable "));
}

}  // namespace
