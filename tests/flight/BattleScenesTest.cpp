#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(SKYDUEL_ASSET_DIR);

json read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// Counts the components of `type` in a scene's objects, the templates they
// instantiate ("res:Missions/GameManager") included.
int count_components(const json& objects, const std::string& type) {
    int n = 0;
    for (const auto& o : objects) {
        if (!o.is_object()) continue;
        for (const auto& c : o.value("components", json::array()))
            if (c.value("type", "") == type) ++n;
        const std::string tpl = o.value("template", "");
        if (tpl.rfind("res:", 0) == 0) {
            const json t = read(kAssets / "resources" / (tpl.substr(4) + ".json"));
            n += count_components(json::array({t.at("object")}), type);
        }
        n += count_components(o.value("children", json::array()), type);
    }
    return n;
}

const json* child(const json& objects, const std::string& name) {
    for (const auto& o : objects)
        if (o.is_object() && o.value("name", "") == name) return &o;
    return nullptr;
}

// Without a battle centre every computer pilot's leash pulls it toward the
// world's origin, at sea level and far from the fight; with two, the one a
// pilot takes depends on the order of the scene. Every scene of the build list
// with a battle manager has exactly one, "Kit SCENE/CenterOfBattle" (which the
// bot and the warships steer by too), high above the sea and off the origin.
TEST(BattleScenesTest, EveryBattleSceneHasOneBattleCentreAboveTheFight) {
    int battles = 0;
    const json list = read(kAssets / "scenes" / "scenes.json");
    for (const auto& entry : list.at("scenes")) {
        const std::string name = entry.get<std::string>();
        const json scene = read(kAssets / "scenes" / (name + ".json"));
        const json& objects = scene.at("objects");
        if (count_components(objects, "MAINCONTROLLER::GAME_MANAGER") == 0) continue;
        SCOPED_TRACE(name);
        ++battles;
        EXPECT_EQ(count_components(objects, "Stratoform::BattleCenter"), 1);
        const json* kit = child(objects, "Kit SCENE");
        ASSERT_NE(kit, nullptr);
        const json* centre = child(kit->at("children"), "CenterOfBattle");
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(count_components(json::array({*centre}), "Stratoform::BattleCenter"), 1);
        const auto at = centre->at("transform").at("position").get<std::vector<float>>();
        ASSERT_EQ(at.size(), 3u);
        EXPECT_GE(at[1], 200.0f);
        EXPECT_GT(at[0] * at[0] + at[2] * at[2], 1000.0f * 1000.0f) << "at the origin";
    }
    // The waves and dogfights, the warship variant and the ten missions.
    EXPECT_GE(battles, 12);
}

}  // namespace
