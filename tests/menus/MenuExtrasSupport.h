/*
 * Extends the basic menu scene and its fixture for screens that need more objects than the basic
 * one has. extras_scene parses the text from menu_scene, appends objects, points the fields of the
 * UI_Manager component at them by path and returns the result as text again. ExtrasTest writes the
 * fonts, sprites and clips those fields name before a scene is opened, and its open functions pass
 * the scene on to the base fixture. Object names, counts and resource names therefore have to
 * agree between the appended objects, the field references and SetUp.
 */
#pragma once

// The small menu scene of MenuTestSupport.h with what the settings screen, the
// achievement screen, the rating window, the social pages and the menu tour
// drive: sliders, a name field, quality and control toggles, tabs, medals, a
// rating window with five stars, a tour window with its arrows and captions,
// the sound and language managers, and narration clips of known lengths.

#include <string>

#include "MenuTestSupport.h"
#include "menus/LangageManager.h"
#include "menus/SoundManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/camera/QualitySettings.h"
#include "runtime/services/Application.h"

namespace menu_test {

using runtime::json;

// Makes count siblings named prefix plus an index from 0, each with its own copy of components:
// prefix Star and count 5 give Star0 to Star4. A count of 0 gives an empty array.
inline json children(const std::string& prefix, int count, const json& components) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"name", prefix + std::to_string(i)}, {"components", components}});
    return list;
}

// The counterpart of children: path is the parent's path plus the same prefix, and count must not
// exceed the number of siblings made. Path /Medals/Medal, count 4 and type UI::Image start with
// @/Medals/Medal0#UI::Image. An empty type leaves out the # part, so the entry names the object
// and not a component on it.
inline json refs(const std::string& path, int count, const std::string& type = "") {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back("@" + path + std::to_string(i) + (type.empty() ? "" : "#" + type));
    return list;
}

