// The dogfight lobby: the versus record filled with the player and computer
// pilots, the cards revealed one by one, the countdown and the battle in the
// lobby's mode.
#include <gtest/gtest.h>

#include <regex>

#include "MenuTestSupport.h"
#include "profile/DataObject.h"

namespace {

using MAINCONTROLLER::DataObject;
using MAINCONTROLLER::playersdata;
using menu_test::State;

// Logs in and opens the mode list before each test, so a test starts where a player picks a mode
// and can call onevsonemode() or twovstwomode() directly.
class LobbyTest : public menu_test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        open_menu_logged_in();
        ASSERT_EQ(ui().state, State::Main);
        ui().ModeSelect();
    }
    // Reads through the DO singleton on each call, so a check sees the record as it is at that
    // moment.
    const MAINCONTROLLER::vsdata& record() { return DataObject::DO->dataobject; }
};

TEST_F(LobbyTest, OneVersusOneRevealsTheEnemyCountsDownAndStartsInModeOne) {
    // Stored before the lobby opens, because opening it fills the player's record and card from
    // the store.
    store->set_string("playername", "Ghost");
    hangar().onevsonemode();
    EXPECT_TRUE(shown("/Modes/OneVs"));
    EXPECT_FALSE(shown("/Modes/Menu"));
    EXPECT_TRUE(shown("/Modes/SearchOne"));
    EXPECT_FALSE(shown("/Play"));
    EXPECT_EQ(label("/Cards/P1/Name"), "Ghost");
    EXPECT_EQ(label("/Cards/P1/Level"), "Level: 1");
    EXPECT_EQ(label("/Cards/E1/Name"), "...");
    EXPECT_FALSE(shown("/Cards/E1/Picture"));
    EXPECT_EQ(record().player.name, "Ghost");
    EXPECT_EQ(record().player.aircraft, 0);
    run_seconds(3.9);
    EXPECT_EQ(label("/Cards/E1/Name"), "...");  // the search takes 4 to 6 s
    // 3.9 + 3.2 = 7.1 s in total, past the longest search of 6 s, so the enemy must be revealed
    // whatever time was drawn.
    run_seconds(3.2);
    EXPECT_EQ(label("/Cards/E1/Name"), record().enemyone.name);
    EXPECT_TRUE(shown("/Cards/E1/Screenshot"));
    // timemode stays 0 until the countdown begins. The step limit makes a lobby that never gets
    // there fail at the next line instead of hanging.
    for (int i = 0; i < 200 && hangar().timemode == 0; ++i) engine->step(kStep);
    ASSERT_EQ(hangar().timemode, 1);
    EXPECT_TRUE(shown("/Play"));
    EXPECT_FALSE(shown("/Back"));
    EXPECT_FALSE(shown("/Modes/SearchOne"));
    // The timer label gets its text in a frame after timemode changes, hence one more step before
    // it is read.
    engine->step(kStep);
    EXPECT_EQ(label("/Timer"), "Starts In :5");
    EXPECT_TRUE(run_until([&] { return engine->active_scene().name() == "1MODES_SCENE"; }));
    EXPECT_EQ(store->get_int("mode", -1), 1);
    EXPECT_EQ(DataObject::DO->dataobject.player.name, "Ghost");  // the record went along
}

TEST_F(LobbyTest, TwoVersusTwoRevealsThreePilotsInTurnAndStartsInModeTwo) {
    hangar().twovstwomode();
    for (const char* card : {"/Cards/E2a/Name", "/Cards/F2/Name", "/Cards/E2b/Name"})
        EXPECT_EQ(label(card), "...");
    // Notes each card the first time its name is no longer "...". Looking after every step keeps
    // the order of the reveals, which a check at the end could not tell.
    std::vector<std::string> order;
    for (int i = 0; i < 700 && hangar().timemode == 0; ++i) {
        engine->step(kStep);
        for (const char* card : {"/Cards/E2a/Name", "/Cards/F2/Name", "/Cards/E2b/Name"})
            if (label(card) != "..." && std::find(order.begin(), order.end(), card) == order.end())
                order.push_back(card);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"/Cards/E2a/Name", "/Cards/F2/Name", "/Cards/E2b/Name"}));
    EXPECT_EQ(label("/Cards/F2/Name"), record().friend_.name);
    EXPECT_EQ(hangar().timemode, 2);
    hangar().PlayNow();  // the lobby's play button: the countdown ends now
    EXPECT_TRUE(run_until([&] { return engine->active_scene().name() == "1MODES_SCENE"; }));
    EXPECT_EQ(store->get_int("mode", -1), 2);
}

