// The end of a battle: the results window of each mode, the best wave, the
// awards and the statistics on the real backend service, and what happens
// when the service is slow, failing or gone.
#include <gtest/gtest.h>

#include <chrono>

#include "ExpectLogError.h"
#include "battle/GAME_MANAGER.h"
#include "modes/wave_manager.h"
#include "profile/CloudManager.h"
#include "profile/CloudTestSupport.h"
#include "profile/DataObject.h"
#include "runtime/Log.h"
#include "runtime/ui/Text.h"

namespace {

using MAINCONTROLLER::CloudManager;
using MAINCONTROLLER::GAME_MANAGER;
using runtime::GameObject;

// Gravity is off, so the jet stays in the air during the long waits for the results.
const char* kJet = R"({"object": {
  "name": "AircraftJet_0", "tag": "Player",
  "components": [{"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
                 {"type": "Stratoform::AeroplaneController"},
                 {"type": "Stratoform::PlayerManager", "fields": {"FakePosition": "@FakePosition"}}],
  "children": [{"name": "FakePosition"}, {"name": "AircraftWingsJet"}, {"name": "Camera"}]}})";

// The helpers paste names into JSON text without escaping, so a name must not contain quotes or
// backslashes.
std::string text(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UI::Text"}]})";
}
std::string image(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UI::Image"}]})";
}
// A pilot card object and the stateui that points at it.
std::string card(const std::string& name, bool active = true) {
    // The four child names here are the ones card_fields() points at; a change in one needs the
    // same change in the other.
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "children": [)" + text("Name") + "," + text("Level") + "," + image("Badge") + "," +
           image("Picture") + "]}";
}
// Builds the references of one card from the path of its object: "/Results/Player" gives
// "@/Results/Player/Name#UI::Text" for the name, and the level, badge and picture likewise.
std::string card_fields(const std::string& path) {
    return R"({"name": "@)" + path + R"(/Name#UI::Text", "level": "@)" + path +
           R"(/Level#UI::Text", "badge": "@)" + path + R"(/Badge#UI::Image", "picture": "@)" +
           path + R"(/Picture#UI::Image"})";
}

// The award tables are pasted in as the last fields of the manager, so the text must be plain key
// and value pairs, without outer braces or a trailing comma.
std::string battle_scene(const std::string& award_tables) {
    const std::string R = "/Results/", S = "/Status/";
    // modemanager and gameoverpages are both listed by mode. Modes 1 and 2 share VersusPage, which
    // is therefore named twice. The results and status windows start inactive, so seeing them
    // later proves that the manager opened them.
    return R"({"objects": [
  {"name": "SpawnPoint", "transform": {"position": [0, 100, 0]}},
  {"name": "MainCamera", "components": [{"type": "Camera::Camera"}, {"type": "Audio::AudioListener"}]},
  {"name": "Modes", "children": [
    {"name": "Waves", "components": [{"type": "MAINCONTROLLER::wave_manager"}]},
    {"name": "OneVsOne"}, {"name": "TwoVsTwo"}]},
  {"name": "Interface"},
  {"name": "Results", "active": false, "children": [)" +
           text("Result") + "," + text("Wave") + "," + text("Coins") + "," + text("Rubies") + "," +
           text("Xp") + "," + text("Saved") + "," + text("TeamOne") + "," + text("TeamTwo") + "," +
           card("Player") + R"(,
    {"name": "WavePage", "active": false}, {"name": "VersusPage", "active": false},)" +
           card("Card0", false) + "," + card("Card1", false) + "," + card("Card2", false) + "," +
           card("Card3", false) + R"(]},
  {"name": "Status", "active": false, "children": [)" +
           text("Title") + "," + text("Kills1") + "," + text("Kills2") + "," + text("Deaths1") +
           "," + text("Deaths2") + "," + card("P") + "," + card("F") + "," + card("E1") + "," +
           card("E2") +
           R"(]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER", "fields": {
    "spawnpoint": "@/SpawnPoint", "Maincamera": "@/MainCamera",
    "wavemanager": "@/Modes/Waves#MAINCONTROLLER::wave_manager",
    "modemanager": ["@/Modes/Waves", "@/Modes/OneVsOne", "@/Modes/TwoVsTwo"],
    "uiinterface": "@/Interface", "gameoverwindow": "@/Results",
    "result": "@/Results/Result#UI::Text", "wavemessage": "@/Results/Wave#UI::Text",
    "coinsnumber": "@/Results/Coins#UI::Text", "rubynumber": "@/Results/Rubies#UI::Text",
    "xpnumber": "@/Results/Xp#UI::Text", "awardstatus": "@/Results/Saved#UI::Text",
    "teamonescore": "@/Results/TeamOne#UI::Text", "teamtwoscore": "@/Results/TeamTwo#UI::Text",
    "playergopanel": )" +
           card_fields(R + "Player") + R"(,
    "gameoverpages": ["@/Results/WavePage", "@/Results/VersusPage", "@/Results/VersusPage"],
    "vsgameoverui": [)" +
           card_fields(R + "Card0") + "," + card_fields(R + "Card1") + "," +
           card_fields(R + "Card2") + "," + card_fields(R + "Card3") + R"(],
    "vsgobadges": ["@/Results/Card0", "@/Results/Card1", "@/Results/Card2", "@/Results/Card3"],
    "statewindow": "@/Status", "statetitle": "@/Status/Title#UI::Text",
    "killsone": "@/Status/Kills1#UI::Text", "killstwo": "@/Status/Kills2#UI::Text",
    "deathsone": "@/Status/Deaths1#UI::Text", "deathstwo": "@/Status/Deaths2#UI::Text",
    "secondfriend": "@/Status/F", "secondenemy": "@/Status/E2",
    "playerstate": )" +
           card_fields(S + "P") + R"(, "friendstate": )" + card_fields(S + "F") +
           R"(, "enemyonestate": )" + card_fields(S + "E1") + R"(, "enemytwostate": )" +
           card_fields(S + "E2") + "," + award_tables + R"(}}]}
]})";
}

