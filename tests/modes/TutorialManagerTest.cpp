/*
 * Plays the tutorial on simulated time and checks its captions, panels, pointers, weapon use and
 * final scene change, along with the language choice, the early exit, the cannon and the speed
 * boost. A test calls open, which starts a game with or without a stored language, loads the
 * scene, steps one frame and keeps the manager in a shared pointer. It then moves the clock with
 * until and reads the state through that pointer or the scene. The spoken introductions last one
 * second, and the expected times are built on that length.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GameTypes.h"
#include "battle/Rotateneg.h"
#include "modes/TutorialManager.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {

using MAINCONTROLLER::TutorialManager;
using runtime::GameObject;

// The tutorial's aircraft: five weapon slots that fire on every call with a
// deep magazine, the turn-around and a speed effect.
const char* kJet = R"({"object": {
  "name": "AircraftJet_8", "tag": "Player",
  "components": [
    {"type": "Physics::Rigidbody", "fields": {"useGravity": false, "isKinematic": true}},
    {"type": "Stratoform::AeroplaneController", "fields": {"speedparticles": "@SpeedEffect"}},
    {"type": "Armament::WeaponController"},
    {"type": "MAINCONTROLLER::Rotateneg"}],
  "children": [
    {"name": "SpeedEffect", "active": false},
    {"name": "Weapons", "children": [
      {"name": "Canon", "components": [{"type": "Armament::WeaponLauncher", "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Rockets", "components": [{"type": "Armament::WeaponLauncher", "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Napalm", "components": [{"type": "Armament::WeaponLauncher", "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Agm", "components": [{"type": "Armament::WeaponLauncher", "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Flares", "components": [{"type": "Armament::WeaponLauncher", "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]}]}]}})";

// Three maps, the panels, five pointers, the caption, the fade, and the
// manager with one-second spoken introductions.
const char* kTutorial = R"({"objects": [
  {"name": "Maps", "children": [{"name": "A", "active": false}, {"name": "B", "active": false},
                                {"name": "C", "active": false}]},
  {"name": "SpawnPoint", "transform": {"position": [0, 500, 0]}},
  {"name": "Canvas", "components": [{"type": "UI::Canvas"}], "children": [
    {"name": "TutorialPanel", "active": false, "children": [
      {"name": "Monolog", "components": [{"type": "UI::Text", "fields": {"text": "placeholder"}}]}]},
    {"name": "ControlPanel"}, {"name": "AnalogPanel"}, {"name": "ShootPanel"},
    {"name": "SwitchPanel", "active": false},
    {"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"},
    {"name": "Fade", "components": [{"type": "UI::Image"}]}]},
  {"name": "TutorialManager", "components": [
    {"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::TutorialManager", "fields": {
      "tutorial_en": ["en0", "en1", "en2", "en3", "en4", "en5", "en6", "en7"],
      "tutorial_sp": ["sp0", "sp1", "sp2", "sp3", "sp4", "sp5", "sp6", "sp7"],
      "tutorial_ar": ["ar0", "ar1", "ar2", "ar3", "ar4", "ar5", "ar6", "ar7"],
      "speechs": ["res:Voice/English", "res:Voice/Spanish", "res:Voice/Arabic"],
      "UI_tutorial": ["@/Canvas/P0", "@/Canvas/P1", "@/Canvas/P2", "@/Canvas/P3", "@/Canvas/P4"],
      "TutorialPanel": "@/Canvas/TutorialPanel", "ControlPanel": "@/Canvas/ControlPanel",
      "AnalogPanel": "@/Canvas/AnalogPanel", "ShootPanel": "@/Canvas/ShootPanel",
      "SwitchPanel": "@/Canvas/SwitchPanel",
      "monolog": "@/Canvas/TutorialPanel/Monolog#UI::Text", "FadeObject": "@/Canvas/Fade#UI::Image",
      "spawnpoint": "@/SpawnPoint", "maps": ["@/Maps/A", "@/Maps/B", "@/Maps/C"]}}]}
]})";

// Most checks sit 0.05 s, or three frames, after the moment a step is due, so 1.25 looks at a step
// that falls at 1.2 s.
constexpr float kFrame = 1.0f / 60.0f;

class TutorialManagerTest : public rt_test::RuntimeTest {
  protected:
    TutorialManagerTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        assets.write("resources/PlayerVehicles/AircraftJet_8.json", kJet);
        // Writes a one-second tone for each language under the path that the manager's speech list
        // refers to. Its length sets when the second caption comes, so changing it moves the times
        // the tests expect.
        for (const char* language : {"English", "Spanish", "Arabic"})
            assets.write(std::string("resources/Voice/") + language + ".json",
                         R"({"kind": "audio", "synth": {"type": "tone", "length": 1.0}})");
        assets.write("scenes/3TUTO_SCENE.json", kTutorial);
        // The order of this list gives the build index. Hangar comes first and is therefore index
        // 0, which the sequence test checks at its end.
        assets.scenes({"Hangar", "3TUTO_SCENE"});
        assets.write("scenes/Hangar.json", R"({"objects": []})");
    }
    // Without an argument the key is not written at all, which is a different case from storing
    // some unknown language. The pointer kept here belongs to the loaded scene and is replaced by
    // the next call.
    TutorialManager& open(std::optional<std::string> langage = std::nullopt) {
        start_game([&](runtime::KeyValueStore& s) {
            if (langage) s.set_string("langage", *langage);
        });
        engine->load_scene_now("3TUTO_SCENE");
        engine->step(kFrame);
        tutorial = engine->find("TutorialManager")->get_component<TutorialManager>();
        return *tutorial;
    }
    // Runs until `seconds` after the start of the scene.
    void until(double seconds) {
        // Also stops once the tutorial scene has been left, so a late target is an upper limit and
        // not an exact time. The tolerance absorbs rounding in the sum of many 1/60 s steps.
        while (engine->time_state().time < seconds - 1e-6 &&
               engine->active_scene().name() == "3TUTO_SCENE")
            engine->step(kFrame);
    }
    std::string caption() { return tutorial->monolog->text; }
    bool shown(const std::string& name) {
        // Looks the object up through its parent, because a search from the engine skips inactive
        // objects. A missing child gives false just like a hidden one, so a mistyped name would
        // satisfy an EXPECT_FALSE.
        GameObject* o = engine->find("/Canvas")->find_child(name);
        return o && o->active_self();
    }
    // Counts rounds as the full magazine minus what is left, which works because each launcher
    // starts full at 1000. Slots follow the order under Weapons: 0 is the cannon, 1 the rockets
    // and 4 the flares. A slot outside the list makes at() throw.
    int shots(int slot) {
        auto* l = tutorial->controllerwp->WeaponLists.at(static_cast<std::size_t>(slot)).get();
        return l->AmmoMax - l->Ammo;
    }
    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialManagerTest, TheStoredLanguageChoosesTheCaptionsAndTheSpokenIntroduction) {
    struct Case {
        std::optional<std::string> langage;
        const char* first;
        int speech;
        const char* clip;
    };
    // French and Chinese players, and a first run with no language, get English.
    for (const Case& c :
         {Case{"Arabic", "ar0", 2, "Voice/Arabic"}, Case{"Spanish", "sp0", 1, "Voice/Spanish"},
          Case{"English", "en0", 0, "Voice/English"}, Case{"French", "en0", 0, "Voice/English"},
          Case{"Chinese", "en0", 0, "Voice/English"},
          Case{std::nullopt, "en0", 0, "Voice/English"}}) {
        TutorialManager& t = open(c.langage);
        const std::string name = c.langage.value_or("(none)");
        // Stops the test here if the captions are missing, since the next line indexes the list.
        ASSERT_EQ(t.tutorial_words.size(), 8u) << name;
        EXPECT_EQ(t.tutorial_words[0], c.first) << name;
        EXPECT_EQ(t.index_speech, c.speech) << name;
        ASSERT_TRUE(t.audioSource && t.audioSource->clip) << name;
        EXPECT_EQ(t.audioSource->clip.path(), c.clip) << name;
    }
}

TEST_F(TutorialManagerTest, OneMapIsKeptAndTheAircraftIsSpawnedWithItsParts) {
    TutorialManager& t = open();
    // Which map stays is left open; the test only demands that exactly one does. They are counted
    // before the next step, while the discarded ones may still be in the scene, switched off.
    int kept = 0;
    for (const char* map : {"A", "B", "C"}) {
        GameObject* m = engine->find("/Maps")->find_child(map);
        kept += m && m->active_self();
    }
    engine->step(kFrame);  // the other maps go at the end of the frame
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(engine->find("/Maps")->child_count(), 1u);
    ASSERT_TRUE(t.playercontroller && t.controllerwp && t.rotatingscript);
    EXPECT_EQ(t.playercontroller->game_object().name(), "AircraftJet_8");
    // The height comes from the spawn point in the scene, which proves that the aircraft was
    // placed there.
    EXPECT_FLOAT_EQ(t.playercontroller->transform().position().y, 500.0f);
    EXPECT_FALSE(shown("ControlPanel"));
    EXPECT_FALSE(shown("AnalogPanel"));
    EXPECT_FALSE(shown("ShootPanel"));
}

// The whole script with a one-second introduction: each caption at its time
// with its panels and pointer, the aircraft driven through it, then the fade
// to white and the first scene of the game.
TEST_F(TutorialManagerTest, TheSequenceRunsItsEightCaptionsAndEndsInTheFirstScene) {
    open("Spanish");
    // The scene gives this text the value "placeholder", so an empty caption shows that the
    // manager cleared it.
    EXPECT_EQ(caption(), "");  // emptied when it first runs
    until(0.1);
    EXPECT_TRUE(shown("TutorialPanel"));
    for (const char* p : {"P0", "P1", "P2", "P3", "P4"}) EXPECT_FALSE(shown(p)) << p;
    // The fade runs at one unit of alpha per second, so five frames leave 1 - 5/60, about 0.917.
    // The comparison is exact to the frame: one step more or less would fail.
    EXPECT_FLOAT_EQ(tutorial->FadeObject->color.a, 1.0f - 5 * kFrame);  // fading from white

    until(0.25);
    EXPECT_EQ(caption(), "sp0");
    EXPECT_TRUE(tutorial->audioSource->is_playing());

    until(1.25);  // step 2 at 0.2 + 1 s
    EXPECT_EQ(caption(), "sp1");
    EXPECT_TRUE(shown("P0"));
    EXPECT_TRUE(shown("ControlPanel"));
    // The boost raises the engine power to 110 and shows the speed effect. Two seconds later the
    // power must be 40 and the effect hidden again.
    EXPECT_EQ(tutorial->playercontroller->m_MaxEnginePower, 110.0f);
    ASSERT_TRUE(tutorial->speedparticle);
    EXPECT_TRUE(tutorial->speedparticle->active_self());
    until(3.25);  // the speed routine ends 2 s after it began
    EXPECT_EQ(tutorial->playercontroller->m_MaxEnginePower, 40.0f);
    EXPECT_FALSE(tutorial->speedparticle->active_self());

    until(5.25);  // step 3
    EXPECT_EQ(caption(), "sp2");
    EXPECT_FALSE(shown("P0"));
    EXPECT_TRUE(shown("P1"));
    EXPECT_TRUE(shown("ShootPanel"));
    // The launcher fires on every call, so a single round means that the step called it just once.
    EXPECT_EQ(shots(1), 1);  // the rocket

    until(11.25);  // step 4
    EXPECT_EQ(caption(), "sp3");
    EXPECT_TRUE(shown("SwitchPanel"));
    EXPECT_TRUE(shown("P2"));
    until(16.25);  // step 5
    EXPECT_EQ(caption(), "sp4");
    EXPECT_FALSE(shown("P2"));

    until(21.25);  // step 6: twelve flares, 0.3 s apart
    EXPECT_EQ(caption(), "sp5");
    EXPECT_FALSE(shown("SwitchPanel"));
    EXPECT_TRUE(shown("P3"));
    // Twelve flares at 0.3 s apart need 11 x 0.3 = 3.3 s from first to last, so all of them are
    // out by now, before step 7 at 25.2 s.
    until(24.9);
    EXPECT_EQ(shots(4), 12);

    until(25.25);  // step 7: the turn-around
    EXPECT_EQ(caption(), "sp6");
    EXPECT_TRUE(shown("P4"));
    EXPECT_EQ(tutorial->rotatingscript->tester, 1.0f);

    until(27.25);  // step 8
    EXPECT_EQ(caption(), "sp7");
    EXPECT_FALSE(shown("P4"));
    // Four seconds after the last check the count is still 12, so the flare routine really
    // stopped.
    EXPECT_EQ(shots(4), 12);  // no more flares
    EXPECT_EQ(shots(0), 0);   // the cannon was never fired

    until(29.25);  // step 9: the fade to white
    // The fade has only just begun, so alpha must have left zero but still be small.
    EXPECT_GT(tutorial->FadeObject->color.a, 0.0f);
    EXPECT_LT(tutorial->FadeObject->color.a, 0.1f);
    // The target lies past the end of the fade; the run stops by itself as soon as the scene
    // changes.
    until(31.0);
    EXPECT_EQ(engine->active_scene().name(), "Hangar");
    EXPECT_EQ(engine->active_scene().build_index(), 0);
}

TEST_F(TutorialManagerTest, ExitCutsItShortWithTheFadeToWhite) {
    TutorialManager& t = open();
    until(2.0);
    t.Exit();
    until(2.5);
    EXPECT_EQ(engine->active_scene().name(), "3TUTO_SCENE");
    // Half a second after the exit the fade is half done, at one unit per second. The tolerance of
    // 0.03 is a little under two frames.
    EXPECT_NEAR(t.FadeObject->color.a, 0.5f, 0.03f);
    // The fade needs one second from 2.0 s, and the extra 0.2 s leaves room for the scene change.
    until(3.2);
    EXPECT_EQ(engine->active_scene().name(), "Hangar");
}

TEST_F(TutorialManagerTest, TheCannonOncePressedKeepsFiringEveryTenthOfASecond) {
    TutorialManager& t = open();
    until(0.5);
    // Pressed at 0.5 s, the first round falls at 0.7 s. That gives nine rounds up to 1.5 s and
    // twenty more up to 3.5 s; the tolerance of one covers a round landing right on the edge.
    t.shootminigun();  // first round 0.2 s later, then every 0.1 s
    until(1.5);
    EXPECT_NEAR(shots(0), 9, 1);
    until(3.5);
    EXPECT_NEAR(shots(0), 29, 1);
}

TEST_F(TutorialManagerTest, ABoostDuringTheSpeedRoutineIsStillCancelledOnTime) {
    TutorialManager& t = open();
    until(1.25);  // the routine began at 1.2 s
    until(2.5);
    // The boost is given again 1.3 s into the routine. The power must still drop at 3.2 s, when
    // the routine ends, and not two seconds after this second boost.
    t.simplespeedactivate();
    t.speedup();
    EXPECT_EQ(t.playercontroller->m_MaxEnginePower, 110.0f);
    until(3.25);
    EXPECT_EQ(t.playercontroller->m_MaxEnginePower, 40.0f);
}

}  // namespace
