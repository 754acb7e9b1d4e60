// The daily reward calendar as a player meets it in the hangar: the shipped
// calendar template beside the cloud manager, a guest login to a real backend
// service, the device's clock stood at a known moment and moved by the
// calendar's own debug buttons, every press a tap on the window, and the
// balances read back from the service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ExpectLogError.h"
#include "profile/CloudTestSupport.h"
#include "profile/DailyRewardUI.h"
#include "profile/DailyRewards.h"
#include "profile/DailyRewardsInterface.h"
#include "runtime/Log.h"
#include "runtime/input/InputState.h"
#include "runtime/services/Application.h"
#include "runtime/services/DeviceClock.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace {

namespace chr = std::chrono;
using MAINCONTROLLER::DailyRewards;
using MAINCONTROLLER::DailyRewardsInterface;
using MAINCONTROLLER::DailyRewardState;
using MAINCONTROLLER::DailyRewardUI;

// The hangar's part of it: the cloud manager and the calendar, its debug clock shown.
const char* kHangar = R"({"objects": [
  {"name": "CloudManager", "components": [{"type": "MAINCONTROLLER::CloudManager"}]},
  {"template": "res:Menu/DailyReward", "name": "DailyReward",
   "overrides": {"#MAINCONTROLLER::DailyRewardsInterface": {"isDebug": true}}}
]})";

// 24 December 2026, 20:00 on the device, an hour east of UTC.
const runtime::ClockTime kEvening =
    runtime::ClockTime(chr::sys_days(chr::year(2026) / chr::December / 24)) + chr::hours(19);
constexpr int kZone = 60;

constexpr const char* kWindow = "/DailyReward/Panel/Window";
constexpr const char* kDebug = "/DailyReward/Panel/Debug";

class DailyRewardsScenario : public cloud_test::CloudGameTest {
  protected:
    void SetUp() override {
        CloudGameTest::SetUp();
        assets.write("scenes/0HANGAR_SCENE.json", kHangar);
        std::filesystem::remove(assets.root() / "resources");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources", assets.root() / "resources");
    }
    // The hangar at 20:00, logged in as a guest, the profile loaded.
    void hangar(const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        const std::string url = service->base_url();
        runtime::OnlineServices::set_embedded_backend([url] { return url; });
        assets.scenes({"0HANGAR_SCENE"});
        start_game(stored);
        engine->service<runtime::DeviceClock>().set(kEvening, kZone);
        engine->load_scene_now("0HANGAR_SCENE");
        engine->step(kStep);
        cloud().MobileIdLogin();
        settle();
        ASSERT_TRUE(cloud().profile_loaded());
        engine->step(kStep);
        ticket_ = device_ticket();
    }

    DailyRewards& calendar() { return *engine->find("DailyReward")->get_component<DailyRewards>(); }
    DailyRewardsInterface& window() {
        return *engine->find("DailyReward")->get_component<DailyRewardsInterface>();
    }
    bool shown(const std::string& path) {
        runtime::GameObject* o = engine->find(path);
        return o && o->active_in_hierarchy();
    }
    std::string text(const std::string& path) {
        return engine->find(path)->get_component<runtime::Text>()->text;
    }
    // Taps the middle of a shown element, then lets the answers come.
    void tap(const std::string& path) {
        runtime::GameObject* o = engine->find(path);
        ASSERT_TRUE(o && o->active_in_hierarchy()) << path << " is not shown";
        engine->service<runtime::InputState>().tap(
            o->get_component<runtime::RectTransform>()->screen_rect().center());
        engine->step(kStep);
        engine->step(kStep);
        settle();
    }
    void claim() { tap(std::string(kWindow) + "/Claim"); }
    void close_reward() { tap("/DailyReward/Panel/RewardWindow/Box/Ok"); }
    void hours_later(int hours) {
        for (int i = 0; i < hours; ++i) tap(std::string(kDebug) + "/AdvanceHour");
    }
    void next_day() { tap(std::string(kDebug) + "/AdvanceDay"); }
    // The cards' states, day 1 first: 'A'vailable, 'u'navailable, 'C'laimed.
    std::string cards() {
        std::string s;
        for (const auto& card : window().dailyRewardsUI) {
            s += card->state == DailyRewardState::UNCLAIMED_AVAILABLE     ? 'A'
                 : card->state == DailyRewardState::UNCLAIMED_UNAVAILABLE ? 'u'
                                                                          : 'C';
        }
        return s;
    }
    int balance(const std::string& code) {
        return service->get("/v1/inventory", ticket_).json.at("balances").at(code).get<int>();
    }