// One entry per mode, in the order 0, 1, 2. The amount paid is twice the entry, and in mode 0 also
// times the wave: mode 1 pays 2 x 150 = 300 coins, mode 0 at wave 5 pays 2 x 10 x 5 = 100.
const char* kTables =
    R"("currencyaward": [10, 150, 200], "rubyaward": [1, 4, 6], "xpreward": [50, 150, 250])";

const char* kHangar = R"({"objects": [
  {"name": "CloudManager", "components": [{"type": "MAINCONTROLLER::CloudManager"}]}]})";

// The battle scene with a mission that has what it needs to load: mode 3 is
// played only by a scene that carries one.
std::string with_mission(std::string scene) {
    // The offset is the length of the searched text, so the mission becomes the first object and
    // its trailing comma joins it to the next.
    scene.insert(scene.find("{\"objects\": [") + 13, R"(
  {"name": "Mission", "components": [{"type": "MAINCONTROLLER::Missionfive", "fields": {
    "missionspawnpoints": ["@/SpawnPoint", "@/SpawnPoint", "@/SpawnPoint"],
    "missionenemies": ["res:PlayerVehicles/AircraftJet_0"]}}]},)");
    return scene;
}

// Adds the battle and hangar scenes to the cloud fixture, together with helpers to play a battle
// to its end and to compare what the game shows with what the service holds.
class ResultsTest : public cloud_test::CloudGameTest {
  protected:
    void SetUp() override {
        CloudGameTest::SetUp();
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/0HANGAR_SCENE.json", kHangar);
        assets.write("scenes/1MODES_SCENE.json", battle_scene(kTables));
    }
    // Logs in as a guest in the hangar (unless `signed_in` is false, when the
    // battle starts on its own), then starts the battle in `mode`.
    GAME_MANAGER& battle(int mode, bool signed_in = true, bool faulty = false,
                         float maxwaves = 0.0f) {
        auto stored = [&](runtime::KeyValueStore& s) {
            s.set_int("mode", mode);
            // Zero means that no best wave is stored at all, which is a different start from a
            // stored value.
            if (maxwaves > 0) s.set_float("maxwaves", maxwaves);
        };
        if (signed_in) {
            // The hangar comes first so that its cloud manager can log in; settle() lets the
            // replies arrive before the battle scene is loaded and the session is needed there.
            play({"0HANGAR_SCENE", "1MODES_SCENE"}, faulty, stored);
            cloud().MobileIdLogin();
            settle();
            engine->load_scene_now("1MODES_SCENE");
        } else {
            // The battle scene heads the list and is the one that starts, so no hangar and no
            // cloud manager have been there before it.
            play({"1MODES_SCENE", "0HANGAR_SCENE"}, faulty, stored);
        }
        engine->step(kStep);
        // Taken again for each battle, because a test that plays several modes gets a new manager
        // each time.
        gm = GAME_MANAGER::instance.get();
        return *gm;
    }
    // The wave in progress, as the wave manager reports it.
    void reach_wave(int wave) {
        auto* waves = engine->find("/Modes/Waves")->get_component<MAINCONTROLLER::wave_manager>();
        // The wave manager's counter runs one ahead of the wave being fought: for wave 5 it is set
        // to 6.
        waves->tester = wave + 1;
        // A few frames let the battle manager pick up the new wave before the test goes on.
        engine->run_frames(5, kStep);
    }
    // Game over, and the results routine's wait.
    void end_battle() {
        gm->gameover();
        // The results of a wave battle appear about two seconds after the end, so the wait is
        // slightly longer. The dogfight tests use a shorter one.
        engine->run_frames(static_cast<int>(2.1 / kStep), kStep);
    }
    // Needs a path that exists and has a text on it; use shown() first where that is in question.
    std::string label(const std::string& path) {
        return engine->find(path)->get_component<runtime::Text>()->text;
    }
    bool shown(const std::string& path) {
        GameObject* o = engine->find(path);
        return o && o->active_in_hierarchy();
    }
    const runtime::event_json& results() {
        auto r = engine->events().recorded_of_type("results");
        // A battle reports its results once, so a second event is a failure even when its content
        // is right.
        EXPECT_EQ(r.size(), 1u);
        // Kept in a member because the returned reference has to outlive the local list of events.
        last_results = r.empty() ? runtime::event_json() : r.back();
        return last_results;
    }
    // Asks the service directly and not the game's own copy, so it shows what was really credited.
    std::map<std::string, int> balances() {
        const backend_test::Reply r = service->get("/v1/inventory", device_ticket());
        return r.json.at("balances").get<std::map<std::string, int>>();
    }
    // Statistic and currency requests sent after game over.
    int writes_since(std::size_t from) {
        // The start is the size of the event record noted earlier by the test, which leaves the
        // login and loading requests before it out of the count.
        int n = 0;
        const auto& events = engine->events().recorded();
        for (std::size_t i = from; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.value("type", "") != "backend") continue;
            std::string route = e.value("route", "");
            // rfind with position 0 tests for a prefix, so all the currency routes are counted,
            // while the statistics route must match in full.
            if (route == "POST /v1/statistics" || route.rfind("POST /v1/currency", 0) == 0) ++n;
        }
        return n;
    }

    GAME_MANAGER* gm = nullptr;
    runtime::event_json last_results;
};

