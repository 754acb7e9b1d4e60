#include <gtest/gtest.h>

#include <fstream>

#include "ScenarioSupport.h"

namespace {

using nlohmann::json;
using scenario::Sandbox;

// The tutorial scene's own captions, as the scene file gives them.
json tutorial_fields() {
    auto scene =
        json::parse(std::ifstream(std::string(SKYDUEL_ASSET_DIR) + "/scenes/3TUTO_SCENE.json"),
                    nullptr, true, true);
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "MAINCONTROLLER::TutorialManager") return c["fields"];
    return {};
}

const json* component(const json& inspected, const std::string& type) {
    for (const auto& c : inspected["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// An Arabic player: the captions and the spoken introduction in Arabic, the
// tutorial's buttons labelled in Arabic, the aircraft flown through the
// script, and at the end the hangar, build index 0.
TEST(TutorialScenario, TheTutorialRunsToTheHangar) {
    const json fields = tutorial_fields();
    ASSERT_EQ(fields["tutorial_ar"].size(), 8u);
    Sandbox box;
    std::ofstream(box.path("watch.json")) << R"({"actions": [
        {"at": 1.0, "do": "inspect", "object": "/TutorialManager"},
        {"at": 1.0, "do": "inspect", "object": "/Canvas/TutorialPanel/Monolog"},
        {"at": 1.0, "do": "inspect", "object": "/Canvas/ControlPanel/Boost/Label"}]})";
    auto run = box.play("--scene 3TUTO_SCENE --set langage=Arabic --seconds 50 --script '" +
                        box.path("watch.json").string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

    auto shots = run.of_type("inspect");
    ASSERT_EQ(shots.size(), 3u);
    const json* manager = component(shots[0], "MAINCONTROLLER::TutorialManager");
    ASSERT_TRUE(manager);
    EXPECT_EQ((*manager)["fields"]["index_speech"], 2);
    EXPECT_EQ((*manager)["fields"]["tutorial_words"], fields["tutorial_ar"]);
    EXPECT_EQ((*component(shots[0], "Audio::AudioSource"))["fields"]["clip"],
              "res:Narration/TutorialIntro_Arabic");
    EXPECT_EQ((*component(shots[1], "UI::Text"))["fields"]["text"], fields["tutorial_ar"][0]);
    EXPECT_EQ((*component(shots[2], "UI::Text"))["fields"]["text"], "تسارع");

    auto spawns = run.of_type("spawn");
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(spawns[0]["name"], "AircraftJet_8");
    auto scenes = run.of_type("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["scene"], "0HANGAR_SCENE");
    EXPECT_EQ(scenes[1]["build_index"], 0);
    // 28.2 s of script after the spoken introduction, then a second of fade.
    const double ended = scenes[1]["t"];
    EXPECT_GT(ended, 30.0);
    EXPECT_LT(ended, 45.0);
    for (const auto& e : run.of_type("log")) {
        if (e["t"].get<double>() < ended) {
            EXPECT_NE(e["level"], "warning") << e.dump();
        }
    }
}

}  // namespace
