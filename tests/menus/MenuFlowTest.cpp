// The screen manager: the panels of every screen, Back and Escape, the
// first-run language choice, the best wave, the launches and their loading.
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "MenuTestSupport.h"
#include "profile/StoredKeys.h"
#include "runtime/input/InputState.h"
#include "runtime/services/Application.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/InputField.h"

namespace {

using menu_test::State;
using menu_test::UI_Manager;

// Adds key presses and the quit record to the menu fixture; the tests otherwise call the manager's
// methods directly and then look at state, panels and stored keys.
class MenuFlowTest : public menu_test::MenuTest {
  protected:
    // The key goes down before a step so that this step sees it, and comes up before a second one.
    // Without the release step, a second press of the same key could not be told from holding it.
    void press(runtime::KeyCode key) {
        auto& input = engine->service<runtime::InputState>();
        input.key_down(key);
        engine->step(kStep);
        input.key_up(key);
        engine->step(kStep);
    }
    // True once a quit event has been recorded on this engine, so checks that no quit was asked
    // must come before the action that asks for one.
    bool quit_asked() const { return !engine->events().recorded_of_type("quit").empty(); }
};

TEST_F(MenuFlowTest, AFirstRunAsksForTheLanguageThenShowsTheButtons) {
    open_menu();
    EXPECT_EQ(ui().state, State::Login);
    EXPECT_TRUE(shown("/Login/Languages"));
    EXPECT_FALSE(shown("/Login/Buttons"));
    EXPECT_TRUE(shown("/Intro"));
    EXPECT_TRUE(shown("/Tour"));
    // One call both stores the choice and moves the login panel on from the languages to the
    // buttons.
    ui().SetLangagefirst("French");
    EXPECT_EQ(store->get_string("langage"), "French");
    // The value "true" marks the first run as done, despite the key's name: the next test stores
    // it to get a later run.
    EXPECT_EQ(store->get_string("firsttime"), "true");
    EXPECT_TRUE(shown("/Login/Buttons"));
    EXPECT_FALSE(shown("/Login/Languages"));
}

TEST_F(MenuFlowTest, ALaterRunShowsTheButtonsAndNoIntro) {
    open_menu([](runtime::KeyValueStore& s) { s.set_string("firsttime", "true"); });
    EXPECT_TRUE(shown("/Login/Buttons"));
    EXPECT_FALSE(shown("/Login/Languages"));
    EXPECT_FALSE(shown("/Intro"));
    EXPECT_FALSE(shown("/Tour"));
    // No stored login method: nothing logs in by itself.
    EXPECT_EQ(backend_events("POST /v1/login/device"), 0);
    EXPECT_EQ(ui().state, State::Login);
}

TEST_F(MenuFlowTest, AnUnknownLanguageIsRefusedAndNothingIsStored) {
    // Declared before the call that logs the message, so the expectation is in place when the
    // error arrives.
    test_support::ExpectLogError expected_0{"No language \"Klingon\""};
    open_menu();
    ui().SetLangage("Klingon");
    EXPECT_FALSE(store->has_key("langage"));
    EXPECT_EQ(log_lines("No language \"Klingon\""), 1);
}

// Runs one table over the screens. Each entry holds the method that opens a screen, the state it
// must lead to, and panels to check on either side; the lists are samples, not the complete set of
// panels.
TEST_F(MenuFlowTest, EachScreenShowsItsPanelAndHidesTheOthers) {
    struct Case {
        void (UI_Manager::*open)();
        State state;
        std::vector<const char*> shown, hidden;
    };
    const std::vector<Case> cases = {
        {&UI_Manager::aircraftSelect,
         State::PlaneSelect,
         {"/Aircraft"},
         {"/Main", "/Login", "/Modes", "/Achievements", "/Missions", "/Loading"}},
        {&UI_Manager::TrackSelect, State::TrackSelect, {"/Missions"}, {"/Main", "/Aircraft"}},
        {&UI_Manager::Customize, State::Customize, {"/Paint"}, {"/Main", "/Performance"}},
        {&UI_Manager::Updateammo, State::Updateui, {"/Weapons"}, {"/Main", "/Performance"}},
        {&UI_Manager::Performance, State::Performanceui, {"/Performance"}, {"/Main"}},
        {&UI_Manager::AchievmentPanelOpen,
         State::Achivementui,
         {"/Achievements"},
         {"/Main", "/Weapons"}},
        {&UI_Manager::ModeSelect,
         State::ModeChoiceui,
         {"/Modes", "/Modes/Menu"},
         {"/Main", "/Corner", "/Modes/OneVs", "/Modes/TwoVs"}},
        {&UI_Manager::Settings, State::Settings, {"/Settings"}, {"/Main", "/Achievements"}},
    };
    open_menu_logged_in();
    // Stops the test here if the login did not reach the main screen, since the loop below assumes
    // a logged-in menu.
    ASSERT_EQ(ui().state, State::Main);
    EXPECT_TRUE(shown("/Main"));
    EXPECT_TRUE(shown("/Corner"));
    EXPECT_FALSE(shown("/Login"));
    for (const Case& c : cases) {
        // Puts every round back on the main screen, so a case does not depend on the one before
        // it. UpdateUI is needed because assigning state alone does not switch the panels.
        ui().state = State::Main;
        ui().UpdateUI();
        (ui().*c.open)();
        EXPECT_EQ(ui().state, c.state);
        for (const char* p : c.shown) EXPECT_TRUE(shown(p)) << p << " in state " << int(c.state);
        for (const char* p : c.hidden) EXPECT_FALSE(shown(p)) << p << " in state " << int(c.state);
    }
    EXPECT_EQ(label("/Title"), "SETTINGS");  // the last screen that names itself
}

// Sets the state directly, since Back decides by state. Settings is left out of both lists because
// it returns to the screen it was opened from, which the next test covers.
TEST_F(MenuFlowTest, BackReturnsToTheMainScreenAndQuitsFromIt) {
    open_menu_logged_in();
    for (State from : {State::PlaneSelect, State::Customize, State::TrackSelect, State::Updateui,
                       State::Performanceui, State::Achivementui, State::ModeChoiceui}) {
        ui().state = from;
        ui().Back();
        EXPECT_EQ(ui().state, State::Main) << int(from);
        EXPECT_TRUE(shown("/Main"));
    }
    // On these three screens Back does nothing, neither leaving the state nor asking to quit.
    for (State stays : {State::Login, State::Loading, State::Introui}) {
        ui().state = stays;
        ui().Back();
        EXPECT_EQ(ui().state, stays);
    }
    EXPECT_FALSE(quit_asked());
    // Comes last because the quit record stays set once Back has asked for it.
    ui().state = State::Main;
    ui().Back();
    EXPECT_TRUE(quit_asked());
}

TEST_F(MenuFlowTest, SettingsReturnToTheScreenTheyWereOpenedFrom) {
    open_menu_logged_in();
    ui().Updateammo();
    ui().Settings();
    EXPECT_EQ(ui().state, State::Settings);
    EXPECT_EQ(ui().previousState, State::Updateui);
    // A second call closes the settings. previousState must still be Updateui and not Settings, or
    // the next opening and closing would lead back to the settings themselves.
    ui().Settings();
    EXPECT_EQ(ui().state, State::Updateui);
    EXPECT_EQ(ui().previousState, State::Updateui);
    ui().Settings();
    ui().Back();
    EXPECT_EQ(ui().state, State::Updateui);
    EXPECT_TRUE(shown("/Weapons"));
}

TEST_F(MenuFlowTest, TheSettingsShowWinsAndKillsAndPerformanceDoesNotRefresh) {
    open_menu_logged_in();
    EXPECT_EQ(label("/Coins"), "1000");
    EXPECT_EQ(label("/Rubies"), "20");
    // A reference to the live account data, so the changes reach the manager without a save or
    // reload. The labels keep their old text until a screen refreshes them, which is what the two
    // calls below tell apart.
    auto& stats = cloud().serverLoadedData.playerstatistics;
    stats.playerwins = 4;
    stats.playerkills = 31;
    stats.playercoin = 1234;
    ui().Performance();
    EXPECT_EQ(label("/Coins"), "1000");  // no refresh on that screen
    ui().Settings();
    EXPECT_EQ(label("/Coins"), "1234");
    EXPECT_EQ(label("/Wins"), "4");
    EXPECT_EQ(label("/Kills"), "31");
}

// Opens a fresh menu per case. With no stored key the label falls back to 1; 7.0 appears as 7
// without decimals, while 12.5 keeps its fraction.
TEST_F(MenuFlowTest, TheModeScreenShowsTheBestWave) {
    struct Case {
        float stored;  // below 0: none stored
        const char* shown;
    };
    for (Case c : {Case{-1.0f, "1 / 20"}, Case{7.0f, "7 / 20"}, Case{12.5f, "12.5 / 20"}}) {
        open_menu([c](runtime::KeyValueStore& s) {
            // Leaves the key out altogether for a negative value, so the first case exercises the
            // default and not a stored number.
            if (c.stored >= 0) s.set_float("maxwaves", c.stored);
        });
        ui().ModeSelect();
        EXPECT_EQ(label("/Wave"), c.shown);
        // Ends this round's game so that the next one starts anew with its own stored value.
        engine.reset();
    }
}

TEST_F(MenuFlowTest, ChoosingAnAircraftStoresItAndTheMainScreenShowsIt) {
    open_menu_logged_in();
    // The account owns the jet it chooses; an unowned choice is never shown.
    MAINCONTROLLER::CloudManager::CM->serverLoadedData.aircraftdata.at(1).unlocked = true;
    EXPECT_TRUE(shown("/Aircraft0"));
    ui().aircraftSelect();
    // The arrow only previews: it changes the aircraft shown, but the stored choice stays until
    // Chooseaircraft.
    ui().NextArrow();
    EXPECT_TRUE(shown("/Aircraft1"));
    EXPECT_FALSE(shown("/Aircraft0"));
    EXPECT_EQ(label("/AircraftName"), "Eagle");
    ui().Back();  // not chosen: the hangar shows the stored aircraft again
    EXPECT_TRUE(shown("/Aircraft0"));
    ui().aircraftSelect();
    // With two aircraft the index wraps from 0 to 1, the last one.
    ui().PreviousArrow();  // from the first, the last
    EXPECT_EQ(ui().aircraftIndex, 1);
    ui().Chooseaircraft();
    // The fallback -1 is no valid index, so an absent key cannot pass for a stored choice.
    EXPECT_EQ(store->get_int("Selectedaircraft", -1), 1);
    EXPECT_EQ(ui().state, State::Main);
    EXPECT_TRUE(shown("/Aircraft1"));
    // Were the arrow active on the main screen, the index would wrap from 1 to 0.
    ui().NextArrow();  // only on the aircraft screen
    EXPECT_EQ(ui().aircraftIndex, 1);
}

TEST_F(MenuFlowTest, LaunchesStoreTheModeAndLoadTheirSceneWithTheBar) {
    struct Case {
        const char* choice;
        const char* scene;
        int mode;  // what "mode" holds afterwards (3 was stored before)
    };
    for (Case c : {Case{"2WARSHIP_SCENE", "2WARSHIP_SCENE", 0},
                   Case{"1Waveandvs", "1MODES_SCENE", 0}, Case{"anything", "1MODES_SCENE", 3}}) {
        open_menu_logged_in();
        // A known value beforehand shows whether a launch writes the key: the first two choices
        // turn 3 into 0, and the unrecognised one loads the same scene as the second but leaves 3
        // in place.
        store->set_int("mode", 3);
        ui().Playmodes(c.choice);
        EXPECT_EQ(ui().state, State::Loading);
        EXPECT_TRUE(shown("/Loading"));
        EXPECT_FALSE(shown("/Main"));
        // This is the resourceName of the first entry in menuAircrafts, the aircraft in use when
        // none has been chosen.
        EXPECT_EQ(store->get_string("Playeraircraft"), "AircraftJet_0");
        EXPECT_EQ(store->get_int("mode", -1), c.mode) << c.choice;
        // The loading screen comes first and the scene changes some steps later, so the test steps
        // until the active scene has the expected name.
        ASSERT_TRUE(run_until([&] { return engine->active_scene().name() == c.scene; }))
            << c.choice;
        engine.reset();
    }
}

// The scene's one track names MISSION1_SCENE, which open_menu does not put in the build list. The
// refused launch must leave the state alone and must not store a mode.
TEST_F(MenuFlowTest, AMissionNotInTheBuildListIsNotLaunchedAndTheLogSaysSo) {
    test_support::ExpectLogError expected_0{
        "The scene \"MISSION1_SCENE\" is not in the build list; nothing was launched"};
    open_menu_logged_in();
    ui().TrackSelect();
    EXPECT_EQ(label("/Title"), "TRACK SELECT");
    ui().Play();
    EXPECT_EQ(ui().state, State::TrackSelect);
    EXPECT_FALSE(store->has_key("mode"));
    EXPECT_EQ(log_lines("The scene \"MISSION1_SCENE\" is not in the build list; nothing was "
                        "launched"),
              1);
}

TEST_F(MenuFlowTest, AMissionInTheBuildListIsLaunchedInModeThree) {
    assets.write("scenes/MISSION1_SCENE.json", R"({"objects": []})");
    assets.write("scenes/0HANGAR_SCENE.json", menu_test::menu_scene());
    // Calls play directly instead of open_menu, whose build list is fixed and lacks the mission.
    // Both scene files have to be written first.
    play({"0HANGAR_SCENE", "MISSION1_SCENE"});
    settle();
    ui().Play();
    EXPECT_EQ(store->get_int("mode", -1), 3);
    EXPECT_TRUE(run_until([&] { return engine->active_scene().name() == "MISSION1_SCENE"; }));
}

TEST_F(MenuFlowTest, LogoutForgetsTheMethodSoTheNextStartWaits) {
    open_menu_logged_in();
    ui().Logout();
    EXPECT_EQ(ui().state, State::Login);
    EXPECT_TRUE(shown("/Login"));
    EXPECT_FALSE(store->has_key("LoginMethod"));
    engine.reset();
    // Stores no login method of its own, so a menu that still logged in would be using one that
    // Logout had left behind.
    open_menu();
    EXPECT_EQ(ui().state, State::Login);
}

TEST_F(MenuFlowTest, ALoginErrorShowsTheMessageForTwoSecondsThenTheButtons) {
    // With firsttime stored the login panel goes back to its buttons; on a first run it would
    // offer the languages.
    open_menu([](runtime::KeyValueStore& s) { s.set_string("firsttime", "true"); });
    ui().LoginorAPIError();
    EXPECT_TRUE(shown("/Login/Error"));
    EXPECT_FALSE(shown("/Login/Buttons"));
    // Checks just before and just after the limit: 1.9 s, then 1.9 + 0.2 = 2.1 s.
    run_seconds(1.9);
    EXPECT_TRUE(shown("/Login/Error"));
    run_seconds(0.2);
    EXPECT_FALSE(shown("/Login/Error"));
    EXPECT_TRUE(shown("/Login/Buttons"));
}

// Unlike Back, which quits at once from the main screen, Escape there opens a question, and
// pressing it again closes that question without quitting.
TEST_F(MenuFlowTest, EscapeIsBackAndOnTheMainScreenAsksFirst) {
    open_menu_logged_in();
    ui().aircraftSelect();
    press(runtime::KeyCode::Escape);
    EXPECT_EQ(ui().state, State::Main);
    press(runtime::KeyCode::Escape);
    EXPECT_TRUE(shown("/Quit"));
    EXPECT_FALSE(quit_asked());
    press(runtime::KeyCode::Escape);  // closes the question
    EXPECT_FALSE(shown("/Quit"));
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(ui().state, State::Main);
}

TEST_F(MenuFlowTest, EscapeThatEndsTypingIsTheFieldsOwn) {
    open_menu_logged_in();
    ui().aircraftSelect();
    auto* name = find("/FirstWindow/Name")->get_component<runtime::InputField>();
    // Selects and activates the field, then takes one step, so that it has the focus before Escape
    // is pressed.
    engine->service<runtime::EventSystem>().set_selected(name);
    name->activate();
    engine->step(kStep);
    press(runtime::KeyCode::Escape);
    EXPECT_FALSE(name->is_focused());
    // Had the menu handled the same key press too, it would have gone back to the main screen.
    EXPECT_EQ(ui().state, State::PlaneSelect);
}

}  // namespace
