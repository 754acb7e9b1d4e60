/*
 * Assembles the menu scene as JSON text and runs it in a game for the menu tests. The small
 * builders make objects and the references to them; menu_scene joins them and wires the fields of
 * UI_Manager and Hangar_Manager to the objects by path. MenuTest writes the sprites and battle
 * scenes in SetUp, and its open functions then write the scene file, start the game and let it
 * settle. After that a test reaches the managers through ui() and hangar(), and reads the outcome
 * with shown, find and label.
 */
#pragma once

// A small menu scene: the profile holder, the cloud manager, the two menu
// managers and one plain object per panel, label and card they drive, on a
// real backend service (cloud_test::CloudGameTest).

#include <string>
#include <vector>

#include "menus/Hangar_Manager.h"
#include "menus/UI_Manager.h"
#include "profile/CloudManager.h"
#include "profile/CloudTestSupport.h"
#include "runtime/services/OnlineServices.h"

namespace menu_test {

using MAINCONTROLLER::Hangar_Manager;
using MAINCONTROLLER::UI_Manager;
using State = MAINCONTROLLER::UI_Manager::State;

// The panels the screen manager switches, by field and object name.
inline const std::vector<std::pair<const char*, const char*>>& panels() {
    // Built on the first call and shared afterwards. The second name is a path without its leading
    // slash, so nested objects read Modes/Menu. A new entry also needs its object in menu_scene,
    // because that function turns every pair into a field reference.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"mainPanel", "Main"},
        {"loginPanel", "Login"},
        {"aircraftSelectPanel", "Aircraft"},
        {"trackSelectPanel", "Missions"},
        {"updatePanel", "Weapons"},
        {"performancePanel", "Performance"},
        {"customizePanel", "Paint"},
        {"settingsPanel", "Settings"},
        {"loadingPanel", "Loading"},
        {"modechoicePanel", "Modes"},
        {"achievementPanel", "Achievements"},
        {"promptPanel", "Prompt"},
        {"CornerPanel", "Corner"},
        {"rewardPanel", "Reward"},
        {"tutorialPanel", "Tour"},
        {"introPanel", "Intro"},
        {"modeMenu", "Modes/Menu"},
        {"onevsPanel", "Modes/OneVs"},
        {"twovsPanel", "Modes/TwoVs"},
        {"LoginButtons", "Login/Buttons"},
        {"LoginLoading", "Login/Loading"},
        {"ErrorLogin", "Login/Error"},
        {"LangagesLogin", "Login/Languages"},
        {"quitPanel", "Quit"}};
    return list;
}

// The child names here and the paths in card_refs must stay the same, or the references point at
// nothing.
inline std::string card(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [
      {"name": "Name", "components": [{"type": "UI::Text"}]},
      {"name": "Level", "components": [{"type": "UI::Text"}]},
      {"name": "Picture", "components": [{"type": "UI::Image"}]},
      {"name": "Badge", "components": [{"type": "UI::Image"}]},
      {"name": "Screenshot", "components": [{"type": "UI::Image"}]}]})";
}

// Takes the card's full path: /Cards/P1 gives "name": "@/Cards/P1/Name#UI::Text" and so on. The
// screenshot reference has no # part, so it names the object, while the other four name a
// component.
inline std::string card_refs(const std::string& path) {
    return R"({"name": "@)" + path + R"(/Name#UI::Text", "level": "@)" + path +
           R"(/Level#UI::Text", "picture": "@)" + path + R"(/Picture#UI::Image", "badge": "@)" +
           path + R"(/Badge#UI::Image", "screenshot": "@)" + path + R"(/Screenshot"})";
}

inline std::string text_object(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UI::Text"}]})";
}

