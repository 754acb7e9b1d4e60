// Whole games from the hangar's login to a battle's results, on the game's
// own embedded backend, read back from the event log and from the cloud
// profile the backend's answers filled.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ExpectLogError.h"
#include "ScenarioSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using nlohmann::json;

// Script steps.
json call(double at, const std::string& object, const std::string& component,
          const std::string& operation, json argument = nullptr) {
    json step = {{"at", at},
                 {"do", "call"},
                 {"object", object},
                 {"component", component},
                 {"operation", operation}};
    // A null argument leaves the key out of the step altogether, so a call without an argument
    // stays distinct from one that passes 0 or false.
    if (!argument.is_null()) step["argument"] = argument;
    return step;
}
json game(double at, const std::string& operation, json argument = nullptr) {
    return call(at, "/GameManager", "MAINCONTROLLER::GAME_MANAGER", operation, argument);
}
json cloud(double at, const std::string& operation, json argument = nullptr) {
    return call(at, "/CloudManager", "MAINCONTROLLER::CloudManager", operation, argument);
}
json wait_backend(double at) {
    return {{"at", at}, {"do", "wait_backend"}};
}
// Children must be asked for when a test later looks up something beneath the object, because
// object() can only find what the event carries.
json inspect(double at, const std::string& object, bool children = false) {
    return {{"at", at}, {"do", "inspect"}, {"object", object}, {"children", children}};
}
// Logged in as a guest in the hangar, then into the battle scene at 0.3 s.
std::vector<json> login_then_battle(const std::string& scene = "1MODES_SCENE") {
    // These steps end at 0.3 s and the tests append theirs from 1.0 s on, which keeps the list in
    // time order.
    return {cloud(0.1, "MobileIdLogin"),
            wait_backend(0.2),
            {{"at", 0.3}, {"do", "load_scene"}, {"scene", scene}}};
}
// The player's jet destroyed, as by a hit.
json kill_player(double at) {
    // The jet is meant to die from this one step, so the tests place their waits and inspects by
    // its time.
    return call(at, "/AircraftJet_0", "Armament::DamageManager", "ApplyDamage", 100000);
}
std::vector<json> waves_ended(double from, int count) {
    std::vector<json> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back(
            call(from + 0.1 * i, "/Modes/Waves", "MAINCONTROLLER::wave_manager", "waveended"));
    return steps;
}

// The award tables of the shipped battle scene.
json scene_tables() {
    // Expected awards are worked out from the same data the game ships, so retuning the tables
    // does not break the tests.
    std::ifstream in(std::string(SKYDUEL_ASSET_DIR) + "/scenes/1MODES_SCENE.json");
    // After the null callback, the flags make a syntax error throw and let the scene file contain
    // comments.
    json scene = json::parse(in, nullptr, true, true);
    for (const auto& o : scene.at("objects"))
        if (o.value("name", "") == "GameManager")
            for (const auto& c : o.at("components"))
                if (c.value("type", "") == "MAINCONTROLLER::GAME_MANAGER") return c.at("fields");
    // Null when the scene has no such component. Reading a number out of it then throws, so a test
    // cannot go on with awards of zero.
    return {};
}