TEST_F(ResultsTest, DeathInTheFirstWaveAwardsNothingAndSendsNothing) {
    battle(0);
    reach_wave(1);
    // Noted after the wave is set and just before the end, so the requests counted belong to the
    // end of the battle.
    const std::size_t before = engine->events().recorded().size();
    end_battle();
    settle();
    EXPECT_TRUE(shown("/Results"));
    EXPECT_FALSE(shown("/Interface"));
    EXPECT_TRUE(shown("/Results/WavePage"));
    EXPECT_FALSE(shown("/Results/VersusPage"));
    EXPECT_EQ(label("/Results/Result"), "Game Over");
    EXPECT_EQ(label("/Results/Wave"), "1");
    for (const char* award : {"/Results/Coins", "/Results/Rubies", "/Results/Xp"})
        EXPECT_EQ(label(award), "0") << award;
    EXPECT_EQ(writes_since(before), 0);
    // The default of -1 tells a missing key from a stored value: even a first-wave death records
    // wave 1 as the best.
    EXPECT_EQ(store->get_float("maxwaves", -1.0f), 1.0f);
    const auto& r = results();
    EXPECT_EQ(r.value("wave", 0), 1);
    // A missing field would read as -1 here and could not pass for a zero award.
    EXPECT_EQ(r.value("coins", -1), 0);
    EXPECT_EQ(label("/Results/Player/Name"), "Username");
    EXPECT_EQ(label("/Results/Player/Level"), "Level: 1");
}

