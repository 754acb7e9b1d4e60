// The hangar's network check: at start, on a loss in the menu and after a
// backend error; the login by the stored method once online.
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "MenuTestSupport.h"

namespace {

using menu_test::State;
// Compared with the status label as a whole, so it must match the game's text to the letter.
constexpr const char* kOffline = "You're not connected to internet, re-chekh and retry again !";

class HangarNetworkTest : public menu_test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        runtime::Log::set_debug(true);  // "Check Finished" is a debug line
    }
    // The debug switch is static and outlives the fixture, so it is turned off again for the tests
    // that follow.
    void TearDown() override {
        runtime::Log::set_debug(false);
        MenuTest::TearDown();
    }
    // Fills the store before the game starts; the stored method is what lets the menu log in
    // without a tap.
    static void guest(runtime::KeyValueStore& s) {
        s.set_string("firsttime", "true");
        s.set_string("LoginMethod", "guest");
    }
    // Only the connectivity address fails, with 503 where a 204 is the usual answer. The login
    // address still works, so a count of no logins means none was tried.
    static cloud_test::FaultyBackend::Fault portal() {
        return {"/generate_204", std::chrono::milliseconds(0), 503};
    }
};

TEST_F(HangarNetworkTest, OnlineAtStartTheStoredMethodLogsInWithoutATap) {
    open_menu(guest);
    EXPECT_FALSE(shown("/Network"));
    EXPECT_FALSE(hangar().checkwindow);
    EXPECT_EQ(label("/Network/Status"), "You are online !");
    EXPECT_EQ(backend_events("POST /v1/login/device"), 1);
    EXPECT_EQ(ui().state, State::Main);
    EXPECT_EQ(label("/Coins"), "1000");
    EXPECT_EQ(log_lines("Check Finished"), 1);
}

TEST_F(HangarNetworkTest, OfflineAtStartTheWindowStaysAndNothingLogsIn) {
    // The fault is set before the menu opens because the first check runs at start.
    open_menu_behind([](cloud_test::FaultyBackend& l) { l.set_fault(portal()); }, guest);
    run_seconds(1.0);
    EXPECT_TRUE(shown("/Network"));
    EXPECT_TRUE(shown("/Network/Retry"));
    EXPECT_EQ(label("/Network/Status"), kOffline);
    EXPECT_EQ(log_lines("Not connected finished"), 1);
    EXPECT_EQ(backend_events("POST /v1/login/device"), 0);
    EXPECT_EQ(ui().state, State::Login);
    EXPECT_EQ(store->get_string("LoginMethod"), "guest");  // nothing lost

    link->clear_faults();
    hangar().networkretry();
    // Read before settling, while the check is still pending: the retry button is hidden and the
    // status has already changed.
    EXPECT_FALSE(shown("/Network/Retry"));
    EXPECT_EQ(label("/Network/Status"), "Checking Connection!");
    // The login begins only after the check has succeeded, so both steps are given time to finish.
    settle();
    settle();
    EXPECT_FALSE(shown("/Network"));
    EXPECT_EQ(backend_events("POST /v1/login/device"), 1);
    EXPECT_EQ(ui().state, State::Main);
}

TEST_F(HangarNetworkTest, LosingTheNetworkOnTheMainScreenReturnsToTheLoginOnce) {
    open_menu_behind([](cloud_test::FaultyBackend&) {}, guest);
    settle();
    ASSERT_EQ(ui().state, State::Main);
    link->set_fault(portal());
    checker().start_check(false, true);  // the checker's own next look
    settle();
    // The extra seconds give a repeated loss report the chance to appear; the count below must
    // still be 1.
    run_seconds(1.0);
    settle();
    run_seconds(1.0);
    EXPECT_EQ(ui().state, State::Login);
    EXPECT_TRUE(shown("/Login"));
    EXPECT_TRUE(shown("/Network/Retry"));
    EXPECT_EQ(log_lines("Phone Not Connected !!"), 1);

    link->clear_faults();
    hangar().networkretry();
    settle();
    settle();
    EXPECT_EQ(ui().state, State::Main);
    EXPECT_FALSE(shown("/Network"));
}

TEST_F(HangarNetworkTest, AServiceAnsweringErrorsIsRetriedAfterEachCheckWithGrowingPauses) {
    test_support::ExpectLogError expected_0{"GET /v1/inventory: InternalError (HTTP 500)"};
    open_menu_behind([](cloud_test::FaultyBackend&) {}, guest);
    settle();
    ASSERT_EQ(ui().state, State::Main);
    link->set_fault({"/v1/inventory", std::chrono::milliseconds(0), 500});
    // Taken before the failing load, so the login made at start is not counted among the retries.
    const int before = backend_events("POST /v1/login/device");
    cloud().GetInventory();
    settle();
    // The error checked the network; online, the stored method logs in again.
    EXPECT_GE(log_lines("Check Finished"), 2);
    EXPECT_EQ(backend_events("POST /v1/login/device"), before + 1);
    // The load fails again: the next logins wait longer and longer, they do not hammer.
    for (int i = 0; i < 10; ++i) {
        run_seconds(1.0);
        settle();
    }
    const int logins = backend_events("POST /v1/login/device") - before;
    // Pauses of 0, 2 and 4 s put the logins near 0, 2 and 6 s, which makes about three; the bounds
    // leave one either way for timing.
    EXPECT_GE(logins, 2);
    EXPECT_LE(logins, 4);  // 0 + 2 + 4 s of pauses within about 10 s

    link->clear_faults();
    // Long enough to outlast the pause already running, so a login with the fault gone can bring
    // the main screen back.
    run_seconds(20.0);
    settle();
    settle();
    EXPECT_EQ(ui().state, State::Main);
}

}  // namespace
