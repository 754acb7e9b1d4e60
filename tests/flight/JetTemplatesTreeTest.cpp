#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "runtime/Registry.h"
#include "runtime/TemplateTreeSupport.h"

namespace {

namespace fs = std::filesystem;

// The 27 jets were one full file each; now each side has a base and every jet
// its overrides. fixtures/jets_before holds the files as they were: both sets
// must load to exactly the same objects.
TEST(JetTemplatesTreeTest, BaseAndOverridesLoadTheSameJetsAsTheFullFiles) {
    runtime::Registry registry;
    game::register_types(registry);
    std::vector<std::string> paths;
    for (const char* side :
         {"PlayerVehicles/AircraftJet_", "EnemyVehicles/EnemyJet_", "FriendVehicles/FriendJet_"})
        for (int i = 0; i < 9; ++i) paths.push_back(side + std::to_string(i));

    const fs::path resources = fs::path(SKYDUEL_ASSET_DIR) / "resources";
    const fs::path before = fs::path(SKYDUEL_TEST_SOURCE_DIR) / "flight/fixtures/jets_before";
    ASSERT_TRUE(fs::exists(resources / "EnemyVehicles/EnemyJetBase.json"));
    const auto old_trees = template_trees::AssetsWith(registry, resources, before).trees(paths);
    const auto new_trees = template_trees::AssetsWith(registry, resources, {}).trees(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(template_trees::first_difference(old_trees[i], new_trees[i]), "");
        // The tree holds the jet's own numbers, not only its shape.
        EXPECT_GT(old_trees[i].dump().size(), 10000u);
    }
    EXPECT_NE(new_trees[0], new_trees[1]);  // each jet keeps its own numbers
}

}  // namespace
