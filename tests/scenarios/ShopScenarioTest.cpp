// The hangar's shop played through the real menu against the embedded
// backend: buying a jet the player can afford and flying it, a jet the player
// cannot afford, a double tap on accept, a stored choice of a jet the account
// does not own, the mission picker, fitted armour and cannon carried into
// the next battle, and paint and insignia tried, undone, applied and bought.
#include <gtest/gtest.h>

#include <map>

#include "ScenarioSupport.h"
#include "ScriptSteps.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using nlohmann::json;

using scenario::at;
using scenario::call;
using scenario::inspect;
using scenario::tap;
using scenario::wait_backend;
using scenario::wait_online;

// Adds to the balance on the service through a component call. It only queues the request, so
// scripts follow it with wait_backend before they spend the coins.
json add_coins(double t, int amount) {
    return call(t, "/CloudManager", "MAINCONTROLLER::CloudManager", "AddInGameCurrency",
                {{"currency", "CO"}, {"amount", amount}});
}

// The inspections at one time of the run, and the cloud profile they saw.
class Seen : public scenario::Seen {
  public:
    using scenario::Seen::Seen;
    // Needs an inspection of /CloudManager at the same time; inspecting /Canvas alone does not
    // bring the profile.
    json statistics() const {
        return fields("/CloudManager",
                      "MAINCONTROLLER::CloudManager")["serverLoadedData"]["playerstatistics"];
    }
    // The index is the jet's number elsewhere too: the item Aircraft1 is entry 1 here, and that
    // jet flies as AircraftJet_1.
    json aircraft(int i) const {
        return fields("/CloudManager",
                      "MAINCONTROLLER::CloudManager")["serverLoadedData"]["aircraftdata"][i];
    }
};

// Price and lock of the jet shown are not below this path but under /Canvas/Price, which the
// mission screen's checks read as well.
const std::string kAircraft = "/Canvas/Aircraft";
const std::string kPrompt = "/Canvas/Prompt/Card";

// GoogleTest builds a new fixture for each test, so each starts with an empty data directory and a
// new account. Runs played within one test share that directory.
class ShopScenario : public ::testing::Test {
  protected:
    // A new guest in the hangar by 0.35 s, then `steps`.
    scenario::Run play(std::vector<json> steps, double seconds = 20, const std::string& sets = "") {
        // The prelude signs in as a guest and closes the windows that open over the main screen.
        // The test's steps are appended after it, so their times start at 0.35 or later.
        std::vector<json> all = {wait_backend(0.05),
                                 tap(0.1, "/Canvas/Login/Card/Languages/English"),
                                 tap(0.2, "/Canvas/Login/Card/Buttons/Guest"), wait_backend(0.25),
                                 tap(0.3, "/Canvas/Main/FirstWindow/Card/Ok"),
                                 // the daily reward calendar opens over the main screen
                                 tap(0.35, "/DailyReward/Panel/Window/CloseWindow")};
        all.insert(all.end(), steps.begin(), steps.end());
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the child process starts.
        std::ofstream(sandbox.path("script.json")) << json{{"actions", all}}.dump();
        // The text in sets goes into the shell command without quotes, so that several --set
        // options split into separate words.
        scenario::Run run = sandbox.play("--seconds " + std::to_string(seconds) + " --script '" +
                                         sandbox.path("script.json").string() + "' " + sets);
        // An ASSERT cannot be used in a function that returns a value. The run is returned even
        // after a failure, and the checks that follow add their own messages.
        EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
        return run;
    }
    // Counts the service's answers on one route with one status. With the default of 200 a refused
    // purchase stays out of the count, which is why the tests count refusals separately by their
    // code.
    static int count(const scenario::Run& run, const std::string& route, int status = 200) {
        int n = 0;
        for (const auto& e : run.of_type("backend"))
            n += e.value("route", "") == route && e.value("status", json()) == status;
        return n;
    }
    // Opens the store file the child process left behind. Sandbox::play waits for the child to
    // exit, so after it this reads the values as they stood at the end of the run.
    runtime::KeyValueStore stored() {
        return runtime::KeyValueStore(sandbox.path("data") / "store.db");
    }
    // Keeps the data directory, script and event log of the test, and deletes them when the
    // fixture is destroyed.
    scenario::Sandbox sandbox;
};

