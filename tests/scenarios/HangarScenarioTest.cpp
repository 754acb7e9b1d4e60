// A new player's first sessions in the hangar, played by a script through the
// real menu on a fresh data folder with the game's embedded backend: the
// language, the guest login, the profile, the first-play name, a wave battle
// from the mode screen and back; the next start logging in by itself; and the
// same player starting offline until the network comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "BackendProcess.h"
#include "ScenarioSupport.h"
#include "ScriptSteps.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using nlohmann::json;

// The daily reward calendar's close button: the calendar opens over the main screen.
constexpr const char* kCloseCalendar = "/DailyReward/Panel/Window/CloseWindow";

using scenario::at;
using scenario::call;
using scenario::inspect;
using scenario::Seen;
using scenario::tap;
using scenario::wait_backend;

class HangarScenario : public ::testing::Test {
  protected:
    // Plays `steps` on the sandbox's data folder; `env` goes before the program.
    scenario::Run play(const std::vector<json>& steps, const std::string& env = "") {
        std::ofstream(sandbox.path("script.json")) << json{{"actions", steps}}.dump();
        const std::string events = sandbox.path("events.jsonl").string();
        const std::string err = sandbox.path("stderr.txt").string();
        std::string command = env + " '" + SKYDUEL_PROGRAM + "' --headless --data-dir '" +
                              sandbox.path("data").string() + "' --events '" + events +
                              "' --seconds 20 --script '" + sandbox.path("script.json").string() +
                              "' 2> '" + err + "'";
        scenario::Run run;
        const int status = std::system(command.c_str());
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) run.events.push_back(json::parse(line));
        std::ifstream e(err);
        run.stderr_text.assign(std::istreambuf_iterator<char>(e), {});
        EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
        for (const auto& l : run.of_type("log"))
            EXPECT_NE(l.value("level", ""), "error") << l.dump();
        return run;
    }
    static int count(const scenario::Run& run, const std::string& route) {
        int n = 0;
        for (const auto& e : run.of_type("backend"))
            n += e.value("route", "") == route && e.value("status", json()) == 200;
        return n;
    }
    runtime::KeyValueStore stored() {
        return runtime::KeyValueStore(sandbox.path("data") / "store.db");
    }

    // The first session, as the scenario's first test plays it.
    scenario::Run first_session() {
        const std::string login = "/Canvas/Login/Card";
        const std::string first = "/Canvas/Main/FirstWindow/Card";
        std::vector<json> steps = {
            wait_backend(0.05),  // the hangar's first network check
            inspect(0.06, "/Canvas/Login"),
            tap(0.1, login + "/Languages/English"),
            inspect(0.12, login),
            tap(0.2, login + "/Buttons/Guest"),
            wait_backend(0.25),
            inspect(0.3, "/Canvas"),
            inspect(0.3, "/CloudManager"),
            at(0.35, {{"do", "type"}, {"ui", first + "/Name"}, {"text", "Maverick"}}),
            tap(0.4, first + "/Ok"),
            wait_backend(0.45),
            inspect(0.5, "/Canvas"),
            tap(0.55, kCloseCalendar),  // the daily reward, opened once the name was taken
            tap(0.6, "/Canvas/Main/Play"),
            inspect(0.65, "/Canvas/Modes/Menu/Waves"),
            tap(0.7, "/Canvas/Modes/Menu/Waves"),
            inspect(0.72, "/Canvas/Loading")};
        // The battle: four waves won, then the player's jet is shot down.
        for (int i = 0; i < 4; ++i)
            steps.push_back(
                call(3.0 + 0.1 * i, "/Modes/Waves", "MAINCONTROLLER::wave_manager", "waveended"));
        steps.push_back(
            call(3.6, "/AircraftJet_0", "Armament::DamageManager", "ApplyDamage", 100000));
        steps.push_back(wait_backend(7.0));
        steps.push_back(tap(7.1, "/Canvas/Results/Panel/Exit"));
        steps.push_back(wait_backend(9.0));  // back in the hangar: the check and the login
        steps.push_back(inspect(9.1, "/Canvas"));
        steps.push_back(tap(9.15, kCloseCalendar));
        steps.push_back(tap(9.2, "/Canvas/Main/LevelUp/Card/Ok"));
        steps.push_back(tap(9.3, "/Canvas/Main/Play"));
        steps.push_back(inspect(9.4, "/Canvas/Modes/Menu/Waves"));
        steps.push_back(at(9.5, {{"do", "quit"}}));
        return play(steps);
    }

    scenario::Sandbox sandbox;
};

