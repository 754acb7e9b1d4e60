// The calendar's stored time form and the cases its row and clock can be
// left in, without a window or a service.
#include <gtest/gtest.h>

#include <chrono>

#include "ExpectLogError.h"
#include "app/GameTypes.h"
#include "profile/DailyRewards.h"
#include "profile/RoundTripTime.h"
#include "runtime/Log.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/DeviceClock.h"

namespace {

namespace chr = std::chrono;
using MAINCONTROLLER::DailyRewards;
using MAINCONTROLLER::format_round_trip;
using MAINCONTROLLER::parse_round_trip;
using runtime::ClockTime;

// The hours and minutes are added to midnight UTC as durations, so the result is a point in UTC
// whatever zone the device clock is given.
ClockTime utc(int y, unsigned m, unsigned d, int h, int min = 0) {
    return ClockTime(chr::sys_days(chr::year(y) / m / d)) + chr::hours(h) + chr::minutes(min);
}

TEST(RoundTripTimeTest, WritesAndReadsTheStoredForm) {
    // 123456 µs fill six of the seven fraction digits the stored form has, so the expected texts
    // end in an extra 0.
    const ClockTime evening = utc(2026, 12, 24, 19) + chr::microseconds(123456);
    EXPECT_EQ(format_round_trip(evening, 60), "2026-12-24T20:00:00.1234560+01:00");
    // The offset is in minutes and shifts the written wall clock: 19:00 UTC less 330 minutes is
    // 13:30, with -05:30 recording how to get back.
    EXPECT_EQ(format_round_trip(evening, -330), "2026-12-24T13:30:00.1234560-05:30");
    EXPECT_EQ(format_round_trip(MAINCONTROLLER::earliest_date(), 0),
              "0001-01-01T00:00:00.0000000+00:00");

    struct Case {
        const char* text;
        std::optional<ClockTime> read;  // with the device one hour east of UTC
    };
    // Readable texts must come back as the same UTC instant: 16:30 at -02:30 is 19:00 UTC. The
    // refused ones are a 29 February outside a leap year, hour 24, a space for the T, a point
    // without digits, a trailing space and an empty text.
    const Case cases[] = {
        {"2026-12-24T20:00:00.1234567+01:00", evening},  // the seventh digit is below 1 µs
        {"2026-12-24T19:00:00.123456Z", evening},
        {"2026-12-24T20:00:00", utc(2026, 12, 24, 19)},  // no offset: the device's zone
        {"2026-12-24T16:30:00-02:30", utc(2026, 12, 24, 19)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0)},
        {"2026-02-29T00:00:00Z", std::nullopt},
        {"2026-12-24T24:00:00Z", std::nullopt},
        {"2026-12-24 20:00:00Z", std::nullopt},
        {"2026-12-24T20:00:00.Z", std::nullopt},
        {"2026-12-24T20:00:00+01:00 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_round_trip(c.text, 60), c.read) << c.text;
}

// A calendar alone, on a clock stood at 20:00 UTC.
class DailyRewardsTest : public rt_test::RuntimeTest {
  protected:
    DailyRewardsTest() { game::register_types(registry); }
    // `rewards` is a JSON array pasted into the scene as it stands; `stored` fills the key-value
    // store before the calendar loads.
    DailyRewards& calendar(const std::string& rewards,
                           const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        assets.write("scenes/Calendar.json",
                     R"({"objects": [{"name": "Calendar", "components": [
                         {"type": "MAINCONTROLLER::DailyRewards", "fields": {"rewards": )" +
                         rewards + "}}]}]}");
        assets.scenes({"Calendar"});
        start_game(stored);
        // Set between starting the engine, which owns the clock, and loading the scene, so that
        // the calendar's first check already sees 20:00.
        engine->service<runtime::DeviceClock>().set(utc(2026, 12, 24, 20), 0);
        engine->load_scene_now("Calendar");
        engine->step(0.02f);
        return *engine->find("Calendar")->get_component<DailyRewards>();
    }
};

TEST_F(DailyRewardsTest, ARowShortenedSinceTheLastClaimStartsAgain) {
    DailyRewards& c =
        calendar(R"([{"unit": "Badge", "reward": 1}, {"unit": "Badge", "reward": 2}])",
                 [](runtime::KeyValueStore& s) {
                     s.set_int("LastReward", 7);  // of an older, longer row
                     // 30 hours before the fixture's clock, inside the 24 to 48 hours in which a
                     // streak goes on. The restart therefore comes from day 7 not existing in a
                     // row of two, not from lateness.
                     s.set_string("LastRewardTime", "2026-12-23T14:00:00Z");
                 });
    EXPECT_EQ(c.availableReward, 1);
    EXPECT_EQ(c.lastReward, 0);
}

TEST_F(DailyRewardsTest, ACardThatCreditsNothingIsClaimedAtOnceAndASecondClaimIsAnError) {
    test_support::ExpectLogError twice("trying to claim the same reward twice");
    DailyRewards& c =
        calendar(R"([{"unit": "Badge", "reward": 1}, {"unit": "Ruby", "reward": 0}])");
    int claimed = 0;
    // Keeps the last day announced, so a value still at 1 after the second claim shows that the
    // refused claim raised no event.
    c.onClaimPrize.add_listener([&](const int& day) { claimed = day; });
    runtime::LogCapture log;
    // Nothing has to be credited, so the claim is complete when the call returns and no frame is
    // needed before the checks.
    c.ClaimPrize();
    EXPECT_EQ(claimed, 1);
    EXPECT_TRUE(log.contains("The reward unit \"Badge\" of day 1 credits nothing"));
    EXPECT_EQ(store->get_int("LastReward"), 1);
    EXPECT_EQ(store->get_string("LastRewardTime"), "2026-12-24T20:00:00.0000000+00:00");
    EXPECT_EQ(c.availableReward, 0);
    EXPECT_EQ(c.GetTimeDifference(), chr::hours(24));

    c.ClaimPrize();
    EXPECT_TRUE(log.contains("Error! The player is trying to claim the same reward twice."));
    EXPECT_EQ(claimed, 1);

    // Day 2's amount of 0 rubies: nothing to send, the day still counts.
    c.debugTime = chr::hours(25);
    // Works out the open day again with the debug time added: 25 hours after the claim is past 24
    // and short of 48, so day 2 opens.
    c.CheckRewards();
    ASSERT_EQ(c.availableReward, 2);
    c.ClaimPrize();
    EXPECT_EQ(claimed, 2);
    EXPECT_EQ(DailyRewards::reward_text(c.rewards[1], true), "Ruby");
    EXPECT_EQ(store->get_int("DebugTime"), 25);
}

TEST_F(DailyRewardsTest, ACurrencyCardWithoutACloudManagerIsNotCounted) {
    test_support::ExpectLogError no_cloud("cannot be credited: there is no cloud manager");
    // The scene holds the calendar alone, so a unit that needs crediting is refused within
    // ClaimPrize itself.
    DailyRewards& c = calendar(R"([{"unit": "Currency", "reward": 100}])");
    std::string refused;
    c.onClaimRefused.add_listener([&](const std::string& code) { refused = code; });
    runtime::LogCapture log;
    c.ClaimPrize();
    EXPECT_EQ(refused, "NoCloudManager");
    EXPECT_TRUE(log.contains("cannot be credited: there is no cloud manager"));
    // A refused claim leaves no trace in the store, and day 1 stays open to be claimed again.
    EXPECT_FALSE(store->has_key("LastReward"));
    EXPECT_EQ(c.availableReward, 1);
}

}  // namespace