// Follows one purchase from locked jet to battle. The account begins with 1,000 coins, gets 2,000
// and pays 2,500, which leaves 500. Inspections stand before and after each tap that matters, so a
// failure points at the step that broke.
TEST_F(ShopScenario, AnAffordableJetIsBoughtChosenAndFlown) {
    const scenario::Run run =
        play({add_coins(0.4, 2000),
              wait_backend(0.45),
              call(0.5, "/CloudManager", "MAINCONTROLLER::CloudManager", "GetStatistics"),
              wait_backend(0.55),
              tap(0.6, "/Canvas/Main/Menu/Aircraft"),
              tap(0.7, kAircraft + "/Next"),
              inspect(0.8, "/Canvas"),  // the Interceptor, locked
              tap(0.9, kAircraft + "/Buy"),
              inspect(1.0, "/Canvas"),  // the confirmation
              tap(1.1, kPrompt + "/Accept"),
              inspect(1.15, "/Canvas"),  // sent, unlocking
              wait_backend(1.5),
              inspect(1.6, "/Canvas"),
              inspect(1.6, "/CloudManager"),
              tap(1.7, "/Canvas/Main/Menu/Aircraft"),
              tap(1.8, kAircraft + "/Next"),
              inspect(1.9, "/Canvas"),
              tap(2.0, kAircraft + "/Select"),
              inspect(2.1, "/Canvas"),
              tap(2.2, "/Canvas/Main/Play"),
              tap(2.3, "/Canvas/Modes/Menu/Waves"),
              at(6.0, {{"do", "quit"}})});

    // Buy is shown here while Select and Customize are hidden. The inspection at 1.9 checks the
    // same three buttons the other way round.
    const Seen locked(run, 0.8);
    EXPECT_EQ(locked.text(kAircraft + "/Name"), "Interceptor");
    // The large price has a thousands separator and the currency's name, while the carousel slot
    // below shows the bare number 2500.
    EXPECT_EQ(locked.text("/Canvas/Price/Amount"), "2,500 Currency");
    EXPECT_TRUE(locked.active("/Canvas/Price/Lock"));
    EXPECT_TRUE(locked.active(kAircraft + "/Buy"));
    EXPECT_FALSE(locked.active(kAircraft + "/Select"));
    EXPECT_FALSE(locked.active(kAircraft + "/Customize"));
    EXPECT_EQ(locked.text(kAircraft + "/Carousel/Slot_0/Price"), "OWNED");
    EXPECT_EQ(locked.text(kAircraft + "/Carousel/Slot_1/Price"), "2500");
    EXPECT_EQ(locked.text(kAircraft + "/Carousel/Slot_3/Name"), "Canard");
    // The 1,000 coins of a new account plus the 2,000 added at 0.4.
    EXPECT_EQ(locked.text("/Canvas/TopBar/Wallet/Coins/Amount"), "3000");

    // The visible Cancel button tells this prompt from the refusal, which uses the same card but
    // hides Cancel.
    const Seen confirm(run, 1.0);
    EXPECT_TRUE(confirm.active("/Canvas/Prompt"));
    EXPECT_EQ(confirm.text(kPrompt + "/Title"), "CONFIRM ACTION");
    EXPECT_EQ(confirm.text(kPrompt + "/Message"), "Do you really want to purchase this aircraft?");
    EXPECT_TRUE(confirm.active(kPrompt + "/Cancel"));

    // This inspection must stay ahead of the wait_backend at 1.5, since it looks at the screen
    // while the answer is still outstanding.
    const Seen sent(run, 1.15);
    EXPECT_FALSE(sent.active("/Canvas/Prompt"));
    EXPECT_TRUE(sent.active("/Canvas/Unlock"));
    EXPECT_FALSE(sent.active(kAircraft + "/Buy"));  // no second purchase while one is out

    // The inventory answer: owned, paid on the service, back on the main screen.
    const Seen bought(run, 1.6);
    EXPECT_EQ(count(run, "POST /v1/purchase"), 7);  // the six starter items and the jet
    // Both /CloudManager and /Canvas were inspected at 1.6, so one Seen can compare the profile
    // with the wallet on screen: 3,000 less 2,500 is 500 in both.
    EXPECT_EQ(bought.aircraft(1)["unlocked"], true);
    EXPECT_EQ(bought.statistics()["playercoin"], 500);
    EXPECT_EQ(bought.text("/Canvas/TopBar/Wallet/Coins/Amount"), "500");
    EXPECT_TRUE(bought.active("/Canvas/Main"));

    // The aircraft screen was opened again after the purchase, so these checks cover a fresh visit
    // and not only the state left by the answer.
    const Seen owned(run, 1.9);
    EXPECT_EQ(owned.text("/Canvas/Price/Amount"), "");
    EXPECT_FALSE(owned.active("/Canvas/Price/Lock"));
    EXPECT_TRUE(owned.active(kAircraft + "/Select"));
    EXPECT_FALSE(owned.active(kAircraft + "/Buy"));
    EXPECT_TRUE(owned.active(kAircraft + "/Customize"));
    EXPECT_EQ(owned.text(kAircraft + "/Carousel/Slot_1/Price"), "OWNED");
    EXPECT_FALSE(owned.active(kAircraft + "/Carousel/Slot_1/Lock"));
    // Select closes the aircraft screen and returns to the main one, where the next tap expects
    // Play.
    EXPECT_TRUE(Seen(run, 2.1).active("/Canvas/Main"));

    // The choice is checked twice: as the stored index 1, and as the jet the battle spawned from
    // it.
    EXPECT_EQ(stored().get_int("Selectedaircraft", -1), 1);
    auto spawns = run.of_type("spawn");
    // Stops the test here if nothing spawned, because spawns[0] on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(spawns[0]["name"], "AircraftJet_1");
}

