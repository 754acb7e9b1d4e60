/*
 * Plays the shipped wave battle from the real asset directory and checks its HUD from the outside:
 * which objects are shown, where they lie on the screen, what they say and how much ammunition is
 * gone. battle() opens a store file in a directory made for the test, builds an engine around it,
 * loads the scene and runs past the start-up. Input goes in through the engine's input service, so
 * the keys take the same way as in play. The store file outlives the engine within one test, so a
 * second battle() sees what the first one saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "battle/CockpitKeys.h"
#include "battle/GAME_MANAGER.h"
#include "battle/HudFlash.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Registry.h"
#include "runtime/input/InputState.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InterfaceTypes.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {

namespace fs = std::filesystem;
using MAINCONTROLLER::GAME_MANAGER;
using runtime::GameObject;
using runtime::KeyCode;

// Frames last a sixtieth of a second; seconds() turns the waits of the tests into a number of
// them.
constexpr float kStep = 1.0f / 60.0f;

// The wave battle as the game ships it, with its HUD (Battle/HUD): the pause panel,
// the flashes and the desktop keys.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::register_types(registry);
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array. Each test gets a directory of its own.
        char pattern[] = "/tmp/skyduel-hud-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // The engine holds plain pointers to the store and the registry, so it goes first. The
        // store follows before the directory with its file is deleted.
        engine.reset();
        store.reset();
        fs::remove_all(dir_);
    }
    GAME_MANAGER& battle() {
        // The previous engine still points at the previous store, so it has to go before the store
        // is replaced.
        engine.reset();
        store = std::make_unique<runtime::KeyValueStore>(dir_ / "store.db");
        store->set_int("mode", 0);
        runtime::EngineOptions o;
        o.asset_dir = SKYDUEL_ASSET_DIR;
        o.registry = &registry;
        engine = std::make_unique<runtime::Engine>(o);
        // The store is handed over before the scene loads, so the battle manager can read the mode
        // when it starts.
        engine->set_store(store.get());
        runtime::start_interface_services(*engine);
        engine->load_scene_now("1MODES_SCENE");
        seconds(0.6);  // past the battle manager's start-up
        return *engine->find("GameManager")->get_component<GAME_MANAGER>();
    }
    // Half a frame is added because the cast cuts off: 0.6 s divided by the float step can come
    // out just below 36 and would otherwise give 35 frames.
    void seconds(double s) { engine->run_frames(static_cast<int>(s / kStep + 0.5), kStep); }
    // The object at a path from the scene's root, shown or not.
    GameObject& at(const std::string& path) {
        GameObject* o = nullptr;
        // Starts behind the leading slash and takes one name per round. For "/Canvas/Pause" the
        // first round reads positions 1 to 6 and the second 8 to 12; min() turns the missing last
        // slash into the end of the string.
        std::size_t from = 1;
        while (from <= path.size()) {
            const std::size_t to = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, to - from);
            // The engine is asked for the root alone. The steps below it go from parent to child,
            // so a part of the HUD that is hidden is still reached.
            o = o ? o->find_child(name) : engine->find("/" + name);
            if (!o) break;
            from = to + 1;
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return at(path).active_in_hierarchy(); }
    runtime::Rect rect(const std::string& path) {
        return at(path).get_component<runtime::RectTransform>()->screen_rect();
    }
    void key(KeyCode k, bool down) {
        auto& input = engine->service<runtime::InputState>();
        down ? input.key_down(k) : input.key_up(k);
        // A frame runs after each change, so a press and its release are seen in different frames
        // and not lost against each other.
        engine->step(kStep);
    }

    // Members are destroyed in reverse order, so the engine, declared last, goes before the store
    // and the registry it points to.
    runtime::Registry registry;
    fs::path dir_;
    std::unique_ptr<runtime::KeyValueStore> store;
    std::unique_ptr<runtime::Engine> engine;
};

// Allows less than half a unit of difference on each side, so rounding in the layout does not
// count as a mismatch.
bool same(const runtime::Rect& a, const runtime::Rect& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f &&
           std::abs(a.width - b.width) < 0.5f && std::abs(a.height - b.height) < 0.5f;
}

TEST_F(HudTest, ThePausePanelDimsTheTabOfTheHiddenPageAndNothingStrays) {
    GAME_MANAGER& gm = battle();
    gm.pauseandplay();
    struct Case {
        const char* page;
        const char* dimmed_tab;
        const char* mask;
        const char* other_mask;
    };
    // The mask lies over the tab of the page that is not open: on "main" that is TabControl, on
    // "control" it is TabMain.
    for (const Case& c : {Case{"main", "/Canvas/Pause/TabControl",
                               "/Canvas/Pause/Masks/ControlMask", "/Canvas/Pause/Masks/MainMask"},
                          Case{"control", "/Canvas/Pause/TabMain", "/Canvas/Pause/Masks/MainMask",
                               "/Canvas/Pause/Masks/ControlMask"}}) {
        SCOPED_TRACE(c.page);
        gm.SwitchPause(c.page);
        seconds(0.1);
        EXPECT_TRUE(shown(c.mask));
        EXPECT_FALSE(shown(c.other_mask));
        // The mask has to cover its tab exactly, or part of the tab would stay bright.
        EXPECT_TRUE(same(rect(c.mask), rect(c.dimmed_tab)));
        // The scheme marks belong to the control page alone.
        const bool control = std::string(c.page) == "control";
        EXPECT_EQ(shown("/Canvas/Pause/Window2/TiltedMask"), control);
        EXPECT_EQ(shown("/Canvas/Pause/Window1"), !control);
    }
    // The bindings table is filled in from the desktop keys.
    const std::string keys =
        at("/Canvas/Pause/Window2/Bindings/Keyboard").get_component<runtime::Text>()->text;
    EXPECT_NE(keys.find("Space"), std::string::npos) << keys;
}

TEST_F(HudTest, TheInvertCheckboxShowsItsState) {
    GAME_MANAGER& gm = battle();
    gm.pauseandplay();
    gm.SwitchPause("control");
    auto* toggle = at("/Canvas/Pause/Window2/Invert").get_component<runtime::Toggle>();
    auto* check = at("/Canvas/Pause/Window2/Invert/Checkmark").get_component<runtime::Image>();
    // The last round switches on again after an off, so both directions are seen from a known
    // state.
    for (bool on : {true, false, true}) {
        toggle->set_is_on(on);
        EXPECT_EQ(check->enabled(), on);
        // Off is stored by the absence of the key and not by a false value.
        EXPECT_EQ(store->has_key("invert"), on);
    }
    // The empty box is seen too: a light frame round it.
    EXPECT_GT(at("/Canvas/Pause/Window2/Invert").get_component<runtime::Image>()->color.r, 0.5f);
}

TEST_F(HudTest, HitAndKillFlashesAreShortEdgeGlows) {
    GAME_MANAGER& gm = battle();
    for (const char* path : {"/Canvas/Damage", "/Canvas/Interface/KillEffect"}) {
        SCOPED_TRACE(path);
        std::string(path) == "/Canvas/Damage" ? gm.damageeffect() : gm.KillEffectStart();
        // Three frames in, the flash is still near its full strength.
        seconds(0.05);
        ASSERT_TRUE(shown(path));
        auto* glow = at(path).get_component<runtime::Image>();
        ASSERT_TRUE(glow->sprite);
        // Clear over the middle of the screen, coloured at its edge.
        const auto& picture = glow->sprite->image;
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2).a, 0.0f);
        EXPECT_GT(picture.pixel(picture.width() / 2, picture.height() - 1).a, 0.9f);
        const float first = glow->color.a;
        EXPECT_GT(first, 0.5f);
        seconds(0.7);
        EXPECT_TRUE(shown(path));         // still shown by the battle manager's routine ...
        EXPECT_LT(glow->color.a, 0.02f);  // ... but the flash is over
        // Waits until the manager's routine for this flash has ended, so it cannot disturb the
        // next case.
        seconds(4.0);
    }
}

TEST_F(HudTest, DesktopKeysPressTheCockpitButtons) {
    GAME_MANAGER& gm = battle();
    ASSERT_TRUE(gm.controllerwp);
    // Shots are counted as ammunition missing from a full load, in total since the battle began.
    // Slot 0 is the cannon and slot 1 the rockets.
    auto fired = [&](int slot) {
        auto& l = *gm.controllerwp->WeaponLists.at(static_cast<std::size_t>(slot));
        return l.AmmoMax - l.Ammo;
    };
    key(KeyCode::R, true);
    key(KeyCode::R, false);
    EXPECT_EQ(fired(1), 1);  // one rocket
    key(KeyCode::Space, true);
    seconds(0.5);

    const int burst = fired(0);
    // The exact number depends on the rate of fire, so the test asks for a repeat and no more.
    EXPECT_GE(burst, 2);  // the cannon repeats while held
    key(KeyCode::Space, false);
    seconds(0.5);
    // The count was taken before the release, so not even one shot may leave in the release frame.
    EXPECT_EQ(fired(0), burst);  // and stops on release
    // The controller's X is a rocket too (the input layer's "Fire3").
    auto& input = engine->service<runtime::InputState>();
    input.device_button_down("Fire3");
    seconds(0.1);
    input.device_button_up("Fire3");
    seconds(0.1);
    EXPECT_EQ(fired(1), 2);
    key(KeyCode::Escape, true);
    key(KeyCode::Escape, false);
    EXPECT_TRUE(shown("/Canvas/Pause"));
    key(KeyCode::R, true);  // paused: the weapons keys do nothing
    key(KeyCode::R, false);
    // Still the two rockets from before the pause, one by key and one by controller button.
    EXPECT_EQ(fired(1), 2);
    key(KeyCode::P, true);
    key(KeyCode::P, false);
    EXPECT_FALSE(shown("/Canvas/Pause"));
}

TEST_F(HudTest, TheControlsHintShowsInTheFirstBattleOnly) {
    battle();
    EXPECT_TRUE(shown("/Canvas/Interface/ControlsHint"));
    const std::string actions =
        at("/Canvas/Interface/ControlsHint/Action").get_component<runtime::Text>()->text;
    EXPECT_NE(actions.find("Rockets"), std::string::npos) << actions;
    // Together with the start-up in battle() this is more than 15 s of play, by which time the
    // hint has gone.
    seconds(15.0);
    EXPECT_FALSE(shown("/Canvas/Interface/ControlsHint"));
    // The engine and scene are new, but the store file is the same one, and that is how the second
    // battle knows the hint was shown.
    battle();
    EXPECT_FALSE(shown("/Canvas/Interface/ControlsHint"));
}

}  // namespace