// Each test gets a fixture, and so a sandbox, of its own, while several play() calls within one
// test share it. The store and the account one run leaves behind are what the next starts from,
// which the tests that play twice depend on. The static helpers only read the event log of a
// finished run.
class ResultsScenario : public ::testing::Test {
  protected:
    // Runs the script; an error line in the log fails the test unless `errors_expected`.
    scenario::Run play(std::vector<json> steps, const std::string& args = "",
                       bool errors_expected = false) {
        // Steps are written in the order given, with no sorting by time. The script file is
        // replaced on every call, so a test can play one script after another.
        std::vector<json> all;
        for (auto& s : steps) all.push_back(std::move(s));
        std::ofstream(sandbox.path("script.json")) << json{{"actions", all}}.dump();
        // Twelve seconds is only a ceiling, as the scripts below quit well before it. A test that
        // needs a starting scene or stored settings adds them through args.
        scenario::Run run = sandbox.play("--seconds 12 --script '" +
                                         sandbox.path("script.json").string() + "' " + args);
        // An ASSERT would not compile here, since it returns without a value; a failed run is
        // therefore reported and still handed back.
        EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
        if (!errors_expected) {
            for (const auto& e : run.of_type("log"))
                EXPECT_NE(e.value("level", ""), "error") << e.dump();
        }
        return run;
    }
    // The first list is taken by value, so the caller's copy stays as it was and calls can be
    // nested, with the steps of b following those of a.
    static std::vector<json> with(std::vector<json> a, const std::vector<json>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Reads the store from disk once a run is over. The fallback -1 equals no wave a test expects,
    // so a key that was never written shows up as a failure.
    float maxwaves() {
        runtime::KeyValueStore store(sandbox.path("data") / "store.db");
        return store.get_float("maxwaves", -1.0f);
    }
    // The named object in an inspect event's subtree.
    static json object(const scenario::Run& run, const std::string& path) {
        // Events are taken in log order and the first match is returned, so a path inspected twice
        // yields its earlier state. The children list is searched one level deep, by full path.
        for (const auto& e : run.of_type("inspect")) {
            if (e.value("object", "") == path) return e;
            for (const auto& c : e.value("children", json::array()))
                if (c.value("object", "") == path) return c;
        }
        // The failure is recorded and the test goes on with an empty object. Asking that for
        // "active" gives null, which equals neither true nor false, so such checks fail as well.
        ADD_FAILURE() << "no inspect of " << path;
        return json::object();
    }
    // Takes the first component of the type. A missing component and a missing field both come
    // back as null, so a comparison with a real value fails in either case.
    static json field(const json& object, const std::string& type, const std::string& name) {
        for (const auto& c : object.value("components", json::array()))
            if (c.value("type", "") == type) return c.at("fields").value(name, json());
        return json();
    }
    // Throws when the object has no text, because null cannot be converted to a string.
    static std::string label(const scenario::Run& run, const std::string& path) {
        return field(object(run, path), "UI::Text", "text").get<std::string>();
    }
    // Counts answers on one route with the given status, so by default refused requests are left
    // out. The time limit is strict: an event at exactly `after` is not counted, and the default
    // -1 lets in everything from time 0.
    static int count(const scenario::Run& run, const std::string& route, int status = 200,
                     double after = -1) {
        int n = 0;
        for (const auto& e : run.of_type("backend"))
            if (e.value("route", "") == route && e.value("status", json()) == status &&
                e.value("t", 0.0) > after)
                ++n;
        return n;
    }
    // Without a game over the time is 1e9, and counting after it finds nothing. A test that
    // expects zero requests must therefore also check that the battle ended, as the size of its
    // results list does.
    static double gameover_time(const scenario::Run& run) {
        auto g = run.of_type("gameover");
        return g.empty() ? 1e9 : g.front().value("t", 0.0);
    }

    scenario::Sandbox sandbox;
};

TEST_F(ResultsScenario, DeathInTheFirstWaveAwardsNothingSendsNothingAndStoresTheWave) {
    auto run = play(with(login_then_battle(), {kill_player(1.0),
                                               wait_backend(4.0),
                                               inspect(4.1, "/Canvas", true),
                                               {{"at", 4.2}, {"do", "quit"}}}));
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["result"], "Game Over");
    EXPECT_EQ(results[0]["wave"], 1);
    // The first wave is a case apart: the rule for later waves, table entry times 2 times the
    // wave, would give twice the entry here instead of nothing.
    for (const char* award : {"coins", "rubies", "xp"}) EXPECT_EQ(results[0][award], 0) << award;
    EXPECT_EQ(count(run, "POST /v1/currency/add", 200, gameover_time(run)), 0);
    // A new account's login posts statistics of its own, so only requests after the game over may
    // be held against the battle.
    EXPECT_EQ(count(run, "POST /v1/statistics", 200, gameover_time(run)), 0);
    EXPECT_EQ(maxwaves(), 1.0f);
    // What the player sees: the results window, not the HUD.
    EXPECT_EQ(object(run, "/Canvas/Results")["active"], true);
    EXPECT_EQ(object(run, "/Canvas/Interface")["active"], false);
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/Awards/Coins/Amount"), "0");
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/WavePage/Wave"), "1");
}