// Prev from the Trainer, jet 0, wraps round to the Arrow, which the profile holds at index 8. It
// costs 300 rubies and the account has 20, so Buy must lead to a refusal instead of a
// confirmation.
TEST_F(ShopScenario, AJetThePlayerCannotAffordIsNotBought) {
    const scenario::Run run =
        play({tap(0.4, "/Canvas/Main/Menu/Aircraft"), tap(0.5, kAircraft + "/Prev"),
              inspect(0.6, "/Canvas"),  // the Arrow, 300 rubies of the 20
              tap(0.7, kAircraft + "/Buy"), inspect(0.8, "/Canvas"), tap(0.9, kPrompt + "/Accept"),
              wait_backend(1.0), inspect(1.1, "/Canvas"), inspect(1.1, "/CloudManager"),
              at(1.2, {{"do", "quit"}})});
    const Seen shown(run, 0.6);
    EXPECT_EQ(shown.text(kAircraft + "/Name"), "Arrow");
    EXPECT_EQ(shown.text("/Canvas/Price/Amount"), "300 Ruby");
    // The currency shows in the icon as well as in the text, so a ruby price with a coin beside it
    // would fail.
    EXPECT_EQ(shown.fields("/Canvas/Price/Icon", "UI::Image")["sprite"], "res:Battle/IconRuby");

    // Accept is the only way out of this prompt, and tapping it at 0.9 must close the card without
    // buying.
    const Seen refused(run, 0.8);
    EXPECT_EQ(refused.text(kPrompt + "/Title"), "NOT ENOUGH CURRENCY");
    EXPECT_EQ(refused.text(kPrompt + "/Message"),
              "You do not have enough currency to buy this aircraft");
    EXPECT_FALSE(refused.active(kPrompt + "/Cancel"));

    // The wait_backend at 1.0 comes before this inspection, so a purchase wrongly sent by Accept
    // would have been answered and would show in the checks below.
    const Seen after(run, 1.1);
    EXPECT_FALSE(after.active("/Canvas/Prompt"));
    EXPECT_TRUE(after.active(kAircraft));  // still on the aircraft screen
    EXPECT_TRUE(after.active(kAircraft + "/Buy"));
    EXPECT_EQ(count(run, "POST /v1/purchase"), 6);  // the six starter items only
    EXPECT_EQ(after.aircraft(8)["unlocked"], false);
    EXPECT_EQ(after.statistics()["playerruby"], 20);
    EXPECT_EQ(after.text("/Canvas/TopBar/Wallet/Rubies/Amount"), "20");
}

// Covers two guards. The menu must send one request however often it is accepted, and the service
// must refuse a jet that is already owned. The second is reached by calling BuyItem directly, past
// the menu.
TEST_F(ShopScenario, ADoubleTapBuysOnceAndTheServiceRefusesASecondPurchase) {
    // Has to exist before play(), because Sandbox::play reports the run's error lines before it
    // returns.
    const test_support::ExpectLogError refused("ItemAlreadyOwned");
    // The tap on Accept and the two calls share the time 0.9, before any wait. They call the
    // methods directly because the prompt and the Buy button are hidden once a purchase is out.
    const scenario::Run run = play(
        {add_coins(0.4, 2000), wait_backend(0.45),
         call(0.5, "/CloudManager", "MAINCONTROLLER::CloudManager", "GetStatistics"),
         wait_backend(0.55), tap(0.6, "/Canvas/Main/Menu/Aircraft"), tap(0.7, kAircraft + "/Next"),
         tap(0.8, kAircraft + "/Buy"), tap(0.9, kPrompt + "/Accept"),
         call(0.9, "/UI_Manager", "MAINCONTROLLER::UI_Manager", "AcceptPrompt"),
         call(0.9, "/UI_Manager", "MAINCONTROLLER::UI_Manager", "Buy"), wait_backend(1.2),
         inspect(1.3, "/CloudManager"),
         // Asked again for the jet it owns, the service takes nothing.
         call(1.4, "/CloudManager", "MAINCONTROLLER::CloudManager", "BuyItem",
              {{"ItemId", "Aircraft1"},
               {"catalog", "aircraft"},
               {"currency", "CO"},
               {"price", 2500}}),
         wait_backend(1.6),
         call(1.7, "/CloudManager", "MAINCONTROLLER::CloudManager", "GetStatistics"),
         wait_backend(1.8), inspect(1.9, "/CloudManager"), at(2.0, {{"do", "quit"}})});
    EXPECT_EQ(count(run, "POST /v1/purchase"), 7);  // six starter items, one jet
    EXPECT_EQ(Seen(run, 1.3).statistics()["playercoin"], 500);
    // The one refusal belongs to the BuyItem at 1.4. A second request let through by the double
    // tap would be for the same owned jet, so it would raise this number and not the count of
    // successful purchases above.
    int refusals = 0;
    for (const auto& e : run.of_type("backend"))
        refusals += e.value("route", "") == "POST /v1/purchase" &&
                    e.value("code", "") == "ItemAlreadyOwned";
    EXPECT_EQ(refusals, 1);
    // The statistics were fetched again at 1.7, after the refusal, so the unchanged 500 is the
    // service's balance and not an old copy.
    EXPECT_EQ(Seen(run, 1.9).statistics()["playercoin"], 500);
}