TEST_F(ResultsTest, AWaveDeathAwardsTwiceTheTableEntriesPerWaveAndSendsThem) {
    battle(0);
    // A new account already holds some currency, so the awards are measured as differences.
    const auto start = balances();
    reach_wave(5);
    end_battle();
    EXPECT_EQ(label("/Results/Coins"), "100");  // 10 x 2 x 5
    EXPECT_EQ(label("/Results/Rubies"), "10");  // 1 x 2 x 5
    EXPECT_EQ(label("/Results/Xp"), "500");     // 50 x 2 x 5
    // The labels above are right before the service has answered; the balances below are not, so
    // the replies are awaited here.
    settle();
    auto now = balances();
    EXPECT_EQ(now["CO"] - start.at("CO"), 100);
    EXPECT_EQ(now["RU"] - start.at("RU"), 10);
    EXPECT_EQ(service_statistics(device_ticket()).at("playerxp"), 500);
    // Reloaded after the awards were answered.
    EXPECT_EQ(cloud().serverLoadedData.playerstatistics.playerxp, 500);
    EXPECT_EQ(cloud().serverLoadedData.playerstatistics.playercoin, now["CO"]);
    EXPECT_EQ(label("/Results/Saved"), "Rewards saved");
    const auto& r = results();
    EXPECT_EQ(r.value("mode", -1), 0);
    EXPECT_EQ(r.value("result", ""), "Game Over");
    EXPECT_EQ(r.value("xp", 0), 500);

    // A second award in the same battle changes nothing.
    gm->giveaward();
    settle();
    // The whole table of balances is compared, so a second credit in either currency would show.
    EXPECT_EQ(balances(), now);
    EXPECT_EQ(label("/Results/Coins"), "100");
}

TEST_F(ResultsTest, TheBestWaveIsStoredOnlyWhenBeaten) {
    struct Case {
        float stored;
        int reached;
        float kept;
    };
    // Equal is not beaten: 7 against 7 leaves 7, 8 replaces it, and 3 leaves it alone. The value
    // is kept in the local store, so no login is needed.
    for (Case c : {Case{7, 7, 7}, Case{7, 8, 8}, Case{7, 3, 7}}) {
        battle(0, false, false, c.stored);
        reach_wave(c.reached);
        end_battle();
        EXPECT_EQ(store->get_float("maxwaves", -1.0f), c.kept) << c.stored << " " << c.reached;
    }
}