TEST_F(ResultsScenario, DeathInALaterWaveAwardsTheScenesTablesAndTheAccountGetsThem) {
    const json tables = scene_tables();
    const int k = 5;
    // Four ended waves lead to wave 5, where the jet dies at 2.0 s. The inspects at 4.6 s fall
    // between the wait for the awards and the repeated giveaward at 4.7 s, so they show the state
    // after one award.
    auto run = play(with(with(login_then_battle(), waves_ended(1.0, k - 1)),
                         {kill_player(2.0),
                          wait_backend(4.5),
                          inspect(4.6, "/CloudManager"),
                          inspect(4.6, "/Canvas/Results", true),
                          game(4.7, "giveaward"),
                          wait_backend(4.8),
                          inspect(4.9, "/Canvas/Results/Panel/Awards", true),
                          {{"at", 5.0}, {"do", "quit"}}}),
                    "--set playername=Ace");
    // Entry 0 serves the wave battle; the dogfight below uses entry 1. With an entry of 30, dying
    // in wave 5 would pay 30 * 2 * 5 = 300.
    const int coins = tables["currencyaward"][0].get<int>() * 2 * k;
    const int rubies = tables["rubyaward"][0].get<int>() * 2 * k;
    const int xp = tables["xpreward"][0].get<int>() * 2 * k;
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["wave"], k);
    EXPECT_EQ(results[0]["coins"], coins);
    EXPECT_EQ(results[0]["rubies"], rubies);
    EXPECT_EQ(results[0]["xp"], xp);
    // Counted over the whole run, including the repeated giveaward, which must not add a third
    // request.
    EXPECT_EQ(count(run, "POST /v1/currency/add"), 2);
    EXPECT_EQ(maxwaves(), float(k));
    // The profile reloaded from the service after the awards.
    json stats = field(object(run, "/CloudManager"), "MAINCONTROLLER::CloudManager",
                       "serverLoadedData")["playerstatistics"];
    // A new account opens with 1000 coins, 20 rubies and no xp, so the reloaded profile must show
    // these plus the awards.
    EXPECT_EQ(stats["playercoin"], 1000 + coins);
    EXPECT_EQ(stats["playerruby"], 20 + rubies);
    EXPECT_EQ(stats["playerxp"], xp);
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/Saved"), "Rewards saved");
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/WavePage/Player/Name"), "Ace");
    // The second award of the battle sent nothing and changed nothing.
    EXPECT_EQ(count(run, "POST /v1/currency/add", 200, 4.65), 0);
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/Awards/Coins/Amount"), std::to_string(coins));
}

TEST_F(ResultsScenario, TheBestWaveIsKeptUnlessBeaten) {
    struct Case {
        const char* stored;
        float kept;
    };
    // Both plays die in wave 5 after four ended waves. A stored 5.0 is only equalled and stays 5,
    // while a stored 4.0 is beaten and becomes 5.
    for (Case c : {Case{"5.0", 5.0f}, Case{"4.0", 5.0f}}) {
        play(with(waves_ended(0.5, 4), {kill_player(1.5), {{"at", 4.0}, {"do", "quit"}}}),
             std::string("--scene 1MODES_SCENE --set maxwaves=") + c.stored);
        EXPECT_EQ(maxwaves(), c.kept) << c.stored;
    }
}