// Two cases in one run. First the player goes back while the purchase is out, and the answer must
// still count. Then the menu offers a jet already bought without its knowledge, and the refusal
// must cost nothing and bring the menu up to date.
TEST_F(ShopScenario, AnAnswerAfterThePlayerLeftTheScreenBuysOnceAndARefusalTakesNothing) {
    const test_support::ExpectLogError refused("ItemAlreadyOwned");
    const std::string ui = "MAINCONTROLLER::UI_Manager";
    const std::string cloud = "MAINCONTROLLER::CloudManager";
    const scenario::Run run = play(
        {add_coins(0.4, 4000), wait_backend(0.45),
         call(0.5, "/CloudManager", cloud, "GetStatistics"), wait_backend(0.55),
         tap(0.6, "/Canvas/Main/Menu/Aircraft"), tap(0.7, kAircraft + "/Next"),
         tap(0.8, kAircraft + "/Buy"), call(0.9, "/UI_Manager", ui, "AcceptPrompt"),
         call(0.9, "/UI_Manager", ui, "Back"),  // gone before the answer
         wait_backend(1.2), inspect(1.3, "/Canvas"), inspect(1.3, "/CloudManager"),
         // The Eagle bought behind the menu's back: the menu still shows it locked
         // and offers it, and the service refuses the second purchase.
         add_coins(1.4, 6000), wait_backend(1.45),
         call(1.5, "/CloudManager", cloud, "BuyItem",
              {{"ItemId", "Aircraft2"},
               {"catalog", "aircraft"},
               {"currency", "CO"},
               {"price", 6000},
               {"getinventory", false}}),
         wait_backend(1.55), call(1.6, "/CloudManager", cloud, "GetStatistics"), wait_backend(1.65),
         tap(1.7, "/Canvas/Main/Menu/Aircraft"), tap(1.8, kAircraft + "/Next"),
         tap(1.9, kAircraft + "/Next"), tap(2.0, kAircraft + "/Buy"), tap(2.1, kPrompt + "/Accept"),
         inspect(2.15, "/Canvas"), wait_backend(2.3), wait_online(2.4), wait_backend(2.5),
         inspect(2.6, "/Canvas"), inspect(2.6, "/CloudManager"), at(2.7, {{"do", "quit"}})});
    // Back was called at the same time as AcceptPrompt, so the answer arrives with the aircraft
    // screen already left. The jet is unlocked all the same, and 5,000 less 2,500 leaves 2,500.
    const Seen left(run, 1.3);
    EXPECT_TRUE(left.active("/Canvas/Main"));
    EXPECT_FALSE(left.active("/Canvas/Prompt"));
    EXPECT_EQ(left.aircraft(1)["unlocked"], true);
    EXPECT_EQ(left.statistics()["playercoin"], 2500);
    // The Interceptor was bought but never selected, so the screen opens on the Trainer and two
    // taps on Next reach the Eagle.
    EXPECT_EQ(Seen(run, 2.15).text(kAircraft + "/Name"), "Eagle");
    EXPECT_FALSE(Seen(run, 2.15).active(kAircraft + "/Buy"));  // waiting for the answer
    // Only the Eagle's second purchase may be refused. The purchase made before Back was sent once
    // and succeeded.
    int refusals = 0;
    for (const auto& e : run.of_type("backend"))
        refusals += e.value("code", "") == "ItemAlreadyOwned";
    EXPECT_EQ(refusals, 1);
    // The refusal sends the hangar through its network check and a fresh
    // profile: the main screen, the Eagle owned, paid for once.
    const Seen after(run, 2.6);
    // The script waits in three steps for this: wait_backend for the refusal, wait_online for the
    // network check and wait_backend again for the profile. Inspecting sooner could still find the
    // old state.
    EXPECT_TRUE(after.active("/Canvas/Main"));
    EXPECT_EQ(after.aircraft(2)["unlocked"], true);
    // In order: coins added, starting coins, the Interceptor, coins added again, the Eagle. The
    // result is 2,500, and a second charge for the Eagle would change it.
    EXPECT_EQ(after.statistics()["playercoin"], 4000 + 1000 - 2500 + 6000 - 6000);
    EXPECT_EQ(count(run, "POST /v1/purchase"), 8);  // starter items, Interceptor, Eagle once
}

// The --set option stores jet 5 as the choice of an account that owns only jet 0. Hangar and
// battle must both fall back to jet 0.
TEST_F(ShopScenario, AStoredJetTheAccountDoesNotOwnIsNeverFlown) {
    const scenario::Run run =
        play({inspect(0.4, "/Turntable"), tap(0.5, "/Canvas/Main/Play"),
              tap(0.6, "/Canvas/Modes/Menu/Waves"), at(4.0, {{"do", "quit"}})},
             20, "--set Selectedaircraft=5");
    // The hangar shows the Trainer, the one jet the new account owns.
    EXPECT_TRUE(Seen(run, 0.4).active("/Turntable/Aircraft_0"));
    // The lookup fails the test if Aircraft_5 was not inspected, so this also requires the model
    // to be there, hidden.
    EXPECT_FALSE(Seen(run, 0.4).active("/Turntable/Aircraft_5"));
    // The message is searched for as part of the line, so text around it does not matter. It must
    // not be logged at error level, since an unexpected error line fails the test.
    bool said = false;
    for (const auto& l : run.of_type("log"))
        said |= l.value("line", "").find("The stored aircraft 5 is not owned") != std::string::npos;
    EXPECT_TRUE(said);
    // The stored 5 must not reach the battle either, where no screen would show the player the
    // swap.
    auto spawns = run.of_type("spawn");
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(spawns[0]["name"], "AircraftJet_0");
}

// Walks the mission picker in both directions. From mission 1, Next gives 2, Prev gives 1, and
// Prev again wraps round to 10. Two taps on Next then go through 1 to 2, and Go must launch that
// one.
TEST_F(ShopScenario, TheMissionScreenStepsThroughTheTableAndLaunchesTheMissionShown) {
    const std::string missions = "/Canvas/Missions";
    const scenario::Run run =
        play({tap(0.4, "/Canvas/Main/Play"), tap(0.5, "/Canvas/Modes/Menu/Missions"),
              inspect(0.6, "/Canvas"), tap(0.7, missions + "/Next"), inspect(0.8, "/Canvas"),
              tap(0.9, missions + "/Prev"), tap(1.0, missions + "/Prev"), inspect(1.1, "/Canvas"),
              tap(1.2, missions + "/Next"), tap(1.25, missions + "/Next"),
              tap(1.3, missions + "/Go"), at(4.0, {{"do", "quit"}})});
    const Seen first(run, 0.6);
    EXPECT_EQ(first.text(missions + "/Name"), "MISSION 1: FIRST CONTACT");
    EXPECT_TRUE(first.active(missions + "/Go"));
    // The price display is shared with the aircraft screen, so it has to be empty here.
    EXPECT_EQ(first.text("/Canvas/Price/Amount"), "");
    // Every mission of the table is open to the player.
    const Seen second(run, 0.8);
    EXPECT_EQ(second.text(missions + "/Name"), "MISSION 2: ESCORT");
    EXPECT_TRUE(second.active(missions + "/Go"));
    EXPECT_EQ(second.text("/Canvas/Price/Amount"), "");
    EXPECT_FALSE(second.active("/Canvas/Price/Lock"));
    // Mission 10 is the last of the table, reached by stepping back from the first.
    EXPECT_EQ(Seen(run, 1.1).text(missions + "/Name"), "MISSION 10: FINAL STRIKE");
    auto scenes = run.of_type("scene");
    // One scene for the hangar and one for the mission. The exact size also guards scenes[1] below
    // and shows that Go loaded a single battle.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["scene"], "MISSION_02");
}

