/*
 * Exercises the menu's extras: achievement rewards, the rating window, social pages and the
 * narrated tour. The reward tests write player statistics straight into the client's loaded data,
 * open the panel, and compare the balances on the service with the client's copy and the flags in
 * the local store. Replies are let in with settle(), and timed behaviour is stepped with
 * run_seconds(), so totals of elapsed time matter in the later tests.
 */
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "MenuExtrasSupport.h"

namespace {

using namespace menu_test;

class AchievementsTest : public ExtrasTest {
  protected:
    // A reference into the client's loaded data: writing through it changes what the menu sees
    // without telling the service, and a new login overwrites it.
    MAINCONTROLLER::PlayerStatistics& statistics() {
        return cloud().serverLoadedData.playerstatistics;
    }
    float fill() { return at<runtime::Image>("/Fill").fillAmount; }
    // Asks the service itself, so a wrong balance in the client cannot hide a failed grant. A
    // missing currency code throws and fails the test.
    int service_balance(const std::string& code) {
        return service->get("/v1/inventory", device_ticket())
            .json.at("balances")
            .at(code)
            .get<int>();
    }
};

TEST_F(AchievementsTest, EachGoalFillsItsBarAndOffersItsRewardOnceReached) {
    // One goal and the statistics it is tried with. The bar shows progress as a fraction: level 4
    // of 5 gives 0.8 and 60 kills of 80 give 0.75, and the reward is offered only at 1.
    struct Case {
        int index, level, kills;
        float bar;
        bool offered;
    };
    open_extras_logged_in();
    for (const Case& c :
         {Case{0, 5, 0, 1.0f, true}, Case{0, 4, 0, 0.8f, false}, Case{1, 10, 0, 1.0f, true},
          Case{2, 1, 40, 1.0f, true}, Case{3, 1, 60, 0.75f, false}, Case{3, 1, 80, 1.0f, true}}) {
        statistics().playerlevel = c.level;
        statistics().playerkills = c.kills;
        ui().Loadachievement(c.index);
        EXPECT_FLOAT_EQ(fill(), c.bar) << c.index << " " << c.level << " " << c.kills;
        EXPECT_EQ(shown("/Collect"), c.offered) << c.index << " " << c.level << " " << c.kills;
        EXPECT_EQ(label("/CoinReward"),
                  std::to_string(std::vector{500, 1500, 3000, 6000}[c.index]));
    }
    // The screen opens on the first medal; a medal shines once its goal is reached.
    statistics().playerlevel = 6;
    statistics().playerkills = 10;
    ui().AchievmentPanelOpen();
    EXPECT_TRUE(shown("/Collect"));
    // Level 6 is past the first goal of 5 but short of the second, which is reached at 10.
    EXPECT_EQ(at<runtime::Image>("/Medals/Medal0").color, runtime::Color::white());
    EXPECT_NE(at<runtime::Image>("/Medals/Medal1").color, runtime::Color::white());
}

TEST_F(AchievementsTest, ARewardIsCollectedOnceAndBothBalancesRiseOnTheService) {
    // The first reward is marked as collected beforehand, since level 10 reaches that goal too and
    // only the second is to be claimed here.
    open_extras_logged_in(extras_scene(),
                          [](runtime::KeyValueStore& s) { s.set_int("achievementunlocked0", 1); });
    const int coins = service_balance("CO"), rubies = service_balance("RU");
    statistics().playerlevel = 10;
    ui().AchievmentPanelOpen();
    ui().Loadachievement(1);
    ASSERT_TRUE(shown("/Collect"));
    ui().GetAchievement();
    // The offer goes away before any reply is awaited, so it cannot be pressed again meanwhile.
    EXPECT_FALSE(shown("/Collect"));
    // Coins and rubies are granted separately, so two rounds are run to let both finish.
    settle();
    settle();
    EXPECT_EQ(service_balance("CO"), coins + 1500);
    EXPECT_EQ(service_balance("RU"), rubies + 25);
    EXPECT_EQ(statistics().playercoin, coins + 1500);
    EXPECT_EQ(statistics().playerruby, rubies + 25);
    EXPECT_EQ(store->get_int("achievementunlocked1", 0), 1);
    // Never again: not on this visit, not on the next.
    ui().AchievmentPanelOpen();
    ui().Loadachievement(1);
    EXPECT_FALSE(shown("/Collect"));
    // Called although the button is hidden: the method itself must refuse a second payment.
    ui().GetAchievement();
    settle();
    EXPECT_EQ(service_balance("CO"), coins + 1500);
    EXPECT_EQ(service_balance("RU"), rubies + 25);
}

// The service refuses a grant above its per-request limit: nothing is marked,
// and the reward is offered again.
TEST_F(AchievementsTest, ARewardTheServiceRefusesIsNotMarkedCollected) {
    // Only the fourth goal's 9999 rubies exceed the limit; its 6000 coins are accepted.
    open_extras_logged_in(extras_scene({500, 1500, 3000, 6000}, {10, 25, 50, 9999}));
    const int coins = service_balance("CO"), rubies = service_balance("RU");
    statistics().playerkills = 80;
    ui().AchievmentPanelOpen();
    ui().Loadachievement(3);
    {
        // Lives until the requests have settled, because the refusal is logged only when the reply
        // comes in.
        test_support::ExpectLogError refused("GrantLimitExceeded");
        ui().GetAchievement();
        settle();
        settle();
    }
    // The mark needs both grants, so the coins alone do not set it.
    EXPECT_FALSE(store->has_key("achievementunlocked3"));
    EXPECT_EQ(service_balance("RU"), rubies);
    EXPECT_EQ(service_balance("CO"), coins + 6000);  // the coins went through
    // The failed request sent the hangar to its check, which signed in again
    // and reloaded the statistics.
    statistics().playerkills = 80;
    ui().AchievmentPanelOpen();
    ui().Loadachievement(3);
    EXPECT_TRUE(shown("/Collect"));
    // A second try asks for the rubies only.
    {
        test_support::ExpectLogError refused("GrantLimitExceeded");
        ui().GetAchievement();
        settle();
        settle();
    }
    // Still one payment of 6000 and not 12000: coins already granted are remembered across the
    // failed attempt.
    EXPECT_EQ(service_balance("CO"), coins + 6000);
}

TEST_F(AchievementsTest, StarsMarkALowRatingAndTheRateButtonOpensTheStoreOnlyWithoutOne) {
    open_extras();
    ui().ShowRatingWindow();
    EXPECT_TRUE(shown("/Rate"));
    // Stars count from zero, so 2 lights stars 0, 1 and 2, a rating of three, which is not low
    // enough to set disablerate.
    ui().SetStarsRating(2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at<runtime::Image>("/Rate/Star" + std::to_string(i)).sprite.path(),
                  i <= 2 ? "Light" : "Dark")
            << i;
    EXPECT_FALSE(store->has_key("disablerate"));
    ui().RateButton();
    EXPECT_FALSE(shown("/Rate"));
    EXPECT_EQ(app().opened_urls(), std::vector<std::string>{"market://details?id=com.studio.jets"});
    EXPECT_EQ(store->get_string("rated", ""), "true");

    // Forgets the first answer so that the second half starts unrated.
    store->delete_key("rated");
    ui().ShowRatingWindow();
    ui().SetStarsRating(1);  // the second star: low
    ui().SetStarsRating(2);  // a later higher rating does not clear it
    EXPECT_EQ(store->get_string("disablerate", ""), "true");
    ui().RateButton();
    EXPECT_EQ(log_lines("Disabled for low rating"), 1);
    // The one address is left over from the first half; the low rating opened nothing.
    EXPECT_EQ(app().opened_urls().size(), 1u);
    EXPECT_FALSE(store->has_key("rated"));
    EXPECT_FALSE(shown("/Rate"));
}

TEST_F(AchievementsTest, TheRatingWindowComesFourSecondsAfterTheStartUntilRated) {
    open_extras_logged_in();
    // The two checks, at 3.5 s and 4.5 s, bracket the moment the window is due.
    run_seconds(3.5);
    EXPECT_FALSE(shown("/Rate"));
    run_seconds(1.0);
    EXPECT_TRUE(shown("/Rate"));
}

// It waits for the main screen: not over the login or another screen.
TEST_F(AchievementsTest, TheRatingWindowWaitsForTheMainScreen) {
    open_extras();
    run_seconds(6.0);
    EXPECT_FALSE(shown("/Rate"));  // still on the login screen
    // Puts the menu on its main screen without a login. The four seconds are long over by now, so
    // only the open screen can hold the window back.
    ui().state = State::Main;
    ui().UpdateUI();
    ui().ModeSelect();
    run_seconds(2.0);
    EXPECT_FALSE(shown("/Rate"));
    ui().Back();
    // The wait must notice the return within about a second rather than start its four seconds
    // again.
    run_seconds(1.1);
    EXPECT_TRUE(shown("/Rate"));
}

TEST_F(AchievementsTest, ARatedGameAsksNoMore) {
    open_extras([](runtime::KeyValueStore& s) { s.set_string("rated", "true"); });
    run_seconds(5.0);
    EXPECT_FALSE(shown("/Rate"));
}

TEST_F(AchievementsTest, ASocialPageOpensInItsApplicationOrElseOnTheWebAfterASecond) {
    open_extras();
    // The application's own address is tried first. Nothing pauses the game here, which means no
    // application took over, so the web page follows.
    ui().OpenFacebook();
    EXPECT_EQ(app().opened_urls(), std::vector<std::string>{"fb://page/studio"});
    run_seconds(1.2);
    EXPECT_EQ(app().opened_urls(),
              (std::vector<std::string>{"fb://page/studio", "https://social.example/studio"}));

    // The photo network's application opens: the game is paused, no web page.
    ui().OpenInstagram();
    // Pausing and resuming stands for the switch to the other application and back. The total is
    // then three addresses: two from the first page and one from this.
    app().set_paused(true);
    app().set_paused(false);
    run_seconds(1.2);
    EXPECT_EQ(app().opened_urls().size(), 3u);
    EXPECT_EQ(app().opened_urls().back(), "instagram://user?username=studio");
}

class TourTest : public ExtrasTest {
  protected:
    runtime::AudioSource& narration() { return at<runtime::AudioSource>("/Narration"); }
    std::string spoken() {
        // With no clip set, a readable placeholder shows up in the failure message.
        return narration().clip ? narration().clip.path() : std::string("(nothing)");
    }
};

// English clips last 3 s: each step shows its pointer for 2 s, then its
// screen, and ends 1 s before its clip would.
TEST_F(TourTest, TheTourWalksThroughTheScreensWithTheNarrationAndOffersTheSchool) {
    open_extras_logged_in(extras_scene(), [](runtime::KeyValueStore& s) {
        s.set_float("MusicVolume", 0.8f);
        s.set_int("firstplay", 1);
    });
    ui().PlayTutorials();
    // The music drops from the stored 0.8 while the narration speaks, and is back at 0.8 at the
    // end of the tour.
    EXPECT_EQ(volume("/Music"), 0.2f);
    EXPECT_FALSE(shown("/Tour"));
    EXPECT_TRUE(shown("/TourWindow"));
    EXPECT_TRUE(shown("/TourWindow/Arrows/Arrow0"));
    EXPECT_TRUE(shown("/TourWindow/Captions/Caption0"));
    EXPECT_EQ(spoken(), "Clips/English0");
    // A step lasts 4 s, 2 s of pointer and 2 s of screen. The extra 0.1 s keeps every later check
    // just past a change: 4.1 s is in step 1, and 24.1 s is in step 6.
    run_seconds(2.1);
    EXPECT_FALSE(shown("/TourWindow/Arrows/Arrow0"));
    EXPECT_EQ(ui().state, State::PlaneSelect);
    run_seconds(2.0);  // step 1: the weapons
    EXPECT_EQ(spoken(), "Clips/English1");
    EXPECT_TRUE(shown("/TourWindow/Arrows/Arrow1"));
    EXPECT_EQ(ui().state, State::Main);
    run_seconds(2.0);
    EXPECT_EQ(ui().state, State::Updateui);
    run_seconds(4.0);  // step 2: the parts
    EXPECT_EQ(ui().state, State::Performanceui);
    run_seconds(4.0);  // step 3: the rewards
    EXPECT_TRUE(shown("/Reward"));
    run_seconds(4.0);  // step 4: the hangar
    EXPECT_FALSE(shown("/Reward"));
    run_seconds(4.0);  // step 5: the battle choice
    EXPECT_EQ(ui().state, State::ModeChoiceui);
    EXPECT_FALSE(shown("/TourWindow/FlightSchool"));
    run_seconds(2.0);
    EXPECT_EQ(ui().state, State::Main);
    EXPECT_EQ(spoken(), "Clips/English6");
    EXPECT_TRUE(shown("/TourWindow/Captions/Caption6"));
    EXPECT_TRUE(shown("/TourWindow/FlightSchool"));
    EXPECT_EQ(volume("/Music"), 0.8f);
}

TEST_F(TourTest, TheNarrationFollowsTheStoredLanguageAndEnglishServesTheOthers) {
    // A stored language and the first clip it should lead to; French and Chinese have no narration
    // of their own here and fall back to English.
    struct Case {
        const char* langage;
        const char* clip;
    };
    open_extras();
    for (const Case& c : {Case{"Spanish", "Clips/Spanish0"}, Case{"Arabic", "Clips/Arabic0"},
                          Case{"French", "Clips/English0"}, Case{"Chinese", "Clips/English0"}}) {
        store->set_string("langage", c.langage);
        ui().PlayTutorials();
        EXPECT_EQ(spoken(), c.clip) << c.langage;
        // Ends the tour so that the next language starts from its first step.
        ui().Stopthetutorial();
    }
}

TEST_F(TourTest, StoppingDuringAStepReturnsToTheMainScreenAndTheMusic) {
    open_extras_logged_in(extras_scene(), [](runtime::KeyValueStore& s) {
        s.set_float("MusicVolume", 0.6f);
        s.set_int("firstplay", 1);
    });
    ui().PlayTutorials();
    // Two steps of 4 s and then 2.5 s: the third step's pointer is gone and its screen has been
    // open for half a second.
    run_seconds(10.5);  // step 2, the parts screen open
    ASSERT_EQ(ui().state, State::Performanceui);
    ui().Stopthetutorial();
    EXPECT_EQ(ui().state, State::Main);
    EXPECT_FALSE(shown("/Performance"));
    EXPECT_FALSE(shown("/TourWindow"));
    // The volume returns to the stored 0.6, not to the lowered level of the tour.
    EXPECT_EQ(volume("/Music"), 0.6f);
    run_seconds(10.0);  // the tour no longer runs
    EXPECT_EQ(ui().state, State::Main);
}

}  // namespace
