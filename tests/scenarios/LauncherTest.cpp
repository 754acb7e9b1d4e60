/*
 * Plays the game from the hangar once for each battle button, tapping it by script, then checks
 * the scene loaded, the first spawn and the mode left in the store.
 */
#include <gtest/gtest.h>

#include "ScenarioSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using scenario::Sandbox;

TEST(HangarLauncher, EachButtonStartsItsBattleInItsMode) {
    struct Case {
        const char* button;
        const char* scene;
        int mode;
    };
    for (Case c : {Case{"Waves", "1MODES_SCENE", 0}, Case{"Warship", "2WARSHIP_SCENE", 0},
                   Case{"OneVsOne", "1MODES_SCENE", 1}, Case{"TwoVsTwo", "1MODES_SCENE", 2}}) {
        Sandbox box;
        std::ofstream(box.path("tap.json"))
            << R"({"actions": [{"at": 0.5, "do": "tap", "ui": "/Canvas/)" << c.button << R"("}]})";
        auto run = box.play("--scene 0HANGAR_SCENE --seconds 1.5 --script '" +
                            box.path("tap.json").string() + "'");
        ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
        auto scenes = run.of_type("scene");
        // One event for the hangar the run starts in, one for the battle, read below as index 1.
        ASSERT_EQ(scenes.size(), 2u) << c.button;
        EXPECT_EQ(scenes[1]["scene"], c.scene);
        auto spawns = run.of_type("spawn");
        ASSERT_FALSE(spawns.empty()) << c.button;
        EXPECT_EQ(spawns[0]["tag"], "Player");
        runtime::KeyValueStore store(box.path("data") / "store.db");
        // The fallback -1 matches no case, so a missing key fails even where mode 0 is expected.
        EXPECT_EQ(store.get_int("mode", -1), c.mode) << c.button;
    }
}

}  // namespace
