#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "runtime/Registry.h"
#include "runtime/TemplateTreeSupport.h"

namespace {

namespace fs = std::filesystem;

// The HUD was one 4,330-line file; now it is laid out compactly and its
// buttons and sliders are instances of Battle/HudButton and Battle/HudSlider.
// fixtures/hud_before holds the file as it was: both must load to exactly the
// same objects.
TEST(HudTemplateTreeTest, CompactHudLoadsTheSameObjectsAsTheFormerFile) {
    runtime::Registry registry;
    game::register_types(registry);
    const fs::path resources = fs::path(SKYDUEL_ASSET_DIR) / "resources";
    const fs::path before = fs::path(SKYDUEL_TEST_SOURCE_DIR) / "battle/fixtures/hud_before";
    ASSERT_TRUE(fs::exists(resources / "Battle/HudButton.json"));
    // Every control calls the battle manager of the scene; the camera knob
    // drives the overview rig.
    const runtime::json scene = runtime::json::parse(R"([
        {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER"}]},
        {"name": "JetCameraRig", "components": [{"type": "Camera::FollowCamera"},
                                                {"type": "MAINCONTROLLER::CameraOrbit"}]}])");
    const auto old_tree =
        template_trees::AssetsWith(registry, resources, before).trees({"Battle/HUD"}, scene);
    const auto new_tree =
        template_trees::AssetsWith(registry, resources, {}).trees({"Battle/HUD"}, scene);
    EXPECT_EQ(template_trees::first_difference(old_tree[0], new_tree[0]), "");
    EXPECT_GT(old_tree[0]["children"].size(), 5u);
}

}  // namespace