TEST_F(ResultsTest, ADogfightWinAwardsTheModeAndCountsKillsAndTheWin) {
    // Both team modes take the same way to the end and differ in the award entry and in the number
    // of cards.
    for (int mode : {1, 2}) {
        battle(mode);
        // The name is set before the end, because the results cards are filled from this record.
        MAINCONTROLLER::DataObject::DO->dataobject.enemyone.name = "Viper";
        for (int i = 0; i < 3; ++i) gm->Addkilled();
        for (int i = 0; i < 2; ++i) gm->Adddead();
        // Read just before the end, so that whatever the account held earlier drops out of the
        // differences below.
        const auto start = balances();
        auto before = service_statistics(device_ticket());
        // Instead of bringing the opponent back, this call finds three kills counted and ends the
        // battle.
        gm->respawnenemy();  // the third kill ends it
        engine->run_frames(static_cast<int>(1.1 / kStep), kStep);
        settle();
        EXPECT_EQ(label("/Results/Result"), "You Win");
        EXPECT_EQ(label("/Results/TeamOne"), "Team Score: 3");
        EXPECT_EQ(label("/Results/TeamTwo"), "Team Score: 2");
        EXPECT_TRUE(shown("/Results/VersusPage"));
        EXPECT_FALSE(shown("/Results/WavePage"));
        // Twice the entry of the mode: 2 x 150 for mode 1 and 2 x 200 for mode 2. No wave factor
        // applies here.
        const int coins = mode == 1 ? 300 : 400;
        EXPECT_EQ(label("/Results/Coins"), std::to_string(coins));
        EXPECT_EQ(balances()["CO"] - start.at("CO"), coins);
        auto stats = service_statistics(device_ticket());
        // Kills are added one by one to the account's total, whereas the battle as a whole counts
        // as a single win.
        EXPECT_EQ(stats.at("playerkills") - before.at("playerkills"), 3);
        EXPECT_EQ(stats.at("playerwins") - before.at("playerwins"), 1);
        EXPECT_EQ(label("/Results/Card1/Name"), "Viper");
        // One-versus-one shows two cards, two-versus-two four.
        EXPECT_TRUE(shown("/Results/Card1"));
        // The cards start inactive in the scene, so the last two appear because mode 2 needs them.
        EXPECT_EQ(shown("/Results/Card2"), mode == 2);
        EXPECT_EQ(shown("/Results/Card3"), mode == 2);
        EXPECT_EQ(results().value("result", ""), "You Win");
    }
}

TEST_F(ResultsTest, ADrawByTheCountdownCountsKillsButAwardsNothing) {
    battle(1);
    gm->Addkilled();
    gm->Adddead();
    // Lets the countdown run out almost at once, at one kill against one death.
    gm->targetTime = 0.01f;
    engine->run_frames(static_cast<int>(1.2 / kStep), kStep);
    settle();
    EXPECT_EQ(label("/Results/Result"), "DRAW");
    EXPECT_EQ(label("/Results/Coins"), "0");
    auto stats = service_statistics(device_ticket());
    EXPECT_EQ(stats.at("playerkills"), 1);
    EXPECT_EQ(stats.at("playerwins"), 0);
    // The balance is still what a new account starts with: a draw pays nothing.
    EXPECT_EQ(balances().at("CO"), 1000);
    EXPECT_EQ(results().value("coins", -1), 0);
}

TEST_F(ResultsTest, TheStatusPanelFillsItsCardsOnceAndItsCountersEachTime) {
    battle(1, false);
    // A reference to the live record and not a copy, so the changes below reach the panel's
    // source.
    auto& record = MAINCONTROLLER::DataObject::DO->dataobject;
    record.enemyone.name = "Viper";
    record.enemyone.level = 7;
    EXPECT_FALSE(shown("/Status"));
    gm->Addkilled();
    gm->StatusPanel(1);
    EXPECT_TRUE(shown("/Status"));
    EXPECT_EQ(label("/Status/Title"), "1VS1");
    EXPECT_EQ(label("/Status/E1/Name"), "Viper");
    EXPECT_EQ(label("/Status/E1/Level"), "Level: 7");
    // Mode 1 has no second friend and no second opponent, so their cards are switched off.
    EXPECT_FALSE(shown("/Status/F"));
    EXPECT_FALSE(shown("/Status/E2"));
    EXPECT_EQ(label("/Status/Kills1"), "Killed : 1");
    gm->StatusPanel(0);
    EXPECT_FALSE(shown("/Status"));
    // The name changes while the panel is closed. On the next opening the card still says Viper,
    // because it was filled the first time, while the counters are read afresh.
    record.enemyone.name = "Cobra";
    gm->Adddead();
    gm->StatusPanel(1);
    EXPECT_EQ(label("/Status/E1/Name"), "Viper");
    EXPECT_EQ(label("/Status/Deaths2"), "Died : 1");
}

TEST_F(ResultsTest, ABattleOnItsOwnShowsTheAwardsAndSaysTheyWereNotSent) {
    // The capture starts before the battle, so it also holds what is logged during the start.
    runtime::LogCapture log;
    battle(0, false);
    reach_wave(3);
    end_battle();
    // 2 x 10 x 3 for wave 3: the totals are worked out and shown without a session.
    EXPECT_EQ(label("/Results/Coins"), "60");
    EXPECT_EQ(label("/Results/Saved"), "Not signed in: rewards not saved");
    EXPECT_TRUE(log.contains("Battle results not sent: no cloud manager (no session)"));
    // With no session no request is even tried, so nothing fails and nothing is left waiting.
    EXPECT_EQ(backend_events("POST /v1/currency/add"), 0);
    EXPECT_EQ(store->get_float("maxwaves", -1.0f), 3.0f);
}