TEST_F(HangarScenario, ANewPlayersFirstSessionFromTheLanguageToTheBattleAndBack) {
    const scenario::Run run = first_session();
    // First run: the language before the login.
    EXPECT_TRUE(Seen(run, 0.06).active("/Canvas/Login/Card/Languages"));
    EXPECT_FALSE(Seen(run, 0.06).active("/Canvas/Login/Card/Buttons"));
    EXPECT_TRUE(Seen(run, 0.12).active("/Canvas/Login/Card/Buttons"));
    // The guest's new profile: starter items, level 1, the starting balances.
    const Seen main(run, 0.3);
    EXPECT_TRUE(main.active("/Canvas/Main"));
    EXPECT_FALSE(main.active("/Canvas/Login"));
    EXPECT_EQ(main.text("/Canvas/TopBar/Wallet/Coins/Amount"), "1000");
    EXPECT_EQ(main.text("/Canvas/TopBar/Wallet/Rubies/Amount"), "20");
    EXPECT_EQ(main.text("/Canvas/TopBar/PlayerCard/Level"), "LVL : 1");
    EXPECT_EQ(main.text("/Canvas/TopBar/PlayerCard/Xp/Percent"), "0%");
    EXPECT_TRUE(main.active("/Canvas/Main/FirstWindow"));
    const json profile =
        main.fields("/CloudManager", "MAINCONTROLLER::CloudManager")["serverLoadedData"];
    for (const char* list :
         {"aircraftdata", "agmdata", "canondata", "flagdata", "missiledata", "colordata"})
        EXPECT_EQ(profile[list][0]["unlocked"], true) << list;
    // The name, accepted by the backend.
    const Seen named(run, 0.5);
    EXPECT_FALSE(named.active("/Canvas/Main/FirstWindow"));
    EXPECT_EQ(named.text("/Canvas/TopBar/PlayerCard/Name"), "Maverick");
    EXPECT_EQ(count(run, "POST /v1/account/username"), 1);
    // Wave survival from the mode screen, through the loading screen.
    EXPECT_EQ(Seen(run, 0.65).text("/Canvas/Modes/Menu/Waves/Wave"), "1 / 20");
    EXPECT_TRUE(Seen(run, 0.72).active("/Canvas/Loading"));
    auto scenes = run.of_type("scene");
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["scene"], "1MODES_SCENE");
    EXPECT_EQ(scenes[2]["scene"], "0HANGAR_SCENE");
    auto results = run.of_type("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["wave"], 5);
    const int coins = results[0]["coins"], rubies = results[0]["rubies"], xp = results[0]["xp"];
    EXPECT_GT(coins, 0);
    // Back in the hangar: the new balances and experience (one level gained).
    const Seen back(run, 9.1);
    const std::string card = "/Canvas/TopBar/PlayerCard";
    EXPECT_TRUE(back.active("/Canvas/Main"));
    EXPECT_EQ(back.text("/Canvas/TopBar/Wallet/Coins/Amount"), std::to_string(1000 + coins));
    EXPECT_EQ(back.text("/Canvas/TopBar/Wallet/Rubies/Amount"), std::to_string(20 + rubies));
    EXPECT_EQ(xp, 250);  // the table's requirement for level 2
    EXPECT_EQ(back.text(card + "/Level"), "LVL : 2");
    EXPECT_EQ(back.text(card + "/Xp/Percent"), "0%");
    EXPECT_TRUE(back.active("/Canvas/Main/LevelUp"));
    EXPECT_EQ(back.text(card + "/Name"), "Maverick");
    EXPECT_EQ(Seen(run, 9.4).text("/Canvas/Modes/Menu/Waves/Wave"), "5 / 20");
    auto store = stored();
    EXPECT_EQ(store.get_string("LoginMethod", ""), "guest");
    EXPECT_EQ(store.get_int("mode", -1), 0);
}

