// The daily reward calendar in the shipped hangar, played by the real program
// on its embedded service: a guest's first visit claims day 1. It runs once
// the hangar scene holds an instance of the calendar template.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using nlohmann::json;

// The path of the calendar's instance in the hangar scene, or empty.
std::string calendar_path() {
    std::ifstream in(std::string(SKYDUEL_ASSET_DIR) + "/scenes/0HANGAR_SCENE.json");
    const json scene = json::parse(in, nullptr, true, true);
    std::string found;
    std::function<void(const json&, const std::string&)> walk = [&](const json& list,
                                                                    const std::string& at) {
        for (const json& o : list) {
            const std::string path = at + "/" + o.value("name", "");
            if (o.value("template", "") == "res:Menu/DailyReward") found = path;
            if (found.empty() && o.contains("children")) walk(o["children"], path);
        }
    };
    walk(scene.at("objects"), "");
    return found;
}

// The object as the latest inspect event that holds it saw it.
json inspected(const scenario::Run& run, const std::string& path) {
    json seen;
    for (const auto& e : run.of_type("inspect")) {
        if (e.value("object", "") == path) seen = e;
        for (const auto& c : e.value("children", json::array()))
            if (c.value("object", "") == path) seen = c;
    }
    if (seen.is_null()) ADD_FAILURE() << "no inspect of " << path;
    return seen.is_null() ? json::object() : seen;
}

json field(const json& object, const std::string& type, const std::string& name) {
    for (const auto& c : object.value("components", json::array()))
        if (c.value("type", "") == type) return c.at("fields").value(name, json());
    return json();
}

TEST(DailyRewardScenario, AGuestsFirstVisitToTheHangarClaimsDayOneOnTheAccount) {
    const std::string calendar = calendar_path();
    if (calendar.empty()) GTEST_SKIP() << "the hangar scene holds no res:Menu/DailyReward";
    const std::string window = calendar + "/Panel/Window";
    const json call = {{"at", 0.1},
                       {"do", "call"},
                       {"object", "/CloudManager"},
                       {"component", "MAINCONTROLLER::CloudManager"},
                       {"operation", "MobileIdLogin"}};
    const json actions = json::array(
        {call,
         {{"at", 0.2}, {"do", "wait_backend"}},
         {{"at", 1.0}, {"do", "inspect"}, {"object", calendar}, {"children", true}},
         {{"at", 1.1}, {"do", "tap"}, {"ui", window + "/Claim"}},
         {{"at", 1.2}, {"do", "wait_backend"}},
         {{"at", 1.5}, {"do", "inspect"}, {"object", "/CloudManager"}},
         {{"at", 1.5}, {"do", "inspect"}, {"object", calendar + "/Panel"}, {"children", true}},
         {{"at", 1.6}, {"do", "quit"}}});
    scenario::Sandbox sandbox;
    std::ofstream(sandbox.path("script.json")) << json{{"actions", actions}}.dump();
    const scenario::Run run = sandbox.play("--scene 0HANGAR_SCENE --seconds 5 --script '" +
                                           sandbox.path("script.json").string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

    // Opened by itself once the profile was in, day 1 waiting (as seen before the tap).
    const auto first = run.of_type("inspect").front();
    bool open = false, waiting = false;
    for (const auto& c : first.value("children", json::array())) {
        open |= c.value("object", "") == calendar + "/Panel" && c.value("active", false);
        waiting |= c.value("object", "") == window + "/TimeDue" &&
                   field(c, "UI::Text", "text") == "You can claim your reward!";
    }
    EXPECT_TRUE(open);
    EXPECT_TRUE(waiting);
    // Credited, then shown: the reward window, the balance reloaded from the service.
    int credited = 0;
    for (const auto& e : run.of_type("backend"))
        credited += e.value("route", "") == "POST /v1/currency/add" && e.value("status", 0) == 200;
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(field(inspected(run, calendar + "/Panel/RewardWindow/Box/Text"), "UI::Text", "text"),
              "You received 100 coins!");
    const json stats = field(inspected(run, "/CloudManager"), "MAINCONTROLLER::CloudManager",
                             "serverLoadedData")["playerstatistics"];
    EXPECT_EQ(stats["playercoin"], 1000 + 100);
    runtime::KeyValueStore store(sandbox.path("data") / "store.db");
    EXPECT_EQ(store.get_int("LastReward"), 1);
}

}  // namespace
