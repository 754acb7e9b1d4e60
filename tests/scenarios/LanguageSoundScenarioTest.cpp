#include <gtest/gtest.h>

#include <fstream>

#include "ScenarioSupport.h"

namespace {

using nlohmann::json;
using scenario::Sandbox;

// The fields of a component type in an inspect event, searched depth-first.
const json* fields_of(const json& inspected, const std::string& object, const std::string& type) {
    if (inspected.value("object", "") == object)
        for (const auto& c : inspected["components"])
            if (c["type"] == type) return &c["fields"];
    if (auto children = inspected.find("children"); children != inspected.end())
        for (const auto& child : *children)
            if (const json* f = fields_of(child, object, type)) return f;
    return nullptr;
}

// A battle in the stored language: the HUD shows it from the first frame,
// one call switches every shown label at once, a banner shown later comes up
// in the language of the moment, and a name that is no language changes
// nothing.
TEST(LanguageScenario, TheHudShowsTheStoredLanguageAndSwitchesEveryLabelAtOnce) {
    Sandbox box;
    // The first wave's banner shows from 1 s to 3 s.
    std::ofstream(box.path("switch.json")) << R"({"actions": [
        {"at": 0.5, "do": "inspect", "object": "/Canvas", "children": true},
        {"at": 0.8, "do": "call", "object": "/Canvas/Language",
         "component": "MAINCONTROLLER::LangageManager", "operation": "SwitchToLangage",
         "argument": "Arabic"},
        {"at": 0.8, "do": "inspect", "object": "/Canvas", "children": true},
        {"at": 1.4, "do": "call", "object": "/Canvas/Language",
         "component": "MAINCONTROLLER::LangageManager", "operation": "SwitchToLangage",
         "argument": "Esperanto"},
        {"at": 1.4, "do": "inspect", "object": "/Canvas", "children": true}]})";
    auto run = box.play("--scene 1MODES_SCENE --set langage=French --seconds 1.5 --script '" +
                        box.path("switch.json").string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto shots = run.of_type("inspect");
    ASSERT_EQ(shots.size(), 3u);
    auto text = [&](std::size_t shot, const char* path) {
        const json* f = fields_of(shots[shot], path, "UI::Text");
        return f ? *f : json();
    };
    struct Label {
        const char* path;
        const char* french;
        const char* arabic;
        int french_size, arabic_size;  // from 20, 17 and 14
    };
    const Label labels[] = {
        {"/Canvas/Interface/View/Label", "VUE", "المنظور", 17, 14},
        {"/Canvas/Interface/Speed/Turn/Label", "DEMI-TOUR", "استدارة", 14, 12},
        {"/Canvas/Interface/HealthBack/Caption", "STRUCTURE", "الهيكل", 11, 10},
    };
    for (const Label& l : labels) {
        ASSERT_TRUE(text(0, l.path).is_object()) << l.path;
        EXPECT_EQ(text(0, l.path)["text"], l.french) << l.path;
        EXPECT_EQ(text(0, l.path)["fontSize"], l.french_size) << l.path;
        EXPECT_EQ(text(1, l.path)["text"], l.arabic) << l.path;
        EXPECT_EQ(text(1, l.path)["fontSize"], l.arabic_size) << l.path;
        EXPECT_EQ(text(1, l.path)["lineSpacing"], -1.0) << l.path;
        EXPECT_EQ(text(1, l.path)["font"], "res:Language/ArabicFont") << l.path;
        EXPECT_EQ(text(2, l.path)["text"], l.arabic) << l.path;
    }
    // Shown after the switch, the banner speaks Arabic at 73 % of its 32.
    EXPECT_EQ(text(2, "/Canvas/WaveStarting/Label")["text"], "موجة قادمة");
    EXPECT_EQ(text(2, "/Canvas/WaveStarting/Label")["fontSize"], 23);
    // The wave number the battle writes itself is not translated.
    EXPECT_EQ(text(1, "/Canvas/Interface/ModeElements/WaveGroup/WaveNumber")["text"], "Wave1");
    for (const auto& e : run.of_type("log")) EXPECT_NE(e["level"], "warning") << e.dump();
}

// The pause panel's effects slider, moved by a finger, sets every gameplay
// source at once (the engine, the cannon, the banners) and leaves the music.
TEST(SoundScenario, TheEffectsSliderReachesEveryGameplaySourceAtOnce) {
    Sandbox box;
    // The slider runs from x 540 to 860 at y 320 on the 1280 x 720 screen:
    // a tap a fifth of the way along sets it to about 0.2.
    std::ofstream(box.path("slider.json")) << R"({"actions": [
        {"at": 1.0, "do": "call", "object": "/GameManager",
         "component": "MAINCONTROLLER::GAME_MANAGER", "operation": "pauseandplay"},
        {"at": 1.5, "do": "tap", "x": 604, "y": 320},
        {"at": 1.6, "do": "inspect", "object": "/Canvas/Pause/Window1/GamePlay"},
        {"at": 1.6, "do": "inspect", "object": "/Canvas/Sound", "children": true},
        {"at": 1.6, "do": "inspect", "object": "/AircraftJet_0", "children": true}]})";
    auto run = box.play("--scene 1MODES_SCENE --set MusicVolume=0.5 --seconds 1.8 --script '" +
                        box.path("slider.json").string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto shots = run.of_type("inspect");
    ASSERT_EQ(shots.size(), 3u);
    const double value =
        (*fields_of(shots[0], "/Canvas/Pause/Window1/GamePlay", "UI::Slider"))["value"];
    EXPECT_NEAR(value, 0.2, 0.05);
    auto volume = [&](const json& shot, const std::string& path) {
        const json* f = fields_of(shot, path, "Audio::AudioSource");
        return f ? (*f)["volume"].get<double>() : -1.0;
    };
    EXPECT_DOUBLE_EQ(volume(shots[2], "/AircraftJet_0/EngineSound"), value);
    EXPECT_DOUBLE_EQ(volume(shots[2], "/AircraftJet_0/Weapons/Canon"), value);
    EXPECT_DOUBLE_EQ(volume(shots[1], "/Canvas/Sound/Effects"), value);
    EXPECT_DOUBLE_EQ(volume(shots[1], "/Canvas/Sound/Music"), 0.5);
    EXPECT_DOUBLE_EQ(volume(shots[1], "/Canvas/Sound"), 1.0);  // the interface's own volume
}

}  // namespace