TEST_F(LobbyTest, BackWhileSearchingStopsTheLobby) {
    hangar().onevsonemode();
    run_seconds(1.0);
    ui().Back();
    EXPECT_EQ(ui().state, State::Main);
    // Longer than the 6 s search and the countdown from 5 together, so a search left running would
    // have revealed the enemy or changed the scene by now.
    run_seconds(15.0);
    EXPECT_EQ(hangar().timemode, 0);
    EXPECT_EQ(label("/Cards/E1/Name"), "...");
    EXPECT_EQ(engine->active_scene().name(), "0HANGAR_SCENE");
    ui().ModeSelect();  // the mode list again, not the lobby
    EXPECT_TRUE(shown("/Modes/Menu"));
    EXPECT_FALSE(shown("/Modes/OneVs"));
}

TEST_F(LobbyTest, ComputerPilotsLookLikePlayersWithinTheirRanges) {
    // The accepted forms are, for example, Falcon.12, ViperPro, Falcon_7, 2041Viper, PLAYER-33 and
    // 8Falcon. The two raw strings join into one pattern, and regex_match requires the whole name
    // to fit it.
    const std::regex names(R"((Falcon|Viper)\.\d+|(Falcon|Viper)(X|Pro)|(Falcon|Viper)_\d+|)"
                           R"(\d{4}(Falcon|Viper)|PLAYER-\d+|\d+(Falcon|Viper))");
    playersdata pilot;
    // The pilots are drawn at random, so many draws are needed to make a value outside the ranges
    // likely to show. The upper bounds are exclusive: aircraft runs from 0 to 8, texture from 0 to
    // 9.
    for (int i = 0; i < 300; ++i) {
        hangar().loadotherplayerdata(pilot);
        EXPECT_GE(pilot.level, 1);
        EXPECT_LT(pilot.level, 15);
        EXPECT_GE(pilot.aircraft, 0);
        EXPECT_LT(pilot.aircraft, 9);
        EXPECT_GE(pilot.texture, 0);
        EXPECT_LT(pilot.texture, 10);
        EXPECT_TRUE(std::regex_match(pilot.name, names)) << pilot.name;
        EXPECT_TRUE(pilot.photo);
        EXPECT_EQ(pilot.badge.path(),
                  "B" + std::to_string(MAINCONTROLLER::Hangar_Manager::BadgeIndex(pilot.level)));
    }
}

TEST_F(LobbyTest, ThePlayersRecordComesFromTheStoredChoices) {
    store->set_int("playerpicture", 1);
    store->set_int("Selectedaircraft", 1);
    // The paint is stored under a key that carries the jet's name: with aircraft 1 selected, this
    // 6 comes back as the record's texture.
    store->set_int("CurrentBodyColorEagle", 6);
    // The account owns the jet it chose; an unowned choice is never flown.
    MAINCONTROLLER::CloudManager::CM->serverLoadedData.aircraftdata.at(1).unlocked = true;
    ui().state = State::Main;
    ui().UpdateUI();
    hangar().loadplayerdata();
    const playersdata& p = record().player;
    EXPECT_EQ(p.name, "Username");  // no name stored yet
    EXPECT_EQ(p.aircraft, 1);
    EXPECT_EQ(p.texture, 6);
    EXPECT_EQ(p.photo.path(), "P1");
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.badge.path(), "B0");
}

}  // namespace