// Armour 2 and cannon 1 are bought, costing 45 and 15 of the 20 + 60 rubies, while wing 3 is only
// stored. The --set options do the fitting, so no equipment screen takes part. The cannon effect
// starts at 4 to show that the run replaces it.
TEST_F(ShopScenario, FittedArmourAndCannonAreWhatTheNextBattlesJetCarries) {
    const scenario::Run run = play(
        {call(0.4, "/CloudManager", "MAINCONTROLLER::CloudManager", "AddInGameCurrency",
              {{"currency", "RU"}, {"amount", 60}}),
         wait_backend(0.45),
         call(0.5, "/CloudManager", "MAINCONTROLLER::CloudManager", "BuyItem",
              {{"ItemId", "armor2"}, {"catalog", "armor"}, {"currency", "RU"}, {"price", 45}}),
         call(0.5, "/CloudManager", "MAINCONTROLLER::CloudManager", "BuyItem",
              {{"ItemId", "canon1"}, {"catalog", "canon"}, {"currency", "RU"}, {"price", 15}}),
         wait_backend(0.6), tap(0.7, "/Canvas/Main/Play"), tap(0.8, "/Canvas/Modes/Menu/Waves"),
         inspect(3.0, "/AircraftJet_0"), at(3.1, {{"do", "quit"}})},
        20, "--set 0ArmorID=2 --set 0WingID=3 --set 0CanonID=1 --set canoneffect=4");
    // Taken at 3.0 so that the battle has loaded and the jet has been spawned and fitted.
    const Seen jet(run, 3.0);
    const json armour = jet.fields("/AircraftJet_0", "MAINCONTROLLER::T_Armor");
    EXPECT_EQ(armour["choice"], 2);
    EXPECT_EQ(armour["addedarmor"], 30);
    EXPECT_EQ(armour["addedspeed"], 15);  // the stored wing, owned or not
    // 100 is the jet's HP without armour, as the last test in this document of scenarios confirms;
    // armour 2 adds 30.
    EXPECT_EQ(jet.fields("/AircraftJet_0", "Armament::DamageManager")["HP"], 100 + 30);
    // Compared as floats with a small tolerance, since the engine power is a sum of floats: 40
    // from the jet and 15 from the wing.
    EXPECT_FLOAT_EQ(
        jet.fields("/AircraftJet_0", "Stratoform::AeroplaneController")["m_MaxEnginePower"]
            .get<float>(),
        40.0f + 15.0f);
    EXPECT_EQ(jet.fields("/AircraftJet_0", "MAINCONTROLLER::T_Canon")["choice"], 1);
    EXPECT_EQ(stored().get_int("canoneffect", -1), 1);  // the fitted cannon, not a stale one
    // The jet carries the models of what it was fitted with, and nothing unowned.
    const std::string items = "/AircraftJet_0/Fittings/";
    // Models follow ownership. Wing 3 adds its speed above, yet its model stays hidden because the
    // account never bought it.
    EXPECT_TRUE(jet.active(items + "Armors/Armor_2"));
    EXPECT_FALSE(jet.active(items + "Armors/Armor_0"));
    EXPECT_TRUE(jet.active(items + "Canons/Canon_1"));
    EXPECT_FALSE(jet.active(items + "Wings/Wing_3"));
}

