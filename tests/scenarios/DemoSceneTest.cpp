/*
 * Plays whole runs of the game from a command-line string and judges them from outside, by the
 * exit code, the error text and the events the run logged. A test takes a Sandbox, calls play,
 * checks the exit code, then filters the events by type. Stored values and script files pass
 * through paths inside the same Sandbox, so runs in different ones share no data folder.
 */
#include <gtest/gtest.h>

#include "ScenarioSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using scenario::Sandbox;

TEST(DemoScene, RoutinesMessagesAndTemplatesShowInTheEventLog) {
    Sandbox box;
    auto run = box.play("--scene DEMO_SCENE --seconds 5 --seed 3");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    ASSERT_GE(run.events.size(), 4u);
    EXPECT_EQ(run.events.front()["type"], "start");
    EXPECT_EQ(run.events.front()["seed"], 3);
    EXPECT_EQ(run.of_type("scene").at(0)["scene"], "DEMO_SCENE");

    // The run lasts 5 seconds but the pings stop after the fourth: strengths 1 to 4 at about 0.5,
    // 1.0, 1.5 and 2.0 seconds.
    auto pings = run.of_type("ping");
    ASSERT_EQ(pings.size(), 4u);
    for (std::size_t i = 0; i < pings.size(); ++i) {
        EXPECT_EQ(pings[i]["strength"], static_cast<int>(i + 1));
        // One every half second of game time.
        EXPECT_NEAR(pings[i]["t"].get<double>(), 0.5 * (i + 1), 0.02);
    }
    auto spawns = run.of_type("spawn");
    ASSERT_EQ(spawns.size(), 4u);
    EXPECT_EQ(spawns[0]["tag"], "Enemy");
    auto end = run.of_type("end").at(0);
    EXPECT_EQ(end["reason"], "quit");
    for (const auto& e : run.events) {
        ASSERT_TRUE(e.contains("t") && e.contains("frame") && e.contains("type")) << e.dump();
    }
}

TEST(DemoScene, SameSeedSameLog) {
    // Two sandboxes, so the second run cannot start from data the first one stored. With no scene
    // named, both play the hangar.
    Sandbox a, b;
    auto first = a.play("--seconds 3 --seed 11");
    auto second = b.play("--seconds 3 --seed 11");
    ASSERT_EQ(first.exit_code, 0);
    EXPECT_EQ(first.events, second.events);
}

TEST(DemoScene, WithoutASceneTheGameOpensTheHangar) {
    Sandbox box;
    auto run = box.play("--seconds 0.1");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(run.of_type("scene").at(0)["scene"], "0HANGAR_SCENE");
}

TEST(DemoScene, SetWritesTypedStoredKeysBeforeTheScene) {
    Sandbox box;
    auto run = box.play("--seconds 0.1 --set mode=1 --set volume=0.5 --set playername=Ace");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    runtime::KeyValueStore store(box.path("data") / "store.db");
    // The type follows from how the value is written: 1 is stored as an integer, 0.5 as a float
    // and Ace as a string.
    EXPECT_EQ(store.type_of("mode"), runtime::KeyValueStore::Type::Int);
    EXPECT_EQ(store.get_int("mode"), 1);
    EXPECT_EQ(store.get_float("volume"), 0.5f);
    EXPECT_EQ(store.get_string("playername"), "Ace");
}

TEST(DemoScene, BadArgumentsAndUnknownScenesFailClearly) {
    Sandbox box;
    auto bad_option = box.play("--fly");
    EXPECT_EQ(bad_option.exit_code, 2);
    EXPECT_NE(bad_option.stderr_text.find("unknown option \"--fly\""), std::string::npos);
    auto bad_scene = box.play("--scene NOWHERE");
    EXPECT_EQ(bad_scene.exit_code, 2);
    EXPECT_NE(bad_scene.stderr_text.find("\"NOWHERE\" is not in the build list"),
              std::string::npos);
}

TEST(DemoScene, ScriptActionsRunAtTheirTimes) {
    Sandbox box;
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before play starts.
    std::ofstream(box.path("script.json")) << R"({"actions": [
        {"at": 0.25, "do": "log", "text": "hello"},
        {"at": 0.5, "do": "call", "object": "/Tower/Antenna", "component": "Demo::DemoReceiver",
         "operation": "Ping", "argument": 40},
        {"at": 1.0, "do": "quit"}]})";
    auto run = box.play("--scene DEMO_SCENE --script '" + box.path("script.json").string() +
                        "' --seconds 5");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto pings = run.of_type("ping");
    ASSERT_FALSE(pings.empty());
    // Strength 40 tells the scripted call from the scene's own first ping, which has strength 1
    // and is due at about the same time, so the scripted one must be logged first.
    EXPECT_EQ(pings[0]["strength"], 40);
    EXPECT_NEAR(pings[0]["t"].get<double>(), 0.5, 0.02);
    bool logged = false;
    for (const auto& l : run.of_type("log")) logged = logged || l["line"] == "hello";
    EXPECT_TRUE(logged);
    EXPECT_NEAR(run.of_type("end").at(0)["t"].get<double>(), 1.0, 0.02);
}

}  // namespace

namespace {

TEST(BuildList, EverySceneLoadsAndPlaysWithoutErrors) {
    // The last two arguments make a malformed list throw and let the file contain comments.
    auto list = nlohmann::json::parse(
        std::ifstream(std::string(SKYDUEL_ASSET_DIR) + "/scenes/scenes.json"), nullptr, true, true);
    for (const auto& name : list["scenes"]) {
        Sandbox box;
        auto run = box.play("--scene " + name.get<std::string>() + " --seconds 2");
        // Not an ASSERT, so one failing scene does not keep the rest of the list from being
        // played.
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.stderr_text;
        for (const auto& e : run.of_type("log"))
            EXPECT_NE(e["level"], "error") << name << ": " << e["line"];
    }
}

}  // namespace
