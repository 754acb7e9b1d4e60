#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "MenuTestSupport.h"
#include "menus/LangageManager.h"
#include "menus/SoundManager.h"
#include "menus/TextLocalise.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using MAINCONTROLLER::TextLocalise;
using MAINCONTROLLER::UI_Manager;
using runtime::GameObject;

// The game's own hangar scene on a fresh service, from a copy of the game's assets.
class HangarSceneTest : public menu_test::MenuTest {
  protected:
    void open_hangar(const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        fs::copy(SKYDUEL_ASSET_DIR, assets.root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        play({"0HANGAR_SCENE"}, false, stored);
        settle();
    }
};

bool has_letters(const std::string& text) {
    for (unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

// Every label of the hangar's screens that shows words carries its five
// translations, the English one its own text. Labels the game writes itself
// (names, levels, ranks, amounts, statuses, typed text) start with no words,
// or with the few placeholders below; the game's name and the tour's arrows
// are not words.
TEST_F(HangarSceneTest, EveryWordLabelOfTheScreensHasItsFiveTranslations) {
    open_hangar();
    const std::set<std::string> written_by_the_game = {"SKYDUEL", "No Name", "LVL : 1",
                                                       "Checking Connection!"};
    const std::set<std::string> pointers = {"▼", "▲"};  // the tour's arrows
    const std::set<std::string> panels = {"TopBar",   "Main",   "Login",   "Modes",
                                          "Settings", "Reward", "Loading", "Quit",
                                          "Network",  "Tour",   "Rate",    "Achievements"};
    int localised = 0;
    engine->for_each_object(
        [&](GameObject& o) {
            const std::string path = o.path();
            if (path.rfind("/Canvas/", 0) != 0) return;
            const std::string panel = path.substr(8, path.find('/', 8) - 8);
            if (!panels.count(panel)) return;
            auto* text = o.get_component<runtime::Text>();
            if (!text || !has_letters(text->text) || written_by_the_game.count(text->text) ||
                pointers.count(text->text))
                return;
            if (path == "/Canvas/Network/Card/Status") return;  // the check's own words
            // A field's typed text is the player's.
            if (o.name() == "Text" && o.parent() &&
                o.parent()->get_component<runtime::InputField>())
                return;
            auto* l = o.get_component<TextLocalise>();
            ASSERT_TRUE(l) << path << " shows \"" << text->text << "\" with no translations";
            ++localised;
            EXPECT_EQ(l->English, text->text) << path;
            for (const std::string* t : {&l->Arabic, &l->French, &l->Spanish, &l->Chinese})
                EXPECT_FALSE(t->empty()) << path;
        },
        true);
    EXPECT_GE(localised, 100);
}

TEST_F(HangarSceneTest, SwitchingTheLanguageRelabelsTheScreensAtOnce) {
    open_hangar([](runtime::KeyValueStore& s) { s.set_string("firsttime", "true"); });
    UI_Manager::instance->SetLangage("Chinese");
    EXPECT_EQ(label("/Canvas/Login/Card/Buttons/Guest/Label"), "游客登录");
    EXPECT_EQ(label("/Canvas/Login/Card/Buttons/Email/Label"), "邮箱登录");
    UI_Manager::instance->SetLangage("Arabic");
    EXPECT_EQ(label("/Canvas/Login/Card/Buttons/Guest/Label"), "العب كضيف");
    EXPECT_EQ(
        find("/Canvas/Login/Card/Buttons/Guest/Label")->get_component<runtime::Text>()->fontSize,
        18);  // 25 × 0.73
    UI_Manager::instance->SetLangage("English");
    EXPECT_EQ(label("/Canvas/Login/Card/Buttons/Guest/Label"), "PLAY AS GUEST");
}

// Texts the game writes itself come from the phrase book in the player's language.
TEST_F(HangarSceneTest, TheGamesOwnTextsFollowTheLanguageThroughThePhraseBook) {
    using MAINCONTROLLER::LangageManager;
    open_hangar([](runtime::KeyValueStore& s) {
        s.set_string("firsttime", "true");
        s.set_string("LoginMethod", "guest");
        s.set_int("firstplay", 1);
        s.set_string("langage", "French");
    });
    settle();
    EXPECT_EQ(label("/Canvas/TopBar/PlayerCard/Rank"), "ÉLÈVE PILOTE");
    EXPECT_EQ(label("/Canvas/TopBar/PlayerCard/Level"), "NIV : 1");
    EXPECT_EQ(label("/Canvas/Network/Card/Status"), "Vous êtes en ligne !");
    EXPECT_EQ(LangageManager::phrase("Checking Connection!"), "Vérification de la connexion !");
    UI_Manager::instance->SetLangage("English");
    EXPECT_EQ(LangageManager::phrase("Checking Connection!"), "Checking Connection!");
    UI_Manager::instance->SetLangage("Chinese");
    EXPECT_EQ(LangageManager::phrase("SQUADRON LEADER"), "中队长");
    // A text the book does not hold stays as it is, with one warning.
    EXPECT_EQ(LangageManager::phrase("Ace of aces"), "Ace of aces");
    EXPECT_EQ(LangageManager::phrase("Ace of aces"), "Ace of aces");
    EXPECT_EQ(log_lines("The phrase book has no Chinese for \"Ace of aces\""), 1);
}

// The hangar's music loops through the sound manager's music group at the
// stored music volume, and the settings slider changes it at once.
TEST_F(HangarSceneTest, TheMenuMusicPlaysInTheMusicGroupAtTheStoredVolume) {
    open_hangar([](runtime::KeyValueStore& s) { s.set_float("MusicVolume", 0.4f); });
    auto& music = *find("/MenuSound/Music")->get_component<runtime::AudioSource>();
    EXPECT_TRUE(music.is_playing());
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.clip.path(), "Sounds/Menu/MenuMusic");
    EXPECT_EQ(music.volume, 0.4f);
    ASSERT_TRUE(MAINCONTROLLER::SoundManager::instance);
    EXPECT_EQ(MAINCONTROLLER::SoundManager::instance->musicsources.size(), 1u);
    UI_Manager::instance->musicvolume->set_value(0.7f);
    EXPECT_EQ(music.volume, 0.7f);
    EXPECT_EQ(store->get_float("MusicVolume", -1), 0.7f);
}

}  // namespace