TEST_F(ResultsTest, AMissionShowsAndSendsNothing) {
    // Written before battle(), which loads the scene from this file.
    assets.write("scenes/1MODES_SCENE.json", with_mission(battle_scene(kTables)));
    battle(3);
    const std::size_t before = engine->events().recorded().size();
    end_battle();
    settle();
    EXPECT_FALSE(shown("/Results"));
    EXPECT_EQ(writes_since(before), 0);
    // A mission ends without the results routine, so it leaves no results event behind either.
    EXPECT_TRUE(engine->events().recorded_of_type("results").empty());
}

TEST_F(ResultsTest, LeavingTheBattleRemovesItsCloudManager) {
    battle(0);
    ASSERT_TRUE(CloudManager::CM);
    gm->exit();
    engine->run_frames(10, kStep);
    EXPECT_EQ(engine->active_scene().name(), "0HANGAR_SCENE");
    // The hangar's own cloud manager took over, with a profile of its own.
    ASSERT_TRUE(CloudManager::CM);
    // The battle's manager was logged in, so one without a session must be the hangar's own.
    EXPECT_FALSE(CloudManager::CM->has_session());
    // Two at once would mean that the battle's manager had survived the change of scene.
    EXPECT_EQ(engine->find_objects_of_type<CloudManager>().size(), 1u);
}

/* FAULTS */

TEST_F(ResultsTest, TheServiceGoneMidBattleStillShowsTheTotalsAndLosesNothing) {
    // Announces the error that the stopped link will cause, so that the log entry belongs to the
    // test and is not a surprise.
    test_support::ExpectLogError unreachable("ConnectionFailed: cannot reach");
    battle(2, true, true);
    for (int i = 0; i < 3; ++i) gm->Addkilled();
    // Taken while the link still works, as the state that must be found again at the end.
    const auto start = balances();
    link->stop();  // the service is unreachable from here on
    // Three kills against no deaths is a win, so the full 2 x 200 coins are shown although none
    // can be sent.
    gm->gameover();
    engine->run_frames(static_cast<int>(1.1 / kStep), kStep);
    settle();
    EXPECT_EQ(label("/Results/Result"), "You Win");
    EXPECT_EQ(label("/Results/Coins"), "400");
    // The text after the prefix depends on how the connection failed, so the start of the label is
    // compared and no more.
    EXPECT_EQ(label("/Results/Saved").rfind("Rewards not confirmed: ", 0), 0u)
        << label("/Results/Saved");
    // The game goes on; what the service held is all still there, once.
    engine->run_frames(20, kStep);
    // The helper reaches the service without the broken link, so it can still read what is held
    // there.
    EXPECT_EQ(balances(), start);
    EXPECT_EQ(service_statistics(device_ticket()).at("playerkills"), 0);
}

TEST_F(ResultsTest, AnAwardAnsweredWithAnErrorAfterTheServiceTookItIsNotSentTwice) {
    test_support::ExpectLogError refused("InternalError (HTTP 500): injected fault");
    battle(0, true, true);
    const auto start = balances();
    // The last value lets the request through to the service before the error is returned, so the
    // game is told of a failure although the award was booked.
    link->set_fault({"/v1/currency/add", {}, 500, true});
    runtime::LogCapture log;
    reach_wave(4);
    end_battle();
    settle();
    // 2 x 10 x 4 for wave 4, shown whatever the service answered.
    EXPECT_EQ(label("/Results/Coins"), "80");
    EXPECT_TRUE(log.contains("Battle award not credited: POST /v1/currency/add: InternalError"));
    EXPECT_EQ(label("/Results/Saved"), "Rewards not confirmed: InternalError");
    // A repeat after the error would raise this count to more than two.
    EXPECT_EQ(link->forwarded("/v1/currency/add"), 2);  // coins and rubies, once each
    // Credited once in spite of the error; a second send would have made it 160.
    EXPECT_EQ(balances().at("CO") - start.at("CO"), 80);
    // The experience goes by another route, which the fault does not touch: 2 x 50 x 4.
    EXPECT_EQ(service_statistics(device_ticket()).at("playerxp"), 400);
}