    std::string ticket_;
};

TEST_F(DailyRewardsScenario, OnFirstStartDayOneWaitsAndTheWindowOpensOnceThePlayerIsIn) {
    hangar();
    EXPECT_TRUE(shown("/DailyReward/Panel"));
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_EQ(cards(), "Auuuuuu");
    EXPECT_TRUE(shown(std::string(kWindow) + "/Claim"));
    EXPECT_FALSE(shown(std::string(kWindow) + "/Close"));
    EXPECT_EQ(text(std::string(kWindow) + "/TimeDue"), "You can claim your reward!");
    EXPECT_TRUE(shown("/DailyReward/Panel/Window/Cards/Content/Card/Today"));
    // The debug clock is shown here because the fixture asks for it; the template hides it.
    EXPECT_TRUE(shown(kDebug));

    claim();
    EXPECT_TRUE(shown("/DailyReward/Panel/RewardWindow"));
    EXPECT_EQ(text("/DailyReward/Panel/RewardWindow/Box/Text"), "You received 100 coins!");
    EXPECT_EQ(cards(), "Cuuuuuu");
    EXPECT_EQ(store->get_int("LastReward"), 1);
    EXPECT_EQ(store->get_string("LastRewardTime").substr(0, 19), "2026-12-24T20:00:00");
    EXPECT_EQ(store->get_string("LastRewardTime").substr(27), "+01:00");
    EXPECT_EQ(store->get_int("DebugTime"), 0);
    EXPECT_EQ(balance("CO"), 1000 + 100);
    // The inventory answer has refreshed the cloud profile's balances too.
    EXPECT_EQ(cloud().serverLoadedData.playerstatistics.playercoin, 1100);

    // Closing the reward window closes the calendar (keepOpen is off).
    close_reward();
    EXPECT_FALSE(shown("/DailyReward/Panel"));
}

TEST_F(DailyRewardsScenario, AClaimAtEightInTheEveningOpensTheNextDayFromEightToEight) {
    hangar();
    claim();
    close_reward();
    window().Show();
    engine->step(kStep);
    EXPECT_TRUE(shown(std::string(kWindow) + "/Close"));
    EXPECT_FALSE(shown(std::string(kWindow) + "/Claim"));
    EXPECT_EQ(text(std::string(kWindow) + "/TimeDue").substr(0, 14), "Come back in 2");

    hours_later(23);  // 19:00 on the 25th
    EXPECT_EQ(calendar().availableReward, 0);
    EXPECT_EQ(text(std::string(kWindow) + "/TimeDue").substr(0, 20), "Come back in 00:59:5");
    hours_later(1);  // 20:00 on the 25th
    EXPECT_EQ(calendar().availableReward, 2);
    EXPECT_EQ(cards(), "CAuuuuu");
    hours_later(23);  // 19:00 on the 26th: still day 2
    EXPECT_EQ(calendar().availableReward, 2);

    runtime::LogCapture log;
    hours_later(1);  // 20:00 on the 26th: the streak is broken
    EXPECT_TRUE(log.contains(" Prize reset "));
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_EQ(cards(), "Auuuuuu");
    // The debug clock's 48 hours are kept with the next claim.
    claim();
    EXPECT_EQ(store->get_int("DebugTime"), 48);
    EXPECT_EQ(store->get_string("LastRewardTime").substr(0, 18), "2026-12-26T20:00:0");
}

TEST_F(DailyRewardsScenario, AWeekOfClaimsLandsOnTheAccountAndTheRowStartsAgain) {
    hangar();
    const int coins = balance("CO"), rubies = balance("RU");
    for (int day = 1; day <= 7; ++day) {
        if (day > 1) next_day();
        ASSERT_EQ(calendar().availableReward, day);
        const int before = balance("RU");
        claim();
        close_reward();
        window().Show();
        engine->step(kStep);
        if (day == 5) {
            // The "Ruby" card of 5.
            EXPECT_EQ(calendar().rewards[4].unit, "Ruby");
            EXPECT_EQ(balance("RU"), before + 5);
            EXPECT_EQ(cloud().serverLoadedData.playerstatistics.playerruby, before + 5);
        }
    }
    EXPECT_EQ(cards(), "CCCCCCC");
    EXPECT_EQ(balance("CO"), coins + 100 + 150 + 250 + 400);
    EXPECT_EQ(balance("RU"), rubies + 3 + 5 + 10);

    next_day();
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_EQ(cards(), "Auuuuuu");
}

