// The daily reward calendar in the shipped hangar, played by the real program
// against the game-backend service as a program of its own: a guest's first
// visit (the calendar waits for the language, the login and the first-play
// name), the claim at 20:00, the next day's card a day later and until two
// days later, the broken streak, the row starting again after its last card,
// a "Ruby" card of 5 credited on the service, and a claim the service's
// per-day grant limit refuses after the clock was moved on. The clock moves
// by the calendar's own debug time (its AdvanceHour and AdvanceDay).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "BackendProcess.h"
#include "ExpectLogError.h"
#include "ScenarioSupport.h"
#include "ScriptSteps.h"
#include "profile/RoundTripTime.h"
#include "runtime/services/KeyValueStore.h"

namespace {

namespace chr = std::chrono;
using nlohmann::json;

constexpr const char* kCalendar = "/DailyReward";
constexpr const char* kWindow = "/DailyReward/Panel/Window";
constexpr const char* kInterface = "MAINCONTROLLER::DailyRewardsInterface";

using scenario::at;
using scenario::inspect;
using scenario::tap;

json call(double t, const std::string& operation) {
    return scenario::call(t, kCalendar, kInterface, operation);
}
json set_key(double t, const std::string& key, json value) {
    return at(t, {{"do", "set"}, {"key", key}, {"value", value}});
}

// Objects by path as the inspections at one time of the run saw them.
class Seen : public scenario::Seen {
  public:
    Seen(const scenario::Run& run, double t) : scenario::Seen(run, t, 0.03) {}
    // The calendar's day to claim and last day claimed.
    std::pair<int, int> days() const {
        const json f = fields(kCalendar, "MAINCONTROLLER::DailyRewards");
        return {f.value("availableReward", -1), f.value("lastReward", -1)};
    }
    // Every card's state (0 available, 1 not yet, 2 claimed), by day (the
    // cards share one name).
    std::vector<int> cards() const {
        std::map<int, int> by_day;
        for (const auto& o : children()) {
            for (const auto& c : o.value("components", json::array())) {
                if (c.value("type", "") != "MAINCONTROLLER::DailyRewardUI") continue;
                by_day[c["fields"].value("day", 0)] = c["fields"].value("state", -1);
            }
        }
        std::vector<int> states;
        for (const auto& [day, state] : by_day) states.push_back(state);
        return states;
    }
};

// The service of the shipped title with one change: a player may be credited
// at most 12 rubies a day, so a clock moved on cannot credit a second ruby card.
class Service {
  public:
    explicit Service(const scenario::Sandbox& sandbox)
        : process_(scenario::free_port(), options(sandbox), sandbox.path("backend.log")) {}
    bool up() const { return process_.up(); }
    std::string url() const { return process_.url(); }

  private:
    static std::vector<std::string> options(const scenario::Sandbox& sandbox) {
        std::ifstream in(std::string(SKYDUEL_ASSET_DIR) + "/backend/title.json");
        json title = json::parse(in, nullptr, true, true);
        title["currency_grants"]["RU"] = {{"per_request", 12}, {"per_day", 12}};
        const std::string title_file = sandbox.path("title.json").string();
        std::ofstream(title_file) << title.dump();
        std::filesystem::create_directories(sandbox.path("service"));
        return {"--db",        "sqlite:" + sandbox.path("service/backend.sqlite3").string(),
                "--title",     title_file,
                "--log-level", "warning"};
    }
    scenario::BackendProcess process_;
};

// Whole hours that put the calendar's clock in the 20:00 hour of the device's day.
int hours_to_evening() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (20 - local.tm_hour + 24) % 24;
}

int count(const scenario::Run& run, const std::string& route, json status) {
    int n = 0;
    for (const auto& e : run.of_type("backend"))
        n += e.value("route", "") == route && e.value("status", json()) == status;
    return n;
}

bool logged(const scenario::Run& run, const std::string& text) {
    for (const auto& l : run.of_type("log"))
        if (l.value("line", "").find(text) != std::string::npos) return true;
    return false;
}