// The scene, with `levelxp` as the hangar's experience table.
inline std::string menu_scene(const std::string& levelxp =
                                  "[250, 250, 320, 400, 500, 620, 760, 920, 1100, 1300, 1520, "
                                  "1760, 2020, 2300, 2600, 2920, 3260, 3620, 4000, 4400]") {
    std::string objects;
    // Puts the comma in front of every object but the first, because JSON allows none after the
    // last.
    auto add = [&](const std::string& o) { objects += (objects.empty() ? "" : ",\n") + o; };
    add(R"({"name": "DataObject", "components": [{"type": "MAINCONTROLLER::DataObject"}]})");
    add(R"({"name": "CloudManager", "components": [{"type": "MAINCONTROLLER::CloudManager"}]})");
    // Both aircraft start inactive, so one that is shown was switched on by the menu.
    add(R"({"name": "Aircraft0", "active": false})");
    add(R"({"name": "Aircraft1", "active": false})");
    // Objects with nothing but a name are enough for panels and buttons whose visibility is what
    // the menu changes.
    for (const char* plain :
         {"Main", "Aircraft", "Missions", "Weapons", "Performance", "Paint", "Settings", "Loading",
          "Achievements", "Prompt", "Corner", "Reward", "Tour", "Intro", "Quit", "Play", "Back"})
        add(R"({"name": ")" + std::string(plain) + R"("})");
    // The nested names must match the paths in panels(), such as Login/Buttons. SearchOne and
    // SearchTwo below are not in that list; the loadingcycles fields refer to them.
    add(R"({"name": "Login", "children": [{"name": "Buttons"}, {"name": "Loading"},
         {"name": "Error"}, {"name": "Languages"}]})");
    add(R"({"name": "Modes", "children": [{"name": "Menu"}, {"name": "OneVs"},
         {"name": "TwoVs"}, {"name": "SearchOne"}, {"name": "SearchTwo"}]})");
    add(R"({"name": "Network", "children": [{"name": "Retry"},
         {"name": "Status", "components": [{"type": "UI::Text"}]}]})");
    add(R"({"name": "FirstWindow", "children": [
         {"name": "Name", "components": [{"type": "UI::InputField"}]},
         {"name": "Message", "components": [{"type": "UI::Text"}]},
         {"name": "Ok", "components": [{"type": "UI::Button"}]}]})");
    add(R"({"name": "LevelUp", "active": false, "children": [
         {"name": "Number", "components": [{"type": "UI::Text"}]},
         {"name": "Message", "components": [{"type": "UI::Text"}]}]})");
    // Top-level objects with a text component, which tests read with label under paths such as
    // /Coins.
    for (const char* label : {"Coins", "Rubies", "Wave", "Wins", "Kills", "Price", "Title",
                              "PilotName", "LevelLine", "Rank", "Percent", "Timer", "AircraftName"})
        add(text_object(label));
    add(R"({"name": "XpBar", "components": [{"type": "UI::Image"}]})");
    add(R"({"name": "LoadingBar", "components": [{"type": "UI::Image"}]})");
    add(R"({"name": "Photo", "components": [{"type": "UI::Image"}]})");
    add(R"({"name": "PilotBadge", "components": [{"type": "UI::Image"}]})");
    // P1 and E1 serve the one-against-one screen; P2, F2, E2a and E2b serve the player, friend and
    // two enemies of the two-against-two screen.
    add(R"({"name": "Cards", "children": [)" + card("P1") + "," + card("E1") + "," + card("P2") +
        "," + card("F2") + "," + card("E2a") + "," + card("E2b") + "]}");

    // Leaves the fields object open, ending in a comma, so that the loop and the text after it can
    // go on adding fields.
    std::string ui = R"({"name": "UI_Manager", "components": [{"type": "MAINCONTROLLER::UI_Manager",
      "fields": {"hangarmanager": "@/Hangar_Manager#MAINCONTROLLER::Hangar_Manager",)";
    // Adds entries such as "modeMenu": "@/Modes/Menu" with a comma after each one, the last
    // included, so a further field has to follow the loop.
    for (const auto& [field, object] : panels())
        ui += "\"" + std::string(field) + "\": \"@/" + object + "\", ";
    // Two aircraft make index wrapping visible, from 0 to 1 and back. The single track is marked
    // unlocked, yet its scene is not in open_menu's build list, so a test that wants it launched
    // must supply its own list.
    ui += R"("playerCurrency": "@/Coins#UI::Text", "playerRuby": "@/Rubies#UI::Text",
      "wavenumber": "@/Wave#UI::Text", "playerwin": "@/Wins#UI::Text",
      "playerkill": "@/Kills#UI::Text", "itemPrice": "@/Price#UI::Text",
      "menuState": "@/Title#UI::Text", "loadingBar": "@/LoadingBar#UI::Image",
      "aircraftName": "@/AircraftName#UI::Text",
      "menuAircrafts": [
        {"name": "Trainer", "resourceName": "AircraftJet_0", "aircraft": "@/Aircraft0"},
        {"name": "Eagle", "resourceName": "AircraftJet_1", "aircraft": "@/Aircraft1"}],
      "menuTracks": [{"name": "FIRST", "sceneName": "MISSION1_SCENE", "unlocked": true}],
      "vsuione": {"player": )" +
          card_refs("/Cards/P1") + R"(, "enemyone": )" + card_refs("/Cards/E1") + R"(},
      "vsuitwo": {"player": )" +
          card_refs("/Cards/P2") + R"(, "friend": )" + card_refs("/Cards/F2") +
          R"(, "enemyone": )" + card_refs("/Cards/E2a") + R"(, "enemytwo": )" +
          card_refs("/Cards/E2b") + R"(},
      "loadingcyclesone": ["@/Modes/SearchOne"], "loadingcyclestwo": ["@/Modes/SearchTwo"]}}]})";
    add(ui);
    // The two managers refer to each other by path, and UI_Manager names this object before it
    // appears in the list, so references may point forward. levelxp is inserted without quotes and
    // has to be the text of a JSON array, like the default with its 20 numbers.
    add(R"({"name": "Hangar_Manager", "components": [{"type": "MAINCONTROLLER::Hangar_Manager",
      "fields": {"uimanager": "@/UI_Manager#MAINCONTROLLER::UI_Manager",
        "firstwindow": "@/FirstWindow",
        "playerfirstname": "@/FirstWindow/Name#UI::InputField",
        "firstmessage": "@/FirstWindow/Message#UI::Text",
        "firstbutton": "@/FirstWindow/Ok#UI::Button",
        "playerphoto": "@/Photo#UI::Image", "playerphotos": ["res:P0", "res:P1"],
        "playername": "@/PilotName#UI::Text", "levelxp": )" +
        levelxp + R"(,
        "ranks": ["CADET", "OFFICER", "LIEUTENANT", "LEADER"],
        "badges": ["res:B0", "res:B1", "res:B2", "res:B3", "res:B4", "res:B5"],
        "playerbadge": "@/PilotBadge#UI::Image", "playerleveltext": "@/LevelLine#UI::Text",
        "playerrank": "@/Rank#UI::Text", "levelfillbar": "@/XpBar#UI::Image",
        "levelpourcentage": "@/Percent#UI::Text", "levelup": "@/LevelUp",
        "levelupnumber": "@/LevelUp/Number#UI::Text",
        "levelupmessage": "@/LevelUp/Message#UI::Text",
        "randomnames": ["Falcon", "Viper"], "randomnamestwo": ["X", "Pro"],
        "modesmenu": "@/Modes/Menu", "onevsoneui": "@/Modes/OneVs", "twovstwoui": "@/Modes/TwoVs",
        "playbutton": "@/Play", "backbutton": "@/Back", "timer": "@/Timer#UI::Text",
        "networkwindow": "@/Network", "networkbutton": "@/Network/Retry",
        "networkstatus": "@/Network/Status#UI::Text"}}]})");
    return "{\"objects\": [\n" + objects + "\n]}";
}

