// The hangar's level computation against the account on the backend: levels
// gained one at a time and written at once, the bar, the rank and badge, and
// sound results for tables and values out of range.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "runtime/services/Application.h"

namespace {

class HangarLevelsTest : public menu_test::MenuTest {
  protected:
    // A guest whose account holds `xp` and `level`, on the main screen of a
    // hangar with `table` as its experience table.
    void guest_with(int xp, int level, const std::string& table = "") {
        open_menu_logged_in(table.empty() ? menu_test::menu_scene() : menu_test::menu_scene(table));
        ASSERT_TRUE(cloud().profile_loaded());
        ticket = device_ticket();
        service->post("/v1/statistics",
                      {{"statistics",
                        {{{"name", "playerxp"}, {"value", xp}},
                         {{"name", "playerlevel"}, {"value", level}}}}},
                      ticket);
        cloud().GetStatistics();  // its answer refreshes the main screen
        settle();
    }
    std::map<std::string, int> account() { return service_statistics(ticket); }
    std::string ticket;
};

TEST_F(HangarLevelsTest, ANewPilotIsLevelOneWithAnEmptyBar) {
    open_menu_logged_in();
    EXPECT_EQ(label("/LevelLine"), "LVL : 1");
    EXPECT_EQ(label("/Percent"), "0%");
    EXPECT_EQ(label("/Rank"), "CADET");
    EXPECT_FALSE(shown("/LevelUp"));
}

TEST_F(HangarLevelsTest, ExperienceBecomesLevelsOnTheAccount) {
    struct Case {
        int xp, level;
        int level_after, xp_after;
        const char* percent;
        const char* rank;
    };
    for (Case c : {
             Case{250, 1, 2, 0, "0%", "CADET"},                    // exactly the requirement
             Case{125, 1, 1, 125, "50%", "CADET"},                 // half way
             Case{250 + 320 + 400 + 10, 1, 4, 10, "2%", "CADET"},  // three levels at once
             Case{620 + 5, 5, 6, 5, "1%", "OFFICER"},              // level 6 is the next band
         }) {
        guest_with(c.xp, c.level);
        EXPECT_EQ(label("/LevelLine"), "LVL : " + std::to_string(c.level_after)) << c.xp;
        EXPECT_EQ(label("/Percent"), c.percent) << c.xp;
        EXPECT_EQ(label("/Rank"), c.rank) << c.xp;
        EXPECT_EQ(shown("/LevelUp"), c.level_after > c.level) << c.xp;
        if (c.level_after > c.level) {
            EXPECT_EQ(label("/LevelUp/Number"), std::to_string(c.level_after));
        }
        auto stats = account();
        EXPECT_EQ(stats["playerlevel"], c.level_after) << c.xp;
        EXPECT_EQ(stats["playerxp"], c.xp_after) << c.xp;
        EXPECT_EQ(cloud().serverLoadedData.playerstatistics.playerlevel, c.level_after);
        engine.reset();
        service =
            std::make_unique<backend_test::ServiceHarness>(backend_test::ServiceHarness::Config{});
    }
}

TEST_F(HangarLevelsTest, ExperienceFarBeyondTheTableStopsAtTheLastLevel) {
    guest_with(2'000'000'000, 1);
    EXPECT_EQ(label("/LevelLine"), "LVL : 19");
    auto stats = account();
    EXPECT_EQ(stats["playerlevel"], 19);
    int spent = 0;
    for (int v : {250, 320, 400, 500, 620, 760, 920, 1100, 1300, 1520, 1760, 2020, 2300, 2600, 2920,
                  3260, 3620, 4000})
        spent += v;
    EXPECT_EQ(stats["playerxp"], 2'000'000'000 - spent);
    // At the top the bar may show more than the whole.
    EXPECT_EQ(label("/Percent"), std::to_string(static_cast<long long>(
                                     std::nearbyint((2'000'000'000.0 - spent) / 4400 * 100))) +
                                     "%");
}

TEST_F(HangarLevelsTest, ValuesOutOfRangeFromTheServiceAreReadSoundlyAndNotWritten) {
    struct Case {
        int xp, level;
        const char* shown_level;
        const char* percent;
    };
    for (Case c : {Case{-40, 3, "LVL : 3", "0%"}, Case{100, -7, "LVL : 1", "40%"},
                   Case{100, 250, "LVL : 19", "2%"}}) {
        guest_with(c.xp, c.level);
        EXPECT_EQ(label("/LevelLine"), c.shown_level) << c.level;
        EXPECT_EQ(label("/Percent"), c.percent) << c.level;
        auto stats = account();
        EXPECT_EQ(stats["playerlevel"], c.level) << "nothing written for " << c.level;
        EXPECT_EQ(stats["playerxp"], c.xp);
        engine.reset();
        service =
            std::make_unique<backend_test::ServiceHarness>(backend_test::ServiceHarness::Config{});
    }
}

TEST_F(HangarLevelsTest, AShortTableCapsTheLevelAtItsEnd) {
    guest_with(1000, 1, "[100, 100, 100]");
    EXPECT_EQ(label("/LevelLine"), "LVL : 2");
    EXPECT_EQ(account()["playerlevel"], 2);
    EXPECT_EQ(account()["playerxp"], 900);
}

TEST_F(HangarLevelsTest, AnEmptyTableGivesNoLevelAndNoCrash) {
    guest_with(1000, 3, "[]");
    EXPECT_EQ(label("/LevelLine"), "LVL : 1");  // the table's only level
    EXPECT_EQ(label("/Percent"), "0%");
    EXPECT_EQ(account()["playerlevel"], 3);
}

TEST_F(HangarLevelsTest, BeforeTheStatisticsArriveNothingIsWritten) {
    open_menu();  // not logged in: the profile is the empty one
    cloud().serverLoadedData.playerstatistics.playerlevel = 0;
    cloud().serverLoadedData.playerstatistics.playerxp = 900;
    hangar().calculatelevelandxp();
    EXPECT_EQ(label("/LevelLine"), "LVL : 0");
    EXPECT_EQ(label("/Rank"), "");  // level 0 keeps the rank as it was
    EXPECT_EQ(backend_events("POST /v1/statistics"), 0);
}

TEST(BadgeIndex, FollowsTheLevelBands) {
    struct Case {
        int level, badge;
    };
    for (Case c :
         {Case{-1, 5}, Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{8, 1}, Case{9, 2}, Case{12, 2},
          Case{13, 3}, Case{15, 3}, Case{16, 4}, Case{17, 4}, Case{18, 5}, Case{19, 5}})
        EXPECT_EQ(MAINCONTROLLER::Hangar_Manager::BadgeIndex(c.level), c.badge) << c.level;
}

}  // namespace