TEST(DailyRewardScenario, TheHangarsCalendarThroughItsDaysOnTheService) {
    scenario::Sandbox sandbox;
    const Service service(sandbox);
    ASSERT_TRUE(service.up()) << "the backend service did not start: "
                              << std::ifstream(sandbox.path("backend.log")).rdbuf();
    const int evening = hours_to_evening();
    // The calendar's clock once it has been moved on 48 hours after the claim;
    // a last claim 30 hours before that is yesterday's.
    const auto then = chr::time_point_cast<chr::microseconds>(chr::system_clock::now()) +
                      chr::hours(evening + 48 - 30);
    const std::string yesterday = MAINCONTROLLER::format_round_trip(then, 0);

    std::vector<json> steps = {
        at(0.05, {{"do", "wait_backend"}}),
        inspect(0.1, kCalendar),  // the first-run language choice
        tap(0.15, "/Canvas/Login/Card/Languages/English"),
        inspect(0.2, kCalendar),  // the login buttons
        tap(0.25, "/Canvas/Login/Card/Buttons/Guest"),
        at(0.3, {{"do", "wait_backend"}}),
        inspect(0.5, kCalendar),  // the main screen under the first-play name window
        inspect(0.5, "/Canvas/Main/FirstWindow"),
        tap(0.6, "/Canvas/Main/FirstWindow/Card/Ok"),
        at(0.65, {{"do", "wait_backend"}}),
        inspect(0.8, kCalendar),  // first start: day 1 at once
        tap(0.9, std::string(kWindow) + "/Claim"),
        at(0.95, {{"do", "wait_backend"}}),
        inspect(1.1, kCalendar),  // the claim at 20:00
        tap(1.2, "/DailyReward/Panel/RewardWindow/Box/Ok"),
        inspect(1.3, kCalendar),
        call(1.35, "Show"),
    };
    double t = 1.4;
    auto hours = [&](int n) {
        for (int i = 0; i < n; ++i, t += 0.02) steps.push_back(call(t, "AdvanceHour"));
        t += 0.05;
    };
    hours(23);
    const double at_23h = t;
    steps.push_back(inspect(at_23h, kCalendar));  // 19:00 the next day
    t += 0.05;
    hours(1);
    const double at_24h = t;
    steps.push_back(inspect(at_24h, kCalendar));  // 20:00 the next day
    t += 0.05;
    hours(23);
    const double at_47h = t;
    steps.push_back(inspect(at_47h, kCalendar));  // 19:00 the day after
    t += 0.05;
    hours(1);
    const double at_48h = t;
    steps.push_back(inspect(at_48h, kCalendar));  // 20:00 two days later: the streak is broken
    // Yesterday's claim was the last card of the row.
    const double row_again = t + 0.1;
    steps.push_back(set_key(row_again, "LastRewardTime", yesterday));
    steps.push_back(set_key(row_again, "LastReward", 7));
    steps.push_back(call(row_again + 0.02, "Refresh"));
    steps.push_back(inspect(row_again + 0.05, kCalendar));
    // Yesterday's claim was day 4: day 5 is 5 rubies.
    const double ruby = row_again + 0.15;
    steps.push_back(set_key(ruby, "LastReward", 4));
    steps.push_back(call(ruby + 0.02, "Refresh"));
    steps.push_back(inspect(ruby + 0.05, kCalendar));
    steps.push_back(tap(ruby + 0.1, std::string(kWindow) + "/Claim"));
    steps.push_back(at(ruby + 0.15, {{"do", "wait_backend"}}));
    steps.push_back(inspect(ruby + 0.3, kCalendar));
    steps.push_back(inspect(ruby + 0.3, "/CloudManager"));
    // Escape closes the calendar before it asks to quit.
    steps.push_back(at(ruby + 0.33, {{"do", "key"}, {"key", "Escape"}}));
    steps.push_back(inspect(ruby + 0.36, kCalendar));
    steps.push_back(inspect(ruby + 0.36, "/Canvas/Quit"));
    steps.push_back(call(ruby + 0.4, "Show"));
    // The clock moved on twice more: 400 coins, then 10 rubies that the day's
    // grant limit of the service refuses.
    t = ruby + 0.5;
    for (const int day : {6, 7}) {
        steps.push_back(call(t, "AdvanceDay"));
        steps.push_back(tap(t + 0.05, std::string(kWindow) + "/Claim"));
        steps.push_back(at(t + 0.1, {{"do", "wait_backend"}}));
        if (day == 6) {
            steps.push_back(tap(t + 0.2, "/DailyReward/Panel/RewardWindow/Box/Ok"));
            steps.push_back(call(t + 0.25, "Show"));
        }
        t += 0.35;
    }
    const double refused = t;
    steps.push_back(inspect(refused, kCalendar));
    steps.push_back(inspect(refused, "/CloudManager"));
    steps.push_back(at(refused + 0.1, {{"do", "quit"}}));

    std::ofstream(sandbox.path("script.json")) << json{{"actions", steps}}.dump();
    // The refusal's error report from the cloud manager.
    test_support::ExpectLogError refusal("GrantLimitExceeded");
    ::setenv("SKYDUEL_BACKEND_URL", service.url().c_str(), 1);
    const scenario::Run run = sandbox.play(
        "--scene 0HANGAR_SCENE --seconds 30 --set DebugTime=" + std::to_string(evening) +
        " --script '" + sandbox.path("script.json").string() + "'");
    ::unsetenv("SKYDUEL_BACKEND_URL");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

    // Not over the language choice, the login or the first-play name window.
    for (const double when : {0.1, 0.2, 0.5}) {
        const Seen seen(run, when);
        EXPECT_FALSE(seen.active("/DailyReward/Panel")) << "at " << when;
        EXPECT_EQ(seen.days(), std::make_pair(1, 0)) << "at " << when;
    }
    EXPECT_TRUE(Seen(run, 0.5).active("/Canvas/Main/FirstWindow"));

    // First start: the calendar opens on the main screen with day 1 to claim.
    const Seen first(run, 0.8);
    EXPECT_TRUE(first.active("/DailyReward/Panel"));
    EXPECT_TRUE(first.active(std::string(kWindow) + "/Claim"));
    EXPECT_FALSE(first.active(std::string(kWindow) + "/Close"));
    EXPECT_FALSE(first.active("/DailyReward/Panel/Debug"));  // isDebug is off in the hangar
    EXPECT_EQ(first.text(std::string(kWindow) + "/TimeDue"), "You can claim your reward!");
    EXPECT_EQ(first.cards(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));

    // The claim at 20:00: 100 coins, shown once the service has added them.
    const Seen claimed(run, 1.1);
    EXPECT_EQ(claimed.text("/DailyReward/Panel/RewardWindow/Box/Text"), "You received 100 coins!");
    EXPECT_EQ(claimed.days(), std::make_pair(0, 1));
    EXPECT_EQ(claimed.cards(), (std::vector<int>{2, 1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(Seen(run, 1.3).active("/DailyReward/Panel"));  // OK closes the calendar

    // 23 hours later nothing waits; the countdown says an hour.
    const Seen later(run, at_23h);
    EXPECT_EQ(later.days(), std::make_pair(0, 1));
    EXPECT_FALSE(later.active(std::string(kWindow) + "/Claim"));
    EXPECT_TRUE(later.active(std::string(kWindow) + "/Close"));
    EXPECT_EQ(later.text(std::string(kWindow) + "/TimeDue").rfind("Come back in 00:59:", 0), 0u)
        << later.text(std::string(kWindow) + "/TimeDue");
    // From 20:00 the next day until 20:00 the day after, day 2.
    for (const double when : {at_24h, at_47h}) {
        const Seen seen(run, when);
        EXPECT_EQ(seen.days(), std::make_pair(2, 1)) << "at " << when;
        EXPECT_EQ(seen.cards(), (std::vector<int>{2, 0, 1, 1, 1, 1, 1}));
        EXPECT_TRUE(seen.active(std::string(kWindow) + "/Claim"));
    }
    // At 20:00 two days later the streak is broken: day 1 again.
    const Seen broken(run, at_48h);
    EXPECT_EQ(broken.days(), std::make_pair(1, 0));
    EXPECT_EQ(broken.cards(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(logged(run, " Prize reset "));
    EXPECT_TRUE(logged(run, " Last claim was 48 hours ago."));

    // The day after the last card of the row, day 1 again.
    const Seen again(run, row_again + 0.05);
    EXPECT_EQ(again.days(), std::make_pair(1, 0));
    EXPECT_EQ(again.cards(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(logged(run, " Last claim was 30 hours ago."));

    // A "Ruby" card of 5 lands on the service, and the balances are read back.
    EXPECT_EQ(Seen(run, ruby + 0.05).days(), std::make_pair(5, 4));
    const Seen rubies(run, ruby + 0.3);
    EXPECT_EQ(rubies.text("/DailyReward/Panel/RewardWindow/Box/Text"), "You received 5 rubies!");
    EXPECT_EQ(rubies.days(), std::make_pair(0, 5));
    const json stats = rubies.fields("/CloudManager", "MAINCONTROLLER::CloudManager")
                           .value("serverLoadedData", json::object())
                           .value("playerstatistics", json::object());
    EXPECT_EQ(stats.value("playerruby", -1), 20 + 5);
    EXPECT_EQ(stats.value("playercoin", -1), 1000 + 100);
    EXPECT_TRUE(logged(run, " Reward [5 Ruby] Claimed!"));
    EXPECT_FALSE(Seen(run, ruby + 0.36).active("/DailyReward/Panel"));
    EXPECT_FALSE(Seen(run, ruby + 0.36).active("/Canvas/Quit"));

    // Day 6 credits its coins; day 7's rubies pass the day's grant limit of
    // the service: refused, logged with the service's code, nothing recorded,
    // and the window says so with the card still to claim.
    EXPECT_EQ(count(run, "POST /v1/currency/add", 200), 3);
    EXPECT_EQ(count(run, "POST /v1/currency/add", 429), 1);
    EXPECT_TRUE(logged(run, "The daily reward of day 7 was not credited (GrantLimitExceeded)"));
    const Seen no(run, refused);
    EXPECT_EQ(no.days(), std::make_pair(7, 6));
    EXPECT_TRUE(no.active(std::string(kWindow) + "/Claim"));
    EXPECT_FALSE(no.active("/DailyReward/Panel/RewardWindow"));
    EXPECT_EQ(no.text(std::string(kWindow) + "/TimeDue"),
              "Your reward could not be added. Try again later.");
    const json after = no.fields("/CloudManager", "MAINCONTROLLER::CloudManager")
                           .value("serverLoadedData", json::object())
                           .value("playerstatistics", json::object());
    EXPECT_EQ(after.value("playerruby", -1), 20 + 5);
    EXPECT_EQ(after.value("playercoin", -1), 1000 + 100 + 400);

    runtime::KeyValueStore store(sandbox.path("data") / "store.db");
    EXPECT_EQ(store.get_int("LastReward"), 6);
}

}  // namespace