// Goes through the equipment screen instead of calling BuyItem. The account has 20 + 40 = 60
// rubies, pays 45 for the armour and keeps 15, which is too little for the reactor at 100. The
// battle then shows that the armour was fitted.
TEST_F(ShopScenario, ArmourBoughtOnThePerformanceScreenIsFittedToTheNextBattlesJet) {
    const std::string parts = "/Canvas/Performance";
    const std::string offer = "/Canvas/EquipmentOffer/Card";
    const scenario::Run run =
        play({call(0.4, "/CloudManager", "MAINCONTROLLER::CloudManager", "AddInGameCurrency",
                   {{"currency", "RU"}, {"amount", 40}}),
              wait_backend(0.45),
              call(0.5, "/CloudManager", "MAINCONTROLLER::CloudManager", "GetStatistics"),
              wait_backend(0.55),
              tap(0.6, "/Canvas/Main/Menu/Parts"),
              inspect(0.7, "/Canvas"),
              tap(0.8, parts + "/Armor/Item_2"),
              inspect(0.9, "/Canvas"),  // 45 of the 60 rubies
              inspect(0.9, "/Turntable/Aircraft_0/Fittings"),
              tap(1.0, offer + "/Buy"),
              inspect(1.05, "/Canvas"),
              wait_backend(1.3),
              inspect(1.4, "/CloudManager"),
              tap(1.5, "/Canvas/Main/Menu/Parts"),
              tap(1.6, parts + "/Reactor/Item_4"),
              tap(1.7, offer + "/Buy"),  // 100 of the 15
              inspect(1.8, "/Canvas"),
              tap(1.9, "/Canvas/LowRubies/Card/Ok"),
              inspect(2.0, "/Canvas"),
              tap(2.1, parts + "/Back"),
              tap(2.2, "/Canvas/Main/Play"),
              tap(2.3, "/Canvas/Modes/Menu/Waves"),
              inspect(5.0, "/AircraftJet_0"),
              at(5.1, {{"do", "quit"}})});
    const Seen before(run, 0.7);
    EXPECT_TRUE(before.active(parts + "/Armor/Item_2/Lock"));
    EXPECT_EQ(before.text(parts + "/Armor/Item_2/Price"), "45");
    EXPECT_EQ(before.text(parts + "/Reactor/Item_4/Price"), "100");
    const Seen offered(run, 0.9);
    EXPECT_TRUE(offered.active("/Canvas/EquipmentOffer"));
    // Items are numbered from 0 but named from 1, so Item_2 reads MK 3. The 45 after it is the
    // price.
    EXPECT_EQ(offered.text(offer + "/Offer"), "MK 3   45");
    // The locked armour is tried on the hangar's jet while it is offered.
    EXPECT_TRUE(offered.active("/Turntable/Aircraft_0/Fittings/Armors/Armor_2"));
    // Buy on the offer sends the purchase directly. Unlike the jets and paints, there is no
    // confirmation to accept.
    EXPECT_FALSE(Seen(run, 1.05).active("/Canvas/EquipmentOffer"));
    const json profile =
        Seen(run, 1.4).fields("/CloudManager", "MAINCONTROLLER::CloudManager")["serverLoadedData"];
    EXPECT_EQ(profile["armordata"][2]["unlocked"], true);
    EXPECT_EQ(profile["playerstatistics"]["playerruby"], 15);
    // Buying also fits: the script never taps a separate button to equip the armour.
    EXPECT_EQ(stored().get_int("0ArmorID", -1), 2);
    // The reactor the rubies do not cover: the low-funds window, nothing bought.
    EXPECT_TRUE(Seen(run, 1.8).active("/Canvas/LowRubies"));
    // The window is closed before the script goes on to Back and Play, which lie on the screens
    // behind it.
    EXPECT_FALSE(Seen(run, 2.0).active("/Canvas/LowRubies"));
    EXPECT_EQ(count(run, "POST /v1/purchase"), 7);  // six starter items and the armour
    // No item has the index -1, so the reactor that was offered but not paid for was not stored as
    // fitted.
    EXPECT_EQ(stored().get_int("0ReactorID", -1), -1);
    const Seen jet(run, 5.0);
    // The same 100 + 30 as with armour stored through --set, now reached through the screen alone.
    EXPECT_EQ(jet.fields("/AircraftJet_0", "Armament::DamageManager")["HP"], 130);
    EXPECT_TRUE(jet.active("/AircraftJet_0/Fittings/Armors/Armor_2"));
}

