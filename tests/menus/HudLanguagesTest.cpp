/*
 * Builds the battle HUD from its shipped template, with a two-object scene for its references, and
 * checks the resulting JSON without running a frame. A recursive walk pairs the text and
 * translation components of each object, judges the pair, then descends into the children. The
 * running count of translated labels is checked last, so a walk that finds too few of them fails
 * as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/GameTypes.h"
#include "runtime/Registry.h"
#include "runtime/TemplateTreeSupport.h"

namespace {

namespace fs = std::filesystem;
using runtime::json;

// Every label of the battle HUD that shows words carries its five
// translations, none empty, the English one the label's own text; the only
// labels without are those the battle writes itself (wave number, scores,
// the dogfight clock).
TEST(HudLanguages, EveryLabelHasItsFiveTranslations) {
    runtime::Registry registry;
    game::register_types(registry);
    const json scene = json::parse(R"([
        {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER"}]},
        {"name": "JetCameraRig", "components": [{"type": "Camera::FollowCamera"},
                                                {"type": "MAINCONTROLLER::CameraOrbit"}]}])");
    const auto hud =
        template_trees::AssetsWith(registry, fs::path(SKYDUEL_ASSET_DIR) / "resources", {})
            .trees({"Battle/HUD"}, scene)[0];
    // Compared with the label's whole initial text, so "0" exempts a score that starts at 0 but
    // not one that starts at "00".
    const std::set<std::string> written_by_the_battle = {"Wave1", "0", ""};
    int localised = 0;
    // Held in a std::function because the lambda calls itself; the path it passes down only serves
    // the failure messages.
    std::function<void(const json&, const std::string&)> walk = [&](const json& o,
                                                                    const std::string& path) {
        const std::string here = path + "/" + o.value("name", "");
        const json* text = nullptr;
        const json* localise = nullptr;
        // A named empty array lets both branches of the conditional below be references, so text
        // and localise point into the HUD tree itself and no component list is copied.
        static const json none = json::array();
        const json& components = o.contains("components") ? o["components"] : none;
        for (const auto& c : components) {
            if (c["type"] == "UI::Text") text = &c["fields"];
            if (c["type"] == "MAINCONTROLLER::TextLocalise") localise = &c["fields"];
        }
        if (text && !localise) {
            EXPECT_TRUE(written_by_the_battle.count((*text)["text"].get<std::string>()))
                << here << " shows \"" << (*text)["text"] << "\" in English only";
        }
        if (text && localise) {
            ++localised;
            EXPECT_EQ((*localise)["English"], (*text)["text"]) << here;
            for (const char* language : {"English", "Arabic", "French", "Spanish", "Chinese"})
                EXPECT_FALSE((*localise)[language].get<std::string>().empty())
                    << here << " " << language;
        }
        if (o.contains("children"))
            for (const auto& child : o["children"]) walk(child, here);
    };
    walk(hud, "");
    EXPECT_GE(localised, 35);
}

}  // namespace