// The menu scene with the extras; `rewards` sets the coin and ruby tables.
inline std::string extras_scene(const json& coins = {500, 1500, 3000, 6000},
                                const json& rubies = {10, 25, 50, 100}) {
    json scene = json::parse(menu_scene());
    // A reference into scene, so whatever is pushed here is part of the text dumped at the end; a
    // copy would lose it.
    json& objects = scene["objects"];
    const json image = json::array({{{"type", "UI::Image"}}});
    const json text = json::array({{{"type", "UI::Text"}}});
    const json source = json::array({{{"type", "Audio::AudioSource"}}});
    objects.push_back(
        {{"name", "Language"},
         {"components",
          {{{"type", "MAINCONTROLLER::LangageManager"},
            {"fields", {{"arabicfont", "res:Fonts/Arabic"}, {"otherfont", "res:Fonts/Other"}}}}}}});
    // The manager's Source field points back at the AudioSource on its own object, so both
    // components must stay together under the name Sound.
    objects.push_back({{"name", "Sound"},
                       {"components",
                        {{{"type", "Audio::AudioSource"}},
                         {{"type", "MAINCONTROLLER::SoundManager"},
                          {"fields", {{"Source", "@/Sound#Audio::AudioSource"}}}}}}});
    // Music and Engine differ in the flag set on their SoundObject, Music against Gameplay, so a
    // test can compare how the volumes of the two kinds change.
    objects.push_back(
        {{"name", "Music"},
         {"components",
          {{{"type", "Audio::AudioSource"}, {"fields", {{"volume", 1.0}}}},
           {{"type", "MAINCONTROLLER::SoundObject"}, {"fields", {{"Music", true}}}}}}});
    objects.push_back(
        {{"name", "Engine"},
         {"components",
          {{{"type", "Audio::AudioSource"}},
           {{"type", "MAINCONTROLLER::SoundObject"}, {"fields", {{"Gameplay", true}}}}}}});
    objects.push_back({{"name", "Click"}, {"components", source}});
    objects.push_back({{"name", "Narration"}, {"components", source}});
    objects.push_back({{"name", "PlayLabel"},
                       {"components",
                        {{{"type", "UI::Text"}, {"fields", {{"text", "PLAY"}, {"fontSize", 25}}}},
                         {{"type", "MAINCONTROLLER::TextLocalise"},
                          {"fields",
                           {{"English", "PLAY"},
                            {"Arabic", "العب"},
                            {"French", "JOUER"},
                            {"Spanish", "JUGAR"},
                            {"Chinese", "开始游戏"}}}}}}});
    // The sliders sit under a parent so that the slider /Sliders/Music and the audio source /Music
    // can share a name; lookups compare the full path.
    const json slider = json::array({{{"type", "UI::Slider"}}});
    objects.push_back({{"name", "Sliders"},
                       {"children",
                        {{{"name", "Music"}, {"components", slider}},
                         {{"name", "Ui"}, {"components", slider}},
                         {{"name", "Effects"}, {"components", slider}}}}});
    objects.push_back({{"name", "NameField"}, {"components", {{{"type", "UI::InputField"}}}}});
    objects.push_back({{"name", "NameMessage"}, {"components", text}});
    objects.push_back({{"name", "Quality"}, {"components", {{{"type", "UI::Dropdown"}}}}});
    // Each toggle names the ToggleGroup on its parent, and all start off, so the scene itself
    // selects no quality level. Renaming the parent means changing the group path and the refs
    // call below as well.
    objects.push_back(
        {{"name", "QualityToggles"},
         {"components", {{{"type", "UI::ToggleGroup"}}}},
         {"children",
          children(
              "Level", 3,
              {{{"type", "UI::Toggle"},
                {"fields", {{"isOn", false}, {"group", "@/QualityToggles#UI::ToggleGroup"}}}}})}});
    objects.push_back(
        {{"name", "Controls"},
         {"components", {{{"type", "UI::ToggleGroup"}}}},
         {"children",
          children("Scheme", 2,
                   {{{"type", "UI::Toggle"},
                     {"fields", {{"isOn", false}, {"group", "@/Controls#UI::ToggleGroup"}}}}})}});
    // Tabs carry an image because the settings screen has a light and a dark picture for them;
    // pages are bare objects. There are three of both, matching settingbuttons and onglets below.
    objects.push_back({{"name", "Tabs"}, {"children", children("Tab", 3, image)}});
    objects.push_back({{"name", "Pages"}, {"children", children("Page", 3, json::array())}});
    objects.push_back({{"name", "Medals"}, {"children", children("Medal", 4, image)}});
    for (const char* name : {"Center", "Fill"})
        objects.push_back({{"name", name}, {"components", image}});
    for (const char* name : {"RubyReward", "CoinReward"})
        objects.push_back({{"name", name}, {"components", text}});
    objects.push_back({{"name", "Collect"}});
    // Starts inactive, so a star counts as shown only after the window itself has been activated.
    objects.push_back(
        {{"name", "Rate"}, {"active", false}, {"children", children("Star", 5, image)}});
    // Six arrows but seven captions: the captions match the seven clips per language, the arrows
    // do not. Code or tests that walk the tour by index must keep the two ranges apart, 0 to 5 and
    // 0 to 6.
    objects.push_back(
        {{"name", "TourWindow"},
         {"children",
          {{{"name", "Title"}},
           {{"name", "FlightSchool"}},
           {{"name", "Arrows"}, {"children", children("Arrow", 6, json::array())}},
           {{"name", "Captions"}, {"children", children("Caption", 7, json::array())}}}}});

    // Gives res:Clips/English0 to res:Clips/English6 for English. The names have to match the
    // files SetUp writes under resources/Clips.
    auto clips = [](const std::string& language) {
        json list = json::array();
        for (int i = 0; i < 7; ++i) list.push_back("res:Clips/" + language + std::to_string(i));
        return list;
    };
    // Finds the manager by name, not by position, so objects can be added to the base scene
    // without touching this loop. It iterates by reference, since the edits must land in scene.
    for (json& o : objects) {
        if (o["name"] != "UI_Manager") continue;
        // Relies on menu_scene giving UI_Manager its script as the first component, with a fields
        // object already there. Assigning a key adds it or replaces the value the base scene set.
        json& f = o["components"][0]["fields"];
        f["musicvolume"] = "@/Sliders/Music#UI::Slider";
        f["uivolume"] = "@/Sliders/Ui#UI::Slider";
        f["gameplayvolume"] = "@/Sliders/Effects#UI::Slider";
        f["musicsource"] = "@/Music#Audio::AudioSource";
        f["uisource"] = "@/Click#Audio::AudioSource";
        f["playerName"] = "@/NameField#UI::InputField";
        f["playerNameMessage"] = "@/NameMessage#UI::Text";
        f["graphicLevel"] = "@/Quality#UI::Dropdown";
        f["graphicstoggle"] = refs("/QualityToggles/Level", 3, "UI::Toggle");
        f["controltoggles"] = refs("/Controls/Scheme", 2, "UI::Toggle");
        // No type is passed for the tabs and pages, so these two fields receive the objects,
        // unlike the toggles above, which are referenced by component.
        f["settingbuttons"] = refs("/Tabs/Tab", 3);
        f["onglets"] = refs("/Pages/Page", 3);
        f["settinglight"] = "res:Light";
        f["settingdark"] = "res:Dark";
        f["achievements"] = refs("/Medals/Medal", 4, "UI::Image");
        f["medals"] = {"res:M0", "res:M1", "res:M2", "res:M3"};
        f["center"] = "@/Center#UI::Image";
        f["Fillachievement"] = "@/Fill#UI::Image";
        f["rubyreward"] = "@/RubyReward#UI::Text";
        f["coinreward"] = "@/CoinReward#UI::Text";
        f["coinrewardsum"] = coins;
        f["rubyrewardsum"] = rubies;
        f["getachievement"] = "@/Collect";
        f["ratewindow"] = "@/Rate";
        f["stars"] = refs("/Rate/Star", 5, "UI::Image");
        f["starsprites"] = {"res:Dark", "res:Light"};
        f["bundleid"] = "com.studio.jets";
        f["facebookapp"] = "fb://page/studio";
        f["facebookweb"] = "https://social.example/studio";
        f["instagramapp"] = "instagram://user?username=studio";
        f["instagramweb"] = "https://photos.example/studio";
        f["tutorialwindow"] = "@/TourWindow";
        f["tutorialtitle"] = "@/TourWindow/Title";
        f["tourcaptions"] = refs("/TourWindow/Captions/Caption", 7);
        f["arrows"] = refs("/TourWindow/Arrows/Arrow", 6);
        f["loadtutoscene"] = "@/TourWindow/FlightSchool";
        f["audiosource"] = "@/Narration#Audio::AudioSource";
        f["clipsEnglish"] = clips("English");
        f["clipsSpanish"] = clips("Spanish");
        f["clipsArabic"] = clips("Arabic");
    }
    // Back to text, because the fixture writes the scene to a file before loading it.
    return scene.dump();
}

