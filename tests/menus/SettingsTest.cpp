/*
 * Opens the extras scene and checks that the settings screen, the key-value store and the running
 * game stay in step. A test may have the store filled through a callback before the screen opens,
 * then works the widgets or calls the ui() methods. The result is read back from the stored key,
 * from the widget and from the thing it governs, such as a source's volume. Store reads pass a
 * fallback that differs from the expected value, so an unwritten key cannot pass for a right
 * answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ExpectLogError.h"
#include "MenuExtrasSupport.h"
#include "runtime/ui/Text.h"

namespace {

using namespace menu_test;
using runtime::Slider;
using runtime::Toggle;

class SettingsTest : public ExtrasTest {};

TEST_F(SettingsTest, WithNoStoredValuesEverythingStartsAtItsDefault) {
    open_extras();
    for (const char* slider : {"/Sliders/Music", "/Sliders/Ui", "/Sliders/Effects"})
        EXPECT_EQ(at<Slider>(slider).value, 1.0f) << slider;
    EXPECT_EQ(volume("/Music"), 1.0f);
    EXPECT_EQ(volume("/Click"), 1.0f);
    EXPECT_TRUE(at<Toggle>("/QualityToggles/Level0").isOn);
    EXPECT_FALSE(at<Toggle>("/QualityToggles/Level1").isOn);
    EXPECT_TRUE(at<Toggle>("/Controls/Scheme0").isOn);  // "tilted"
    EXPECT_FALSE(at<Toggle>("/Controls/Scheme1").isOn);
    EXPECT_EQ(at<runtime::Dropdown>("/Quality").options.size(), quality().names().size());
    EXPECT_EQ(at<runtime::InputField>("/NameField").text, "");
}

TEST_F(SettingsTest, StoredValuesAreShownAndApplied) {
    open_extras([](runtime::KeyValueStore& s) {
        s.set_float("MusicVolume", 0.25f);
        s.set_float("UiVolume", 0.5f);
        s.set_float("GameplayVolume", 0.75f);
        s.set_int("GraphicLevel", 2);
        // "normal" belongs to Scheme1, the toggle that is off by default, so the check below
        // cannot pass on an unread key.
        s.set_string("controlchoice", "normal");
        s.set_string("playername", "Ace");
    });
    EXPECT_EQ(at<Slider>("/Sliders/Music").value, 0.25f);
    EXPECT_EQ(at<Slider>("/Sliders/Ui").value, 0.5f);
    EXPECT_EQ(at<Slider>("/Sliders/Effects").value, 0.75f);
    EXPECT_EQ(volume("/Music"), 0.25f);
    EXPECT_EQ(volume("/Click"), 0.5f);
    EXPECT_EQ(volume("/Engine"), 0.75f);
    EXPECT_EQ(quality().level(), 2);
    EXPECT_TRUE(at<Toggle>("/QualityToggles/Level2").isOn);
    EXPECT_EQ(at<runtime::Dropdown>("/Quality").value, 2);
    EXPECT_TRUE(at<Toggle>("/Controls/Scheme1").isOn);
    EXPECT_EQ(at<runtime::InputField>("/NameField").text, "Ace");
}

// An old or edited data folder: each bad value reads as its default with a
// warning, and the screen shows the default; no NaN reaches a source.
TEST_F(SettingsTest, BadStoredValuesReadAsTheirDefaultsWithAWarning) {
    // Covers NaN, text under a number's key, a number above the range, an index past the list and
    // two unknown words.
    open_extras([](runtime::KeyValueStore& s) {
        s.set_float("MusicVolume", std::numeric_limits<float>::quiet_NaN());
        s.set_string("UiVolume", "loud");
        s.set_float("GameplayVolume", 7.0f);
        s.set_int("GraphicLevel", 99);
        s.set_string("controlchoice", "sideways");
        s.set_string("langage", "Klingon");
    });
    for (const char* slider : {"/Sliders/Music", "/Sliders/Ui", "/Sliders/Effects"})
        EXPECT_EQ(at<Slider>(slider).value, 1.0f) << slider;
    for (const char* source : {"/Music", "/Click", "/Engine"})
        EXPECT_FALSE(std::isnan(volume(source))) << source;
    EXPECT_EQ(volume("/Music"), 1.0f);
    EXPECT_EQ(quality().level(), 0);
    // The bad 99 is replaced in the store too: the read gives 0, where a missing key would give
    // the fallback -1.
    EXPECT_EQ(store->get_int("GraphicLevel", -1), 0);
    EXPECT_TRUE(at<Toggle>("/Controls/Scheme0").isOn);
    EXPECT_EQ(MAINCONTROLLER::LangageManager::instance->langagechoice,
              MAINCONTROLLER::LangageManager::langages::English);
    EXPECT_EQ(label("/PlayLabel"), "PLAY");
    // Looks for the text as a part of any captured line. The keys are searched with their quotes,
    // so that a longer word holding the same letters does not count.
    auto warned = [&](const std::string& part) {
        for (const std::string& l : log.lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    for (const char* key : {"\"MusicVolume\"", "\"UiVolume\"", "\"GameplayVolume\"",
                            "graphics level 99", "\"controlchoice\"", "\"langage\""})
        EXPECT_TRUE(warned(key)) << key;
}

TEST_F(SettingsTest, EachSliderStoresItsVolumeAndItsGroupHearsItAtOnce) {
    open_extras();
    // set_value alone has to reach both sides: no save call or frame step comes between it and the
    // checks.
    at<Slider>("/Sliders/Music").set_value(0.3f);
    EXPECT_EQ(store->get_float("MusicVolume", -1), 0.3f);
    EXPECT_EQ(volume("/Music"), 0.3f);
    at<Slider>("/Sliders/Ui").set_value(0.4f);
    EXPECT_EQ(store->get_float("UiVolume", -1), 0.4f);
    EXPECT_EQ(volume("/Click"), 0.4f);
    at<Slider>("/Sliders/Effects").set_value(0.6f);
    EXPECT_EQ(store->get_float("GameplayVolume", -1), 0.6f);
    EXPECT_EQ(volume("/Engine"), 0.6f);
    EXPECT_EQ(volume("/Music"), 0.3f);
}

TEST_F(SettingsTest, QualityFromTheTogglesOrTheDropDownIsAppliedAndStored) {
    open_extras();
    // The toggles and the drop-down show one setting, so a change on either has to move the other:
    // here Level1 on, Level0 off and the drop-down at 1.
    at<Toggle>("/QualityToggles/Level1").set_is_on(true);
    EXPECT_EQ(quality().level(), 1);
    EXPECT_EQ(store->get_int("GraphicLevel", -1), 1);
    EXPECT_FALSE(at<Toggle>("/QualityToggles/Level0").isOn);
    EXPECT_EQ(at<runtime::Dropdown>("/Quality").value, 1);
    at<runtime::Dropdown>("/Quality").set_value(2);
    EXPECT_EQ(quality().level(), 2);
    EXPECT_EQ(store->get_int("GraphicLevel", -1), 2);
    EXPECT_TRUE(at<Toggle>("/QualityToggles/Level2").isOn);
    // A level beyond the list is clamped by the runtime; the level in use is stored.
    ui().SetGraphicsQuality(40);
    // With n names the last level is n - 1, so the 40 must not be what is stored. The size is
    // unsigned and is cast before the subtraction to compare as int.
    EXPECT_EQ(store->get_int("GraphicLevel", -1), static_cast<int>(quality().names().size()) - 1);
}

TEST_F(SettingsTest, TheControlSchemeIsStoredAndAnUnknownOneRefused) {
    open_extras();
    at<Toggle>("/Controls/Scheme1").set_is_on(true);
    EXPECT_EQ(store->get_string("controlchoice", ""), "normal");
    at<Toggle>("/Controls/Scheme0").set_is_on(true);
    EXPECT_EQ(store->get_string("controlchoice", ""), "tilted");
    test_support::ExpectLogError refused("No control scheme \"upside\"");
    ui().ControlType("upside");
    EXPECT_EQ(store->get_string("controlchoice", ""), "tilted");
}

TEST_F(SettingsTest, ATabShowsItsPageAndLightsItsButton) {
    open_extras();
    ui().settingsswitch(1);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(shown("/Pages/Page" + n), i == 1) << i;
        EXPECT_EQ(at<runtime::Image>("/Tabs/Tab" + n).sprite.path(), i == 1 ? "Light" : "Dark")
            << i;
    }
    test_support::ExpectLogError none("No settings tab 3");
    // Tabs count from 0, so 3 is the first index past the end; page 1 has to stay shown.
    ui().settingsswitch(3);
    EXPECT_TRUE(shown("/Pages/Page1"));
}

TEST_F(SettingsTest, TheLanguageRelabelsTheMenuAtOnceAndIsKept) {
    open_extras();
    ui().SetLangage("French");
    EXPECT_EQ(store->get_string("langage", ""), "French");
    EXPECT_EQ(label("/PlayLabel"), "JOUER");
    // Each language brings its own font size for this label: 21 in French, 18 in Arabic, 25 in
    // English. The last check shows that going back to English sets the size anew and does not
    // leave it at 18.
    EXPECT_EQ(at<runtime::Text>("/PlayLabel").fontSize, 21);
    ui().SetLangage("Arabic");
    EXPECT_EQ(label("/PlayLabel"), "العب");
    EXPECT_EQ(at<runtime::Text>("/PlayLabel").fontSize, 18);
    ui().SetLangage("English");
    EXPECT_EQ(at<runtime::Text>("/PlayLabel").fontSize, 25);
}

// The name is the account's user name as well: the service keeps it unique.
TEST_F(SettingsTest, ANameTheServiceTakesIsKeptAndOneItRefusesIsUndone) {
    open_extras_logged_in(extras_scene(), [](runtime::KeyValueStore& s) {
        s.set_int("firstplay", 1);
        s.set_string("playername", "Ace");
    });
    auto& field = at<runtime::InputField>("/NameField");
    EXPECT_EQ(field.text, "Ace");
    // The text is put in without a change event, so the explicit SetPlayerNameFromInputField call
    // is what submits it.
    field.set_text_without_notify("Maverick");
    ui().SetPlayerNameFromInputField();
    // The service's answer is waited for here, since it decides whether the name is kept or
    // undone.
    settle();
    EXPECT_EQ(store->get_string("playername", ""), "Maverick");
    EXPECT_EQ(label("/PilotName"), "Maverick");

    field.set_text_without_notify("no spaces allowed");
    ui().SetPlayerNameFromInputField();
    settle();
    EXPECT_EQ(store->get_string("playername", ""), "Maverick");
    EXPECT_EQ(field.text, "Maverick");
    EXPECT_NE(label("/NameMessage"), "");

    field.set_text_without_notify("");
    // No settle() follows: an empty name has to be put back within the call itself.
    ui().SetPlayerNameFromInputField();
    EXPECT_EQ(field.text, "Maverick");

    // A name given elsewhere (the first-play window) shows when the settings open.
    store->set_string("playername", "Ghost");
    // Opening the settings has to read the name from the store again, since the field last held
    // "Maverick".
    ui().Settings();
    EXPECT_EQ(field.text, "Ghost");
}

}  // namespace