TEST_F(ResultsScenario, ANewAccountIsGrantedItsStarterItemsAndFiveStatisticsOnce) {
    auto first = play({cloud(0.1, "MobileIdLogin"),
                       wait_backend(0.2),
                       inspect(0.3, "/CloudManager"),
                       {{"at", 0.4}, {"do", "quit"}}},
                      "--scene 0HANGAR_SCENE");
    EXPECT_EQ(count(first, "POST /v1/login/device"), 1);
    // One purchase for each of the six item lists checked below.
    EXPECT_EQ(count(first, "POST /v1/purchase"), 6);
    // The number of requests is left open, so the statistics may be sent together or split up.
    EXPECT_GE(count(first, "POST /v1/statistics"), 1);
    json cm = object(first, "/CloudManager");
    json profile = field(cm, "MAINCONTROLLER::CloudManager", "serverLoadedData");
    EXPECT_EQ(profile["playerstatistics"]["playerlevel"], 1);
    EXPECT_EQ(profile["playerstatistics"]["playerxp"], 0);
    for (const char* list :
         {"aircraftdata", "agmdata", "canondata", "flagdata", "missiledata", "colordata"}) {
        int owned = 0;
        // Adds 1 for an unlocked entry and 0 for a locked one; the total must be 1, and the check
        // after the loop requires that one to be the first entry.
        for (const auto& e : profile[list]) owned += e["unlocked"].get<bool>();
        EXPECT_EQ(owned, 1) << list;
        EXPECT_TRUE(profile[list][0]["unlocked"].get<bool>()) << list;
    }
    EXPECT_EQ(field(cm, "MAINCONTROLLER::CloudManager", "granted"), true);

    // The next start reads back what the first wrote: nothing granted or written again.
    auto second = play({cloud(0.1, "MobileIdLogin"),
                        wait_backend(0.2),
                        inspect(0.3, "/CloudManager"),
                        {{"at", 0.4}, {"do", "quit"}}},
                       "--scene 0HANGAR_SCENE");
    // Zero holds only because this run shares the sandbox, and with it the account, of the first.
    EXPECT_EQ(count(second, "POST /v1/purchase"), 0);
    EXPECT_EQ(count(second, "POST /v1/statistics"), 0);
    json again =
        field(object(second, "/CloudManager"), "MAINCONTROLLER::CloudManager", "serverLoadedData");
    EXPECT_EQ(again["playerstatistics"], profile["playerstatistics"]);
}