// The menu scene on a fresh service, with the battle scenes it launches in the build list.
class MenuTest : public cloud_test::CloudGameTest {
  protected:
    void SetUp() override {
        CloudGameTest::SetUp();
        // These are the pictures Hangar_Manager names as res:P0 to res:P1 and res:B0 to res:B5;
        // adding a photo or badge to the scene means adding its file here.
        for (const char* sprite : {"P0", "P1", "B0", "B1", "B2", "B3", "B4", "B5"})
            assets.write(std::string("resources/") + sprite + ".json",
                         R"({"kind": "sprite", "procedural": {"type": "solid", "color": "#808080",
                             "width": 4, "height": 4}})");
        // Empty scenes are enough, as the launch tests look only at the name of the active scene.
        for (const char* battle : {"1MODES_SCENE", "2WARSHIP_SCENE"})
            assets.write(std::string("scenes/") + battle + ".json", R"({"objects": []})");
    }
    // Starts the menu (after `stored` wrote keys) and lets its first network check finish.
    void open_menu(const std::function<void(runtime::KeyValueStore&)>& stored = {},
                   const std::string& scene = menu_scene(), bool faulty = false) {
        // Written on every call, before the game starts, so a test can open the menu again with a
        // different scene in the same run.
        assets.write("scenes/0HANGAR_SCENE.json", scene);
        play({"0HANGAR_SCENE", "1MODES_SCENE", "2WARSHIP_SCENE"}, faulty, stored);
        settle();
    }
    // The menu behind a link whose faults `setup` sets before the first check.
    void open_menu_behind(const std::function<void(cloud_test::FaultyBackend&)>& setup,
                          const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        // Repeats the start in single steps because setup has to reach the link before the game
        // makes its first request.
        assets.write("scenes/0HANGAR_SCENE.json", menu_scene());
        link = std::make_unique<cloud_test::FaultyBackend>(service->base_url());
        // Runs while no game is started yet, so the faults already apply to the first network
        // check.
        setup(*link);
        // The callback below captures this copy of the address, so it does not depend on the link
        // object.
        const std::string url = link->url();
        // Has to precede start_game, so that the game's online services use the link's address and
        // not that of the service behind it.
        runtime::OnlineServices::set_embedded_backend([url] { return url; });
        assets.scenes({"0HANGAR_SCENE", "1MODES_SCENE", "2WARSHIP_SCENE"});
        start_game(stored);
        engine->load_scene_now("0HANGAR_SCENE");
        engine->step(kStep);
        settle();
    }
    // Logged in as a new guest, on the main screen.
    void open_menu_logged_in(const std::string& scene = menu_scene()) {
        // A stored method makes the menu log in by itself; without this key it stays on the login
        // screen. The second settle comes before the test looks at the main screen.
        open_menu([](runtime::KeyValueStore& s) { s.set_string("LoginMethod", "guest"); }, scene);
        settle();
    }
    // Both accessors read instance anew at each call, because some tests end the engine and open
    // the menu again; a reference kept from before the reset must not be used. They need an open
    // menu scene.
    UI_Manager& ui() { return *UI_Manager::instance; }
    Hangar_Manager& hangar() { return *Hangar_Manager::instance; }
    // True when the object and all its parents are active, so a child of a hidden panel is not
    // shown. A path that matches nothing also gives false, so a false result does not prove that
    // the object exists.
    bool shown(const std::string& path) {
        runtime::GameObject* o = find(path);
        return o && o->active_in_hierarchy();
    }
    // Compares full paths such as /Login/Buttons and keeps the first match; later objects with the
    // same path are ignored. Returns null when nothing matches, and the pointer is valid only
    // while that object lives.
    runtime::GameObject* find(const std::string& path) {
        runtime::GameObject* found = nullptr;
        engine->for_each_object(
            [&](runtime::GameObject& o) {
                if (!found && o.path() == path) found = &o;
            },
            true);
        return found;
    }
    // An absent object or text component gives a message with the path instead of a null access,
    // so a failed comparison shows which label was wanted.
    std::string label(const std::string& path) {
        runtime::GameObject* o = find(path);
        auto* t = o ? o->get_component<runtime::Text>() : nullptr;
        return t ? t->text : "(no label " + path + ")";
    }
    // Adding 0.5 before the cast rounds to the nearest whole number of steps. A division that
    // comes out at 94.9999 then gives 95 steps, where plain truncation would give 94.
    void run_seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) engine->step(kStep);
    }
    // Counts lines equal to the whole text, not lines containing it, so callers can check that a
    // message was logged exactly once. The comparison adds 1 or 0.
    int log_lines(const std::string& line) const {
        int n = 0;
        for (const std::string& l : log.lines()) n += l == line;
        return n;
    }
    // As a member it exists before SetUp runs, so the capture is in place before any menu is
    // opened.
    runtime::LogCapture log;
    // Asks the running engine for the service, so it can be used only between opening a menu and
    // resetting the engine.
    runtime::ConnectivityChecker& checker() {
        return engine->service<runtime::OnlineServices>().connectivity();
    }
};

}  // namespace menu_test