// The extras' resources: fonts, pictures, and narration clips of 3 s in
// English, 1 s in Spanish and 2 s in Arabic.
class ExtrasTest : public MenuTest {
  protected:
    // The base SetUp has to come first: it prepares the assets that the writes below add to.
    void SetUp() override {
        MenuTest::SetUp();
        // A file resources/Fonts/Arabic.json is what the scene calls res:Fonts/Arabic; the sprites
        // and clips below follow the same pattern.
        assets.write("resources/Fonts/Arabic.json",
                     R"({"kind": "font", "family": "DejaVu Sans", "style": "Bold"})");
        assets.write("resources/Fonts/Other.json", R"({"kind": "font", "family": "DejaVu Sans"})");
        for (const char* sprite : {"Light", "Dark", "M0", "M1", "M2", "M3"})
            assets.write(std::string("resources/") + sprite + ".json",
                         R"({"kind": "sprite", "procedural": {"type": "solid", "color": "#808080",
                             "width": 4, "height": 4}})");
        // Writes 21 files, seven for each of three languages. Because the lengths differ, the time
        // a clip takes tells which language was chosen. std::pair deduces const char* for the
        // names, which gives the three list entries one common type.
        for (const auto& [language, seconds] :
             {std::pair{"English", 3}, std::pair{"Spanish", 1}, std::pair{"Arabic", 2}})
            for (int i = 0; i < 7; ++i)
                assets.write(
                    "resources/Clips/" + std::string(language) + std::to_string(i) + ".json",
                    R"({"kind": "audio", "synth": {"type": "tone", "frequency": 440,
                                 "length": )" +
                        std::to_string(seconds) + "}}");
    }
    void open_extras(const std::function<void(runtime::KeyValueStore&)>& stored = {},
                     const std::string& scene = extras_scene()) {
        open_menu(stored, scene);
    }
    // Logged in as a new guest, on the main screen.
    void open_extras_logged_in(const std::string& scene = extras_scene(),
                               const std::function<void(runtime::KeyValueStore&)>& more = {}) {
        open_menu(
            [&](runtime::KeyValueStore& s) {
                // Set before more runs, so a test can add keys or replace the login method itself.
                s.set_string("LoginMethod", "guest");
                if (more) more(s);
            },
            scene);
        // open_menu has settled once already; the logged-in variant settles again before a test
        // looks at the main screen.
        settle();
    }
    // The path must name an existing object that carries a T, since both lookups are dereferenced
    // directly. Use it after a scene has been opened.
    template <class T>
    T& at(const std::string& path) {
        return *find(path)->get_component<T>();
    }
    // Expects the path of an audio source, such as /Music or /Engine, not that of the slider that
    // drives it.
    float volume(const std::string& path) { return at<runtime::AudioSource>(path).volume; }
    runtime::Application& app() { return runtime::Application::current(); }
    runtime::QualitySettings& quality() { return runtime::QualitySettings::current(); }
};

}  // namespace menu_test