TEST_F(HangarScenario, TheNextStartLogsInByTheStoredMethodWithoutATap) {
    first_session();
    const scenario::Run run =
        play({wait_backend(0.05), inspect(0.1, "/Canvas"), at(0.2, {{"do", "quit"}})});
    const Seen seen(run, 0.1);
    EXPECT_EQ(count(run, "POST /v1/login/device"), 1);
    EXPECT_TRUE(run.of_type("script").size() == 3);  // no tap among them
    EXPECT_TRUE(seen.active("/Canvas/Main"));
    EXPECT_FALSE(seen.active("/Canvas/Login"));
    EXPECT_FALSE(seen.active("/Canvas/Main/FirstWindow"));
    EXPECT_EQ(seen.text("/Canvas/TopBar/PlayerCard/Name"), "Maverick");
    EXPECT_EQ(seen.text("/Canvas/TopBar/PlayerCard/Level"), "LVL : 2");
    EXPECT_FALSE(seen.active("/Canvas/Login/Card/Intro"));
}

TEST_F(HangarScenario, EveryModeStartsItsBattleFromTheModeScreen) {
    struct Case {
        const char* card;
        double fight_at;  // the lobby's play button, once its pilots are found; 0: none
        const char* scene;
        int mode;
    };
    for (Case c :
         {Case{"Waves", 0, "1MODES_SCENE", 0}, Case{"Warship", 0, "2WARSHIP_SCENE", 0},
          Case{"OneVsOne", 9.0, "1MODES_SCENE", 1}, Case{"TwoVsTwo", 10.0, "1MODES_SCENE", 2}}) {
        std::vector<json> steps = {
            wait_backend(0.05), tap(0.1, "/Canvas/Login/Card/Languages/English"),
            tap(0.2, "/Canvas/Login/Card/Buttons/Guest"), wait_backend(0.25),
            // No name typed: the pilot flies as "No Name".
            tap(0.3, "/Canvas/Main/FirstWindow/Card/Ok"), tap(0.35, kCloseCalendar),
            tap(0.4, "/Canvas/Main/Play"), tap(0.5, std::string("/Canvas/Modes/Menu/") + c.card)};
        if (c.fight_at > 0) steps.push_back(tap(c.fight_at, "/Canvas/Modes/Play"));
        steps.push_back(at(c.fight_at + 3.0, {{"do", "quit"}}));
        const scenario::Run run = play(steps);
        auto scenes = run.of_type("scene");
        ASSERT_EQ(scenes.size(), 2u) << c.card;
        EXPECT_EQ(scenes[1]["scene"], c.scene) << c.card;
        auto spawns = run.of_type("spawn");
        ASSERT_FALSE(spawns.empty()) << c.card;
        EXPECT_EQ(spawns[0]["tag"], "Player");
        EXPECT_EQ(stored().get_int("mode", -1), c.mode) << c.card;
        std::filesystem::remove_all(sandbox.path("data"));
    }
}

