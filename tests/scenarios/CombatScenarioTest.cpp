#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "ScenarioSupport.h"

namespace {

// The player's jet flies hands-off from the spawn point past the practice
// balloons and fires one weapon at each, through the same weapon controller
// the cockpit buttons use. Nothing here depends on the enemy waves.
TEST(CombatScenario, EachWeaponBringsDownItsPracticeBalloon) {
    scenario::Sandbox sandbox;
    const std::string fire = R"({"do": "call", "object": "/AircraftJet_0",
        "component": "Armament::WeaponController", "operation": "LaunchWeapon")";
    std::ofstream(sandbox.path("fire.json"))
        << "{\"actions\": [\n"
        // cannon: four rounds, the balloon takes three
        << fire << ", \"at\": 2.0, \"argument\": 0},\n"
        << fire << ", \"at\": 2.25, \"argument\": 0},\n"
        << fire << ", \"at\": 2.5, \"argument\": 0},\n"
        << fire
        << ", \"at\": 2.75, \"argument\": 0},\n"
        // one seeking rocket
        << fire
        << ", \"at\": 8.0, \"argument\": 1},\n"
        // napalm: one canister, then the four-canister burst of the selected slot
        << fire << ", \"at\": 12.0, \"argument\": 2},\n"
        << fire
        << ", \"at\": 12.3},\n"
        // one air-to-ground missile
        << fire << ", \"at\": 16.0, \"argument\": 3}\n"
        << "]}\n";
    // Invulnerable: the wave's fighters would shoot the unflown jet down before the last
    // balloon; DamageTest checks that a jet's own explosives never hurt it.
    scenario::Run run =
        sandbox.play("--scene 1MODES_SCENE --set mode=0 --invulnerable --seconds 22 --script '" +
                     sandbox.path("fire.json").string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

    struct Window {
        double from, to;
    };
    const std::map<std::string, Window> expected = {{"CannonBalloon", {2.0, 8.0}},
                                                    {"RocketBalloon", {8.0, 12.0}},
                                                    {"NapalmBalloon", {12.0, 16.0}},
                                                    {"AgmBalloon", {16.0, 22.0}}};
    std::map<std::string, int> kills;
    for (const auto& kill : run.of_type("kill")) {
        std::string object = kill.value("object", "");
        EXPECT_NE(object, "AircraftJet_0") << "the jet must survive its own weapons";
        auto it = expected.find(object);
        if (it == expected.end()) continue;
        ++kills[object];
        EXPECT_EQ(kill.value("by", ""), "AircraftJet_0") << object;
        double t = kill.value("t", -1.0);
        EXPECT_GE(t, it->second.from) << object << " fell before its weapon fired";
        EXPECT_LT(t, it->second.to) << object << " fell to the wrong weapon";
    }
    for (const auto& [balloon, window] : expected) EXPECT_EQ(kills[balloon], 1) << balloon;
    EXPECT_TRUE(run.of_type("crash").empty());
}

}  // namespace