TEST_F(ResultsTest, ExperienceIsNotGuessedWhenTheStatisticsNeverLoaded) {
    test_support::ExpectLogError refused("InternalError (HTTP 500): injected fault");
    // Statistics fail from the start; the account's experience stays unknown.
    play({"0HANGAR_SCENE", "1MODES_SCENE"}, true,
         [](runtime::KeyValueStore& s) { s.set_int("mode", 0); });
    // Set before the login, so the first load of the statistics already fails and the account's
    // experience is not known to the game.
    link->set_fault({"/v1/statistics", {}, 500});
    cloud().MobileIdLogin();
    settle();
    ASSERT_FALSE(cloud().statistics_loaded());
    engine->load_scene_now("1MODES_SCENE");
    engine->step(kStep);
    gm = GAME_MANAGER::instance.get();
    reach_wave(3);
    end_battle();
    settle();
    // The award of this battle, 2 x 50 x 3, can be shown without knowing the total it would be
    // added to.
    EXPECT_EQ(label("/Results/Xp"), "300");
    EXPECT_EQ(label("/Results/Saved"), "Rewards not confirmed: InternalError");
    // No request on the statistics route got through to the service, so the account's experience
    // cannot have been replaced by a guess.
    EXPECT_EQ(link->forwarded("/v1/statistics"), 0);
}

TEST_F(ResultsTest, AnAwardOverTheGrantLimitIsLoggedWithTheServicesCode) {
    test_support::ExpectLogError over_limit("GrantLimitExceeded (HTTP 429)");
    // Rubies far over the title's limit per request.
    assets.write("scenes/1MODES_SCENE.json",
                 battle_scene(R"("currencyaward": [10], "rubyaward": [300], "xpreward": [5])"));
    battle(0);
    const auto start = balances();
    runtime::LogCapture log;
    reach_wave(2);
    end_battle();
    settle();
    // 2 x 300 x 2 for wave 2, sent as one request and over the limit as a whole.
    EXPECT_EQ(label("/Results/Rubies"), "1200");
    EXPECT_TRUE(log.contains("GrantLimitExceeded"));
    EXPECT_EQ(label("/Results/Saved"), "Rewards not confirmed: GrantLimitExceeded");
    // The refused request credits nothing, not even a part up to the limit. The coins go in a
    // request of their own and arrive: 2 x 10 x 2 = 40.
    EXPECT_EQ(balances().at("RU"), start.at("RU"));
    EXPECT_EQ(balances().at("CO") - start.at("CO"), 40);
}

TEST_F(ResultsTest, ASlowServiceNeverHoldsAFrame) {
    test_support::ExpectLogError timeout("Timeout: no answer from");
    battle(0, true, true);
    // The answers are held back for 10.5 s, long enough for the game to give up on them first.
    link->set_fault({"/v1/currency/add", std::chrono::milliseconds(10500)});
    reach_wave(2);
    end_battle();
    EXPECT_EQ(label("/Results/Coins"), "40");
    // Frames run on while the answers take more than ten seconds.
    double longest = 0;
    // The deadline lies past the delay, so the loop ends even if the label were never to change;
    // normally the new label ends it earlier.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    while (std::chrono::steady_clock::now() < until &&
           label("/Results/Saved") == "Saving rewards...") {
        // The clock covers the frame alone; the sleep afterwards is not part of the time measured.
        const auto t0 = std::chrono::steady_clock::now();
        engine->step(kStep);
        longest = std::max(
            longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // Spreads the frames over real time, since the answers and their timeout follow the real
        // clock and not the game's.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(label("/Results/Saved"), "Rewards not confirmed: Timeout");
    EXPECT_LT(longest, 1.0);  // a guard against a blocked frame, not a speed target
}

}  // namespace