TEST_F(HangarScenario, AWalkRoundTheHangarAndEscapeBack) {
    const scenario::Run run =
        play({wait_backend(0.05), tap(0.1, "/Canvas/Login/Card/Languages/English"),
              tap(0.2, "/Canvas/Login/Card/Buttons/Guest"), wait_backend(0.25),
              tap(0.3, "/Canvas/Main/FirstWindow/Card/Ok"), tap(0.35, kCloseCalendar),
              tap(0.4, "/Canvas/Main/Side/Walk"), at(1.0, {{"do", "key"}, {"key", "Escape"}}),
              wait_backend(1.5), inspect(1.6, "/Canvas"), at(1.7, {{"do", "quit"}})});
    auto scenes = run.of_type("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["scene"], "WALK_SCENE");
    EXPECT_EQ(scenes[1]["build_index"], 5);
    EXPECT_EQ(scenes[2]["scene"], "0HANGAR_SCENE");
    // Back on the main screen, logged in again by the stored method.
    EXPECT_TRUE(Seen(run, 1.6).active("/Canvas/Main"));
    EXPECT_EQ(count(run, "POST /v1/login/device"), 2);
}

// A first-time player in Spanish takes the tour offered on the main screen: the
// spoken narration made by the build, the aircraft screen it opens, and the
// close button back to the main screen.
TEST_F(HangarScenario, AFirstTimePlayerTakesTheSpokenTourAndClosesIt) {
    const scenario::Run run =
        play({wait_backend(0.05), tap(0.1, "/Canvas/Login/Card/Languages/Spanish"),
              tap(0.2, "/Canvas/Login/Card/Buttons/Guest"), wait_backend(0.25),
              tap(0.3, "/Canvas/Main/FirstWindow/Card/Ok"), tap(0.35, kCloseCalendar),
              tap(0.4, "/Canvas/Main/TourOffer/Go"), inspect(0.5, "/Canvas/Tour"),
              inspect(0.5, "/MenuSound/Narration"), inspect(3.0, "/Canvas/Aircraft"),
              tap(3.1, "/Canvas/Tour/Card/Close"), inspect(3.2, "/Canvas/Main"),
              inspect(3.2, "/Canvas/Tour"), at(3.3, {{"do", "quit"}})});
    const Seen step(run, 0.5);
    EXPECT_TRUE(step.active("/Canvas/Tour"));
    EXPECT_TRUE(step.active("/Canvas/Tour/Arrow0"));
    EXPECT_TRUE(step.active("/Canvas/Tour/Card/Captions/Step0"));
    EXPECT_EQ(step.text("/Canvas/Tour/Card/Captions/Step0"),
              "Aquí eliges tu avión. Cada uno tiene su propia velocidad, blindaje y manejo.");
    EXPECT_EQ(step.fields("/MenuSound/Narration", "Audio::AudioSource").value("clip", ""),
              "res:Narration/Tour_Spanish_0");
    EXPECT_TRUE(Seen(run, 3.0).active("/Canvas/Aircraft"));
    const Seen closed(run, 3.2);
    EXPECT_TRUE(closed.active("/Canvas/Main"));
    EXPECT_FALSE(closed.active("/Canvas/Tour"));
}

TEST_F(HangarScenario, OfflineAtStartTheNetworkWindowWaitsAndComingOnlineLogsIn) {
    const scenario::Run online = first_session();
    const int coins = 1000 + online.of_type("results")[0]["coins"].get<int>();
    // The device is offline: the game is aimed at a port where nothing answers yet.
    const int port = scenario::free_port();
    const std::string data = sandbox.path("data").string();
    std::filesystem::remove(sandbox.path("events.jsonl"));  // the first session's
    auto offline = std::async(std::launch::async, [&] {
        return play({wait_backend(0.05), inspect(0.1, "/Canvas"),
                     at(0.2, {{"do", "wait_online"}, {"seconds", 40}}), wait_backend(0.3),
                     inspect(0.4, "/Canvas"), at(0.5, {{"do", "quit"}})},
                    "SKYDUEL_BACKEND_URL=http://127.0.0.1:" + std::to_string(port));
    });
    // Once the game has seen itself offline (its first inspection is in the
    // event log), the network is back: the same service, on the same database.
    const auto events = sandbox.path("events.jsonl");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto seen_offline = [&] {
        std::ifstream in(events);
        std::string line;
        while (std::getline(in, line))
            if (line.find("\"type\":\"inspect\"") != std::string::npos) return true;
        return false;
    };
    while (!seen_offline() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const scenario::BackendProcess backend(
        port,
        {"--db", "sqlite:" + data + "/backend.sqlite3", "--title",
         std::string(SKYDUEL_ASSET_DIR) + "/backend/title.json", "--social-secret-file",
         data + "/backend-social.key", "--log-level", "warning"},
        sandbox.path("backend.log"));
    ASSERT_TRUE(backend.up()) << "the backend service did not start";
    const scenario::Run run = offline.get();

    const Seen seen(run, 0.1);
    // Offline: the network window with its retry button over the login screen.
    EXPECT_TRUE(seen.active("/Canvas/Network"));
    EXPECT_TRUE(seen.active("/Canvas/Network/Card/Retry"));
    EXPECT_EQ(seen.text("/Canvas/Network/Card/Status"),
              "You're not connected to internet, re-chekh and retry again !");
    EXPECT_TRUE(seen.active("/Canvas/Login"));
    EXPECT_FALSE(seen.active("/Canvas/Main"));
    // Online: logged in by the stored method, and nothing was lost.
    const Seen later(run, 0.4);
    EXPECT_FALSE(later.active("/Canvas/Network"));
    EXPECT_TRUE(later.active("/Canvas/Main"));
    EXPECT_EQ(count(run, "POST /v1/login/device"), 1);
    EXPECT_EQ(later.text("/Canvas/TopBar/Wallet/Coins/Amount"), std::to_string(coins));
    EXPECT_EQ(later.text("/Canvas/TopBar/PlayerCard/Name"), "Maverick");
    EXPECT_EQ(later.text("/Canvas/TopBar/PlayerCard/Level"), "LVL : 2");
}

}  // namespace