TEST_F(ResultsScenario, APurchaseTheBackendRejectsChangesNothingLocally) {
    test_support::ExpectLogError refused("InsufficientFunds (HTTP 409)");
    // The price of 300 RU is more than a new account has, so the backend answers 409. The refusal
    // is logged as an error, hence the `true` that keeps play() from failing the test over it.
    auto run = play({cloud(0.1, "MobileIdLogin"),
                     wait_backend(0.2),
                     inspect(0.3, "/CloudManager"),
                     cloud(0.4, "BuyItem",
                           {{"ItemId", "Aircraft8"},
                            {"catalog", "aircraft"},
                            {"currency", "RU"},
                            {"price", 300},
                            {"getinventory", true}}),
                     wait_backend(0.5),
                     inspect(0.6, "/CloudManager"),
                     {{"at", 0.7}, {"do", "quit"}}},
                    "--scene 0HANGAR_SCENE", true);
    auto purchases = run.of_type("backend");
    bool rejected = false;
    // The login's six starter purchases use the same route, so the refused one is recognised by
    // its status and code together.
    for (const auto& e : purchases)
        rejected |= e.value("route", "") == "POST /v1/purchase" && e.value("status", 0) == 409 &&
                    e.value("code", "") == "InsufficientFunds";
    EXPECT_TRUE(rejected);
    auto inspected = run.of_type("inspect");
    // The two inspects, before and after the purchase, are taken by position, because object()
    // would return the first one both times.
    ASSERT_EQ(inspected.size(), 2u);
    EXPECT_EQ(field(inspected[0], "MAINCONTROLLER::CloudManager", "serverLoadedData"),
              field(inspected[1], "MAINCONTROLLER::CloudManager", "serverLoadedData"));
    bool logged = false;
    // Calling rfind with position 0 tests for a prefix, so whatever follows the error code in the
    // line is free to vary.
    for (const auto& e : run.of_type("log"))
        logged |= e.value("line", "")
                      .rfind("Error buying item POST /v1/purchase: InsufficientFunds", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(ResultsScenario, ADogfightWinShowsTwoCardsAndSendsKillsWinAndAwards) {
    std::vector<json> steps = login_then_battle();
    // The score is made by calling the counters directly: three kills and one death give the 3 to
    // 1 checked below.
    for (int i = 0; i < 3; ++i) steps.push_back(game(1.0 + 0.1 * i, "Addkilled"));
    steps.push_back(game(1.5, "Adddead"));
    steps.push_back(game(1.6, "respawnenemy"));  // the third kill ends the dogfight
    steps.push_back(wait_backend(3.0));
    steps.push_back(inspect(3.1, "/Canvas/Results", true));
    steps.push_back({{"at", 3.2}, {"do", "quit"}});
    auto run = play(steps, "--set mode=1");
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["result"], "You Win");
    EXPECT_EQ(results[0]["teamkill"], 3);
    EXPECT_EQ(results[0]["enemykill"], 1);
    // Entry 1 goes with mode 1, and no wave number enters the sum: an entry of 40 would pay 80.
    EXPECT_EQ(results[0]["coins"], scene_tables()["currencyaward"][1].get<int>() * 2);
    // A dogfight leaves the wave out of its results event rather than reporting it as 0.
    EXPECT_FALSE(results[0].contains("wave"));
    EXPECT_EQ(object(run, "/Canvas/Results/Panel/VersusPage/Card1")["active"], true);
    EXPECT_EQ(object(run, "/Canvas/Results/Panel/VersusPage/Card2")["active"], false);
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/VersusPage/TeamOne"), "Team Score: 3");
    EXPECT_EQ(count(run, "POST /v1/currency/add", 200, gameover_time(run)), 2);
}

TEST_F(ResultsScenario, ABattleOnItsOwnComputesTheAwardsAndSaysTheyWereNotSent) {
    // There is no login step, so the battle runs without a session. Waves end at 0.5 and 0.6 s,
    // which puts the death at 1.0 s in wave 3.
    auto run = play(with(waves_ended(0.5, 2), {kill_player(1.0),
                                               inspect(3.5, "/Canvas/Results", true),
                                               {{"at", 3.6}, {"do", "quit"}}}),
                    "--scene 1MODES_SCENE");
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GT(results[0]["coins"].get<int>(), 0);
    // Looks at the raw events instead of count(), so a refused request would fail the test too.
    EXPECT_TRUE(run.of_type("backend").empty());
    bool said = false;
    for (const auto& e : run.of_type("log"))
        said |= e.value("line", "") == "Battle results not sent: no cloud manager (no session)";
    EXPECT_TRUE(said);
    EXPECT_EQ(label(run, "/Canvas/Results/Panel/Saved"), "Not signed in: rewards not saved");
    // The best wave is kept in the local store, so it is written even though the rewards are not
    // saved.
    EXPECT_EQ(maxwaves(), 3.0f);
}

TEST_F(ResultsScenario, TheWarshipBattleEndsWithItsResultsWindowToo) {
    // The whole canvas is inspected because the HUD sits beside the results window, not beneath
    // it, and one event has to show both.
    auto run = play(with(login_then_battle("2WARSHIP_SCENE"), {kill_player(1.0),
                                                               wait_backend(3.5),
                                                               inspect(3.6, "/Canvas", true),
                                                               {{"at", 3.7}, {"do", "quit"}}}));
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["result"], "Game Over");
    EXPECT_EQ(object(run, "/Canvas/Results")["active"], true);
    EXPECT_EQ(object(run, "/Canvas/Interface")["active"], false);
    EXPECT_EQ(object(run, "/Canvas/Results/Panel/WavePage")["active"], true);
}

}  // namespace
