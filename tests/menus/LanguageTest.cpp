/*
 * Runs a small menu scene through language changes and checks what its labels then show. open()
 * seeds the store, loads the scene and steps one frame, after which the active labels are in the
 * manager's textlist. SwitchToLangage relabels that list at once, so checks can follow it without
 * another frame. A bad language string has two outcomes: from the store it gives English and a
 * warning, while passed to SwitchToLangage it leaves the current language alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GameTypes.h"
#include "menus/LangageManager.h"
#include "menus/TextLocalise.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/ui/Text.h"

namespace {

using MAINCONTROLLER::LangageManager;
using MAINCONTROLLER::TextLocalise;
using runtime::GameObject;

// A language manager with its two fonts and three labels: two of size 25
// (one with two lines), one of size 40, and a fourth label that starts hidden.
const char* kScene = R"({"objects": [
  {"name": "Language", "components": [{"type": "MAINCONTROLLER::LangageManager",
    "fields": {"arabicfont": "res:Fonts/Arabic", "otherfont": "res:Fonts/Other"}}]},
  {"name": "Canvas", "components": [{"type": "UI::Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "UI::Text", "fields": {"text": "PLAY", "fontSize": 25}},
      {"type": "MAINCONTROLLER::TextLocalise", "fields": {"English": "PLAY", "Arabic": "العب",
        "French": "JOUER", "Spanish": "JUGAR", "Chinese": "开始"}}]},
    {"name": "Hint", "components": [
      {"type": "UI::Text", "fields": {"text": "Tilt to turn\nTap to fire", "fontSize": 25}},
      {"type": "MAINCONTROLLER::TextLocalise", "fields": {
        "English": "Tilt to turn\nTap to fire", "Arabic": "أمل الجهاز للانعطاف\nالمس لإطلاق النار",
        "French": "Inclinez pour tourner\nTouchez pour tirer",
        "Spanish": "Inclina para girar\nToca para disparar", "Chinese": "倾斜转向\n点击开火"}}]},
    {"name": "Title", "components": [
      {"type": "UI::Text", "fields": {"text": "HANGAR", "fontSize": 40}},
      {"type": "MAINCONTROLLER::TextLocalise", "fields": {"English": "HANGAR", "Arabic": "الحظيرة",
        "French": "HANGAR", "Spanish": "HANGAR", "Chinese": "机库"}}]},
    {"name": "Later", "active": false, "components": [
      {"type": "UI::Text", "fields": {"text": "EXIT", "fontSize": 25}},
      {"type": "MAINCONTROLLER::TextLocalise", "fields": {"English": "EXIT", "Arabic": "خروج",
        "French": "QUITTER", "Spanish": "SALIR", "Chinese": "退出"}}]}]}
]})";

// Writes the fonts and the scene in SetUp, but starts no game: each test calls open() itself,
// because the stored language has to be chosen before the scene loads.
class LanguageTest : public rt_test::RuntimeTest {
  protected:
    LanguageTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        assets.write("resources/Fonts/Arabic.json",
                     R"({"kind": "font", "family": "DejaVu Sans", "style": "Bold"})");
        assets.write("resources/Fonts/Other.json", R"({"kind": "font", "family": "DejaVu Sans"})");
        assets.write("scenes/Menu.json", kScene);
        assets.scenes({"Menu"});
    }
    // Loads the scene with `langage` stored (or nothing) and runs its first frame.
    LangageManager& open(std::optional<std::string> langage = std::nullopt) {
        // The store is seeded while the game starts, ahead of the scene load, so the manager finds
        // the value on its first frame. Without an argument the key stays absent, which is a
        // different case from storing an empty string.
        start_game([&](runtime::KeyValueStore& s) {
            if (langage) s.set_string("langage", *langage);
        });
        engine->load_scene_now("Menu");
        engine->step(0.02f);
        return *LangageManager::instance;
    }
    // Goes through the canvas and find_child, the same route the tests use to reach the inactive
    // Later label. The result is dereferenced unchecked, so the name must be that of an existing
    // label.
    runtime::Text& label(const std::string& name) {
        return *engine->find("/Canvas")->find_child(name)->get_component<runtime::Text>();
    }
    std::string font_of(const std::string& name) { return label(name).font.path(); }
};

// The order of the cases matters. French shrinks 25 to 21 and Arabic follows with 18, then English
// must give 25 again: each size has to come from the label's first size, since scaling the current
// one would drift with every switch.
TEST_F(LanguageTest, SwitchingRelabelsEveryTextAtOnceWithItsSizeSpacingAndFont) {
    struct Case {
        const char* langage;
        const char* play;
        const char* hint;
        int size25, size40;
        float spacing;
        const char* font;
    };
    const Case cases[] = {
        {"French", "JOUER", "Inclinez pour tourner\nTouchez pour tirer", 21, 34, 1.0f,
         "Fonts/Other"},
        {"Arabic", "العب", "أمل الجهاز للانعطاف\nالمس لإطلاق النار", 18, 29, -1.0f, "Fonts/Arabic"},
        {"English", "PLAY", "Tilt to turn\nTap to fire", 25, 40, 1.0f, "Fonts/Other"},
        {"Spanish", "JUGAR", "Inclina para girar\nToca para disparar", 25, 40, 1.0f, "Fonts/Other"},
        {"Chinese", "开始", "倾斜转向\n点击开火", 25, 40, 1.0f, "Fonts/Other"},
    };
    LangageManager& manager = open();
    ASSERT_EQ(manager.textlist.size(), 3u);  // the hidden label has not run yet
    for (const Case& c : cases) {
        manager.SwitchToLangage(c.langage);  // no frame between the switch and the checks
        // Turns the enum back into its name, which shows that the choice itself changed and not
        // just the labels.
        EXPECT_EQ(LangageManager::name_of(manager.langagechoice), std::string(c.langage));
        EXPECT_EQ(label("Play").text, c.play) << c.langage;
        EXPECT_EQ(label("Hint").text, c.hint) << c.langage;
        for (const char* name : {"Play", "Hint"}) {
            EXPECT_EQ(label(name).fontSize, c.size25) << c.langage << " " << name;
            EXPECT_EQ(label(name).lineSpacing, c.spacing) << c.langage << " " << name;
            EXPECT_EQ(font_of(name), c.font) << c.langage << " " << name;
        }
        EXPECT_EQ(label("Title").fontSize, c.size40) << c.langage;
    }
}

// Starts from Spanish rather than English, so that a fall back to English would be noticed. The
// strings cover an unknown word, an empty one, wrong case both ways and a leading space: the match
// is exact.
TEST_F(LanguageTest, AStringThatIsNotOneOfTheFiveLanguagesChangesNothing) {
    LangageManager& manager = open("Spanish");
    ASSERT_EQ(label("Play").text, "JUGAR");
    for (const char* other : {"Klingon", "", "french", "ENGLISH", " Arabic"}) {
        manager.SwitchToLangage(other);
        EXPECT_EQ(manager.langagechoice, LangageManager::langages::Spanish) << other;
        EXPECT_EQ(label("Play").text, "JUGAR") << other;
        EXPECT_EQ(label("Play").fontSize, 25) << other;
    }
}

TEST_F(LanguageTest, ALabelEnabledLaterShowsTheCurrentLanguage) {
    LangageManager& manager = open();
    manager.SwitchToLangage("French");
    engine->find("/Canvas")->find_child("Later")->set_active(true);
    // Activation alone does not translate the label; it needs this frame to run, join textlist and
    // take the French text and size.
    engine->step(0.02f);
    EXPECT_EQ(label("Later").text, "QUITTER");
    EXPECT_EQ(label("Later").fontSize, 21);
    ASSERT_EQ(manager.textlist.size(), 4u);
    // It joined the list: the next switch takes it along, from its own first size.
    manager.SwitchToLangage("Arabic");
    EXPECT_EQ(label("Later").text, "خروج");
    EXPECT_EQ(label("Later").fontSize, 18);
}

// Covers the path without any SwitchToLangage call: the single frame inside open() must already
// apply the stored language, sizes included (25 to 18, 40 to 29).
TEST_F(LanguageTest, TheStoredLanguageIsShownFromTheFirstFrame) {
    open("Arabic");
    EXPECT_EQ(label("Play").text, "العب");
    EXPECT_EQ(label("Play").fontSize, 18);
    EXPECT_EQ(label("Title").fontSize, 29);
}

// Arabic reads from the right: a label aligned from the left is aligned from
// the right, and another language restores it.
TEST_F(LanguageTest, ArabicLinesStartFromTheRight) {
    LangageManager& manager = open();
    using A = runtime::TextAnchor;
    // The scene sets no alignment, so this is the default one, and it fixes the starting point
    // that Spanish must restore below.
    ASSERT_EQ(label("Hint").alignment, A::UpperLeft);
    manager.SwitchToLangage("Arabic");
    EXPECT_EQ(label("Hint").alignment, A::UpperRight);
    manager.SwitchToLangage("Spanish");
    EXPECT_EQ(label("Hint").alignment, A::UpperLeft);
}

// Runs the same test for each unusable stored value; the values come from the instantiation below.
class BadStoredLanguage : public LanguageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStoredLanguage, IsEnglishWithOneWarning) {
    // Capturing starts before open(), because the warning is expected while the scene loads and
    // runs its first frame.
    runtime::LogCapture log;
    LangageManager& manager = open(GetParam());
    EXPECT_EQ(manager.langagechoice, LangageManager::langages::English);
    EXPECT_EQ(label("Play").text, "PLAY");
    // A label that starts late also needs the current language. Enabling one and running three
    // more frames shows that this neither repeats the warning nor brings the bad value back.
    engine->find("/Canvas")->find_child("Later")->set_active(true);
    engine->run_frames(3, 0.02f);
    EXPECT_EQ(label("Later").text, "EXIT");
    int warnings = 0;
    // Adds 1 for each line that holds the key name in quotes, so two warnings would give 2 and
    // fail, where a plain contains() would pass.
    for (const auto& line : log.lines()) warnings += line.find("\"langage\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, BadStoredLanguage, ::testing::Values("Klingon", "arabic", ""),
                         [](const auto& info) {
                             // Names are chosen by index because the values cannot serve:
                             // GoogleTest wants non-empty, unique names, and one of the values is
                             // the empty string.
                             return info.index == 0   ? "Unknown"
                                    : info.index == 1 ? "LowerCase"
                                                      : "Empty";
                         });

TEST_F(LanguageTest, AMissingTranslationKeepsTheLabelsTextAndSaysSo) {
    LangageManager& manager = open();
    // Emptied after open(), when the label already shows PLAY, so the switch meets the gap on a
    // label that has a text to keep.
    engine->find("/Canvas/Play")->get_component<TextLocalise>()->Spanish.clear();
    runtime::LogCapture log;
    manager.SwitchToLangage("Spanish");
    EXPECT_EQ(label("Play").text, "PLAY");
    EXPECT_EQ(label("Title").text, "HANGAR");
    EXPECT_TRUE(log.contains("/Canvas/Play has no Spanish text"));
}

TEST_F(LanguageTest, ADestroyedLabelIsSkipped) {
    LangageManager& manager = open();
    engine->destroy(engine->find("/Canvas/Play"));
    // Gives the engine a frame to finish the destruction, so the switch meets a list whose label
    // is really gone.
    engine->step(0.02f);
    manager.SwitchToLangage("French");
    // 34 is the French size for 40: the switch got past the destroyed label and still reached this
    // one.
    EXPECT_EQ(label("Title").fontSize, 34);
}

}  // namespace