// Trying a paint changes only the model on the turntable, and Back must restore the stored one.
// Colour 3 is stored at the start because it differs from every colour tried, so each change of
// texture is visible.
TEST_F(ShopScenario, PaintTriedAndRevertedLeavesTheStoredPaintAndABoughtOneIsKept) {
    const std::string paint = "/Canvas/Paint";
    const std::string model = "/Turntable/Aircraft_0/Model";
    // Reads the texture the jet's model had at time t. The script must have inspected the model at
    // that time.
    auto texture = [&](const scenario::Run& r, double t) {
        return Seen(r, t).fields(model, "Graphics::MeshRenderer")["material"].value("texture", "");
    };
    const scenario::Run run =
        play({inspect(0.35, model), tap(0.4, "/Canvas/Main/Menu/Paint"),
              tap(0.5, paint + "/Colors/Color_6"), inspect(0.6, "/Canvas"), inspect(0.6, model),
              tap(0.7, paint + "/Back"), inspect(0.8, "/Canvas"), inspect(0.8, model),
              // A colour the coins cover: bought, painted and stored.
              tap(0.9, "/Canvas/Main/Menu/Paint"), tap(1.0, paint + "/Colors/Color_1"),
              inspect(1.1, "/Canvas"), tap(1.2, paint + "/Buy"), inspect(1.3, "/Canvas"),
              tap(1.4, kPrompt + "/Accept"), wait_backend(1.6), inspect(1.7, "/Canvas"),
              inspect(1.7, "/CloudManager"), inspect(1.7, model),
              // A ruby colour the 20 rubies do not cover.
              tap(1.8, "/Canvas/Main/Menu/Paint"), tap(1.9, paint + "/Colors/Color_9"),
              tap(2.0, paint + "/Buy"), inspect(2.1, "/Canvas"), tap(2.2, kPrompt + "/Accept"),
              inspect(2.3, "/Canvas"), at(2.4, {{"do", "quit"}})},
             20, "--set CurrentBodyColorTrainer=3");
    // A colour not yet owned offers Buy and hides Apply. A swatch without a price hides its coin
    // too.
    const Seen tried(run, 0.6);
    EXPECT_EQ(tried.text(paint + "/Colors/Color_6/Price"), "18");
    EXPECT_EQ(tried.text(paint + "/Colors/Color_0/Price"), "");
    EXPECT_FALSE(tried.active(paint + "/Colors/Color_0/Coin"));
    EXPECT_TRUE(tried.active(paint + "/Buy"));
    EXPECT_FALSE(tried.active(paint + "/Apply"));
    // Back returns to the main screen without asking about the colour that was being tried.
    EXPECT_TRUE(Seen(run, 0.8).active("/Canvas/Main"));
    // The stored paint, the one tried on the model, and the stored one again.
    EXPECT_EQ(texture(run, 0.35), "res:Menu/Paint/Color_3");
    EXPECT_EQ(texture(run, 0.6), "res:Menu/Paint/Color_6");
    EXPECT_EQ(texture(run, 0.8), "res:Menu/Paint/Color_3");
    EXPECT_EQ(texture(run, 1.7), "res:Menu/Paint/Color_1");
    EXPECT_EQ(Seen(run, 1.1).text(paint + "/Colors/Color_1/Price"), "500");
    const Seen asked(run, 1.3);
    EXPECT_EQ(asked.text(kPrompt + "/Title"), "CONFIRM ACTION");
    // Paint has its own wording here; the jets' prompt asks about "this aircraft".
    EXPECT_EQ(asked.text(kPrompt + "/Message"), "Do you really want to make this purchase?");
    const Seen bought(run, 1.7);
    const json profile =
        bought.fields("/CloudManager", "MAINCONTROLLER::CloudManager")["serverLoadedData"];
    EXPECT_EQ(profile["colordata"][1]["unlocked"], true);
    // 1,000 starting coins less 500 for colour 1. No coins were added in this test.
    EXPECT_EQ(profile["playerstatistics"]["playercoin"], 500);
    EXPECT_EQ(bought.text("/Canvas/TopBar/Wallet/Coins/Amount"), "500");
    // Colour 9 costs rubies, so the 500 coins left do not help and the refusal appears in place of
    // the confirmation.
    const Seen refused(run, 2.1);
    EXPECT_EQ(refused.text(kPrompt + "/Title"), "NOT ENOUGH CURRENCY");
    EXPECT_FALSE(refused.active(kPrompt + "/Cancel"));
    EXPECT_FALSE(Seen(run, 2.3).active("/Canvas/Prompt"));
    EXPECT_EQ(count(run, "POST /v1/purchase"), 7);  // six starter items and colour 1
    // The purchase replaced the stored 3 with 1, and the refused try of colour 9 afterwards did
    // not overwrite it.
    EXPECT_EQ(stored().get_int("CurrentBodyColorTrainer", -1), 1);
}