TEST_F(DailyRewardsScenario, ACreditTheServiceRefusesIsNotCountedAndCanBeClaimedLater) {
    test_support::ExpectLogError over_limit("GrantLimitExceeded (HTTP 429)");
    // Rubies bounded to 6 a day: day 3's 3 goes through, day 5's 5 on the same service day not.
    std::ifstream in(backend_test::shipped_title_path());
    nlohmann::json title = nlohmann::json::parse(in, nullptr, true, true);
    title["currency_grants"]["RU"] = {{"per_request", 6}, {"per_day", 6}};
    backend_test::ServiceHarness::Config config;
    config.title_json = title.dump();
    service = std::make_unique<backend_test::ServiceHarness>(config);
    hangar();
    for (int day = 1; day <= 4; ++day) {
        if (day > 1) next_day();
        claim();
        close_reward();
        window().Show();
        engine->step(kStep);
    }
    next_day();
    const int rubies = balance("RU");

    runtime::LogCapture log;
    claim();
    EXPECT_TRUE(log.contains("GrantLimitExceeded"));
    EXPECT_TRUE(log.contains("The daily reward of day 5 was not credited (GrantLimitExceeded)"));
    EXPECT_FALSE(log.contains("Claimed!"));
    // What the player sees: no reward, the card still waiting, the button back, and why.
    EXPECT_FALSE(shown("/DailyReward/Panel/RewardWindow"));
    EXPECT_EQ(cards(), "CCCCAuu");
    EXPECT_TRUE(shown(std::string(kWindow) + "/Claim"));
    EXPECT_EQ(text(std::string(kWindow) + "/TimeDue"),
              "Your reward could not be added. Try again later.");
    EXPECT_EQ(store->get_int("LastReward"), 4);
    EXPECT_EQ(balance("RU"), rubies);

    // The service's next day (its clock starts at 08:00 UTC; the session lasts): the same
    // card is credited.
    service->advance_clock(17 * 3600);
    claim();
    EXPECT_TRUE(shown("/DailyReward/Panel/RewardWindow"));
    EXPECT_EQ(text("/DailyReward/Panel/RewardWindow/Box/Text"), "You received 5 rubies!");
    EXPECT_EQ(store->get_int("LastReward"), 5);
    EXPECT_EQ(balance("RU"), rubies + 5);
}

TEST_F(DailyRewardsScenario, BackFromTheBackgroundTheCalendarReadsTheDevicesClockAgain) {
    hangar();
    claim();
    close_reward();
    engine->service<runtime::DeviceClock>().advance(chr::hours(30));
    engine->step(kStep);
    EXPECT_EQ(calendar().availableReward, 0);  // the window's own clock moved by frames only
    runtime::Application::current().set_paused(true);
    runtime::Application::current().set_paused(false);
    engine->step(kStep);
    EXPECT_EQ(calendar().availableReward, 2);
    EXPECT_EQ(cards(), "CAuuuuu");
}

TEST_F(DailyRewardsScenario, TheDebugResetForgetsEveryClaim) {
    hangar();
    claim();
    close_reward();
    window().Show();
    engine->step(kStep);
    next_day();
    tap(std::string(kDebug) + "/Reset");
    EXPECT_FALSE(store->has_key("LastReward"));
    EXPECT_FALSE(store->has_key("LastRewardTime"));
    EXPECT_FALSE(store->has_key("DebugTime"));
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_EQ(cards(), "Auuuuuu");
}

TEST_F(DailyRewardsScenario, AnUnreadableStoredClaimStartsTheRowAgain) {
    runtime::LogCapture log;
    hangar([](runtime::KeyValueStore& s) {
        s.set_int("LastReward", 3);
        s.set_string("LastRewardTime", "yesterday evening");
    });
    EXPECT_TRUE(log.contains("cannot be read; the row starts again at day 1"));
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_EQ(cards(), "Auuuuuu");
}

}  // namespace