// Takes the insignia through each way a try can end: Back, a switch of page, Apply on an owned
// one, and a purchase. Insignia 2 is stored at the start, so an undone try must show 2 again. A
// second run then checks that the result lasts.
TEST_F(ShopScenario, AnInsigniaTriedSwitchedAwayAppliedAndBoughtIsStoredAndShownAfterARestart) {
    const std::string paint = "/Canvas/Paint";
    const std::string flags = paint + "/Flags";
    const std::string insignia = "/Turntable/Aircraft_0/Insignia";
    // Like the paint test's helper, but for the separate insignia mesh, which the script inspects
    // by its own path.
    auto texture = [&](const scenario::Run& r, double t) {
        return Seen(r, t).fields(insignia, "Graphics::MeshRenderer")["material"].value("texture",
                                                                                       "");
    };
    const scenario::Run run = play(
        {inspect(0.35, insignia), tap(0.4, "/Canvas/Main/Menu/Paint"),
         tap(0.45, paint + "/Tabs/Flags"), tap(0.5, flags + "/Flag_5"), inspect(0.6, "/Canvas"),
         inspect(0.6, insignia), tap(0.7, paint + "/Back"), inspect(0.8, insignia),
         // A page switch undoes the try.
         tap(0.9, "/Canvas/Main/Menu/Paint"), tap(1.0, flags + "/Flag_4"), inspect(1.05, insignia),
         tap(1.1, paint + "/Tabs/Colors"), inspect(1.15, "/Canvas"), inspect(1.15, insignia),
         // The owned starter insignia: applied and stored.
         tap(1.2, paint + "/Tabs/Flags"), tap(1.3, flags + "/Flag_0"), inspect(1.35, "/Canvas"),
         tap(1.4, paint + "/Apply"), inspect(1.5, "/Canvas"), inspect(1.5, insignia),
         // One the coins cover: bought through the prompt.
         tap(1.6, "/Canvas/Main/Menu/Paint"), tap(1.7, flags + "/Flag_1"), tap(1.8, paint + "/Buy"),
         inspect(1.85, "/Canvas"), tap(1.9, kPrompt + "/Accept"), wait_backend(2.1),
         inspect(2.2, "/CloudManager"), inspect(2.2, insignia), tap(2.3, "/Canvas/Main/Menu/Paint"),
         inspect(2.4, "/Canvas"), at(2.5, {{"do", "quit"}})},
        20, "--set CurrentRimTrainer=2");

    // Shows that the value given for CurrentRimTrainer is the insignia the hangar draws, which the
    // undo checks below depend on.
    EXPECT_EQ(texture(run, 0.35), "res:Menu/Paint/Flag_2");
    const Seen tried(run, 0.6);
    // Colours and flags are two pages of one screen: one is visible at a time, and the light tab
    // marks which.
    EXPECT_TRUE(tried.active(flags));
    EXPECT_FALSE(tried.active(paint + "/Colors"));
    EXPECT_EQ(tried.fields(paint + "/Tabs/Flags", "UI::Image")["sprite"], "res:Menu/TabLight");
    EXPECT_EQ(tried.fields(paint + "/Tabs/Colors", "UI::Image")["sprite"], "res:Menu/TabDark");
    EXPECT_EQ(tried.text(flags + "/Flag_5/Price"), "15");
    EXPECT_TRUE(tried.active(flags + "/Flag_5/Coin"));
    // The starter insignia shows "Owned" in place of a price, and its coin is hidden.
    EXPECT_EQ(tried.text(flags + "/Flag_0/Price"), "Owned");
    EXPECT_FALSE(tried.active(flags + "/Flag_0/Coin"));
    EXPECT_TRUE(tried.active(paint + "/Buy"));
    EXPECT_FALSE(tried.active(paint + "/Apply"));
    EXPECT_EQ(texture(run, 0.6), "res:Menu/Paint/Flag_5");
    // Back undoes the try: the stored insignia again.
    EXPECT_EQ(texture(run, 0.8), "res:Menu/Paint/Flag_2");

    // Flag 4 really was on the jet before the switch, so the return to flag 2 below is an undo and
    // not a tap that did nothing.
    EXPECT_EQ(texture(run, 1.05), "res:Menu/Paint/Flag_4");
    const Seen switched(run, 1.15);
    EXPECT_TRUE(switched.active(paint + "/Colors"));
    EXPECT_FALSE(switched.active(flags));
    EXPECT_EQ(switched.fields(paint + "/Tabs/Colors", "UI::Image")["sprite"], "res:Menu/TabLight");
    // With the try undone there is nothing selected to buy, so the button goes as well.
    EXPECT_FALSE(switched.active(paint + "/Buy"));
    EXPECT_EQ(texture(run, 1.15), "res:Menu/Paint/Flag_2");

    // For an owned insignia the buttons swap: Apply is shown and Buy is hidden.
    const Seen owned(run, 1.35);
    EXPECT_TRUE(owned.active(paint + "/Apply"));
    EXPECT_FALSE(owned.active(paint + "/Buy"));
    EXPECT_TRUE(Seen(run, 1.5).active("/Canvas/Main"));
    // Apply keeps the tried insignia when the screen closes, where Back at 0.7 dropped it.
    EXPECT_EQ(texture(run, 1.5), "res:Menu/Paint/Flag_0");

    const Seen asked(run, 1.85);
    EXPECT_EQ(asked.text(kPrompt + "/Title"), "CONFIRM ACTION");
    EXPECT_EQ(asked.text(kPrompt + "/Message"), "Do you really want to make this purchase?");
    const json profile =
        Seen(run, 2.2).fields("/CloudManager", "MAINCONTROLLER::CloudManager")["serverLoadedData"];
    EXPECT_EQ(profile["flagdata"][1]["unlocked"], true);
    EXPECT_EQ(profile["playerstatistics"]["playercoin"], 500);  // 1,000 less its 500
    EXPECT_EQ(count(run, "POST /v1/purchase"), 7);              // six starter items and flag 1
    // The purchase puts the insignia on the jet by itself, with no tap on Apply.
    EXPECT_EQ(texture(run, 2.2), "res:Menu/Paint/Flag_1");
    // The paint screen was opened again at 2.3, and the price of flag 1 has given way to "Owned".
    EXPECT_EQ(Seen(run, 2.4).text(flags + "/Flag_1/Price"), "Owned");
    // The last of the three stored values: 2 from --set, 0 from Apply, 1 from the purchase.
    EXPECT_EQ(stored().get_int("CurrentRimTrainer", -1), 1);

    // The next start of the hangar shows it.
    std::ofstream(sandbox.path("again.json"))
        << json{{"actions", {inspect(0.2, insignia), at(0.3, {{"do", "quit"}})}}}.dump();
    // Calls the sandbox directly, so there is no sign-in prelude and no --set. The data directory
    // is the same, so flag 1 can only come from what the first run stored.
    const scenario::Run again =
        sandbox.play("--seconds 5 --script '" + sandbox.path("again.json").string() + "'");
    // The fixture's play() checks the exit code of its own runs only, so this one is checked here.
    EXPECT_EQ(again.exit_code, 0) << again.stderr_text;
    EXPECT_EQ(texture(again, 0.2), "res:Menu/Paint/Flag_1");
}

// The counterpart of the fitting test: armour 4 and cannon 3 are stored but never bought, so
// neither may have an effect. No wing is set, because a stored wing adds its speed even when it is
// not owned.
TEST_F(ShopScenario, EquipmentTheAccountDoesNotOwnGivesNothing) {
    const scenario::Run run =
        play({tap(0.4, "/Canvas/Main/Play"), tap(0.5, "/Canvas/Modes/Menu/Waves"),
              inspect(3.0, "/AircraftJet_0"), at(3.1, {{"do", "quit"}})},
             20, "--set 0ArmorID=4 --set 0CanonID=3 --set canoneffect=3");
    const Seen jet(run, 3.0);
    EXPECT_EQ(jet.fields("/AircraftJet_0", "MAINCONTROLLER::T_Armor")["addedarmor"], 0);
    // The jet's plain HP, with nothing added by the stored armour.
    EXPECT_EQ(jet.fields("/AircraftJet_0", "Armament::DamageManager")["HP"], 100);
    // The run replaced the stored effect 3 with 0, so the unowned cannon does not linger in the
    // store.
    EXPECT_EQ(stored().get_int("canoneffect", -1), 0);
}

}  // namespace
