// The hangar camera, from the shipped rig template around a jet, and the two
// small menu components.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameTypes.h"
#include "menus/MenuCamera.h"
#include "menus/SLIDER.h"
#include "menus/customlogo.h"
#include "runtime/Resources.h"
#include "runtime/Transform.h"
#include "runtime/input/InputState.h"
#include "runtime/math/Quaternion.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/UiTestSupport.h"

namespace {

using MAINCONTROLLER::MenuCamera;
using runtime::Quaternion;
using runtime::Vector2;
using runtime::Vector3;

// One frame at 60 per second; the waits below are counted in these, so 600 frames are ten seconds.
constexpr float kFrame = 1.0f / 60.0f;

// The jet on its stand and the shipped rig pointed at it.
const char* kHangar = R"(
  {"name": "Jet", "transform": {"position": [0, 2, 0]}},
  {"template": "res:Menu/MenuCameraRig", "name": "MenuCameraRig",
   "overrides": {"#MAINCONTROLLER::MenuCamera": {"target": "@/Jet"}}})";

// Runs the shipped camera rig against the real templates. Tests read two sets of values: velX,
// velY and newDistance are the targets, while x, y and distance are the current values that ease
// towards them over the frames.
class MenuCameraTest : public rt_test::UiTest {
  protected:
    MenuCameraTest() : UiTest(game::register_types) {}
    void SetUp() override {
        UiTest::SetUp();
        // The shipped templates and pictures.
        std::filesystem::remove(assets.root() / "resources");
        // The link needs a free path, hence the removal before it. std::filesystem::remove takes
        // away a link or an empty directory and throws on a filled one, so nothing may be written
        // under resources before this point.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources", assets.root() / "resources");
    }
    // Steps one frame before handing out the camera, so its start angles are already set as
    // targets. A test that must act before that first frame calls start_scene() itself.
    MenuCamera& hangar() {
        start_scene(kHangar);
        engine->step(kFrame);
        return *MenuCamera::instance;
    }
    Vector3 camera_position() { return engine->find("MenuCameraRig")->transform().position(); }
    void frames(int n) { engine->run_frames(n, kFrame); }
};

TEST_F(MenuCameraTest, TheHangarCameraEasesFromZeroToItsStartAnglesAroundTheJet) {
    MenuCamera& cam = hangar();
    EXPECT_EQ(MenuCamera::instance.get(), &cam);
    EXPECT_TRUE(cam.canOrbit);
    EXPECT_TRUE(cam.allowTouchOrbit);
    EXPECT_FALSE(cam.uiOrbitRes);
    EXPECT_FLOAT_EQ(cam.velX, -4.0f);
    EXPECT_FLOAT_EQ(cam.velY, 18.0f);
    EXPECT_FLOAT_EQ(cam.newDistance, 12.0f);
    EXPECT_LT(std::abs(cam.x), 0.1f);  // one frame on the way from 0

    frames(600);
    EXPECT_NEAR(cam.x, -4.0f, 0.01f);
    EXPECT_NEAR(cam.y, 18.0f, 0.01f);
    // Yaw turns about y and pitch about x. Turning (0, 0, -12) this way and adding the jet's
    // position gives the place 12 m behind the line of sight, where the camera must stand.
    const Quaternion r = Quaternion::euler(cam.y, cam.x, 0.0f);
    EXPECT_LT(Vector3::distance(camera_position(), r * Vector3(0, 0, -12) + Vector3(0, 2, 0)),
              1e-3f);
    // Looking at the jet.
    const Vector3 to_jet = (Vector3(0, 2, 0) - camera_position()).normalized();
    // A dot product of 0.999 between unit vectors allows about 2.5 degrees of error.
    EXPECT_GT(Vector3::dot(engine->find("MenuCameraRig")->transform().forward(), to_jet), 0.999f);
}

TEST_F(MenuCameraTest, OneFingerTurnsTheCameraOnlyWhereTheMenuAllowsIt) {
    MenuCamera& cam = hangar();
    frames(5);
    const float yaw = cam.velX, pitch = cam.velY;

    // Not allowed: a moving finger leaves the targets, the wheel still zooms.
    input->drag({400, 300}, {600, 300}, 0.2);
    // Zoom does not depend on the orbit permission, so the distance target must drop below 12
    // while both angle targets stay as they were.
    input->mouse_wheel(2.0f);
    frames(3);
    EXPECT_FLOAT_EQ(cam.velX, yaw);
    EXPECT_FLOAT_EQ(cam.velY, pitch);
    EXPECT_LT(cam.newDistance, 12.0f);
    frames(20);

    // Allowed: 200 px to the right turns the yaw target 2.4 degrees a pixel.
    MenuCamera::fixe_mask_rotate(true);
    input->drag({400, 300}, {600, 300}, 0.2);
    frames(20);
    // 200 * 120 * 0.02 = 480 degrees, which takes the target from -4 to 476: the yaw is not
    // wrapped at 360. The drag is level, so the pitch keeps its value.
    EXPECT_NEAR(cam.velX, yaw + 200 * 120 * 0.02f, 1e-2f);
    EXPECT_NEAR(cam.velY, pitch, 1e-3f);
    EXPECT_EQ(cam.touch.phase, runtime::TouchPhase::Moved);

    // Two fingers stop it: the orbit needs exactly one.
    const float turned = cam.velX;
    input->touch_down(0, {300, 300});
    input->touch_down(1, {900, 300});
    engine->step(kFrame);
    // Finger 0 moves far enough to turn both angles if it were alone; finger 1 resting on the
    // screen is what must prevent it.
    input->touch_move(0, {500, 400});
    engine->step(kFrame);
    EXPECT_FALSE(cam.orbit);
    EXPECT_FLOAT_EQ(cam.velX, turned);
    // Both fingers are lifted and the frames run so that no touch is left in the input state.
    input->touch_up(0, {500, 400});
    input->touch_up(1, {900, 300});
    frames(2);
}

TEST_F(MenuCameraTest, PitchTargetsStayInsideTheLimits) {
    MenuCamera& cam = hangar();
    struct Case {
        float asked, kept;
    };
    // The rig's limits are -5 and 50.
    for (Case c : {Case{100, 50}, Case{400, 40}, Case{-30, -5}}) {
        // Whole turns come off before the limits apply: 400 becomes 40 and is kept, while 100 is
        // cut to 50 and -30 is raised to -5.
        cam.SetValues(cam.velX, c.asked);
        engine->step(kFrame);
        EXPECT_FLOAT_EQ(cam.velY, c.kept) << "asked " << c.asked;
        EXPECT_GE(cam.y, -5.0f);
        EXPECT_LE(cam.y, 50.0f);
    }
}

TEST_F(MenuCameraTest, EachScreenHasAViewTheCameraEasesToTheShortWayRound) {
    // A screen asked for before the camera's first run wins over the start angles.
    start_scene(kHangar);
    // Called with no frame run yet, which is why this test does not use hangar(): that would step
    // once and set the start angles first.
    MenuCamera::show_screen("Customize");
    engine->step(kFrame);
    MenuCamera& cam = *MenuCamera::instance;
    EXPECT_FLOAT_EQ(cam.velX, -135.0f);
    EXPECT_FLOAT_EQ(cam.velY, 30.0f);
    EXPECT_FLOAT_EQ(cam.newDistance, 11.0f);
    frames(360);  // six seconds
    EXPECT_NEAR(cam.x, -135.0f, 0.5f);
    EXPECT_NEAR(cam.distance, 11.0f, 0.1f);

    // The player wound the yaw up two turns: Main (-4) is reached from 716.
    cam.x = cam.velX = 720.0f - 135.0f;
    // The yaw stands at 585. Main's -4 is the same direction as 356 or 716, and 716 is nearer (131
    // degrees against 229), so the camera does not unwind the turns.
    cam.ShowScreen("Main");
    EXPECT_FLOAT_EQ(cam.velX, 716.0f);
    // Every state of the screen manager has a view.
    for (const char* screen :
         {"Main", "Login", "PlaneSelect", "TrackSelect", "Customize", "Settings", "Loading",
          "Updateui", "Performanceui", "Introui", "ModeChoiceui", "Achivementui"}) {
        // A fresh capture for each screen, so a message names the screen that caused it.
        runtime::LogCapture log;
        cam.ShowScreen(screen);
        EXPECT_FALSE(log.contains("no view")) << screen;
    }

    runtime::LogCapture log;
    // An unknown screen must log its name and leave the target where the last known view put it.
    const float before = cam.velX;
    cam.ShowScreen("Garage");
    EXPECT_TRUE(log.contains("The hangar camera has no view for the screen \"Garage\""));
    EXPECT_FLOAT_EQ(cam.velX, before);
}

TEST_F(MenuCameraTest, WithoutAHangarCameraTheScreenManagersCallsAreLogged) {
    // An empty scene leaves no camera for the static calls to reach; they must log and return
    // instead of using a missing instance.
    start_scene("");
    engine->step(kFrame);
    runtime::LogCapture log;
    MenuCamera::show_screen("Main");
    MenuCamera::fixe_mask_rotate(true);
    EXPECT_TRUE(log.contains("No hangar camera to show the screen \"Main\""));
    EXPECT_TRUE(log.contains("No hangar camera for the touch orbit switch"));
}

TEST_F(MenuCameraTest, MouseOrbitTurnsByTheMouseAxesWhileTouchOrbitIsOff) {
    MenuCamera& cam = hangar();
    cam.allowTouchOrbit = false;
    const float yaw = cam.velX;
    // Puts the pointer at a known place first, in a frame of its own, so the later move to 510
    // counts as exactly 10 pixels.
    input->mouse_move({500, 300});
    engine->step(kFrame);
    input->mouse_button_down(1);  // "Fire2"
    engine->step(kFrame);
    input->mouse_move({510, 300});  // "Mouse X" 1.0
    engine->step(kFrame);
    EXPECT_TRUE(cam.orbit);
    // 1.0 * 120 * 0.02 = 2.4 degrees, the same rate for one unit of the mouse axis as for one
    // pixel of a finger.
    EXPECT_NEAR(cam.velX, yaw + 1.0f * 120 * 0.02f, 1e-3f);
    input->mouse_button_up(1);
}

TEST_F(MenuCameraTest, AViewSetsTheJetBelowPanelsAndAPortraitScreenStandsFartherOff) {
    MenuCamera& cam = hangar();
    cam.ShowScreen("ModeChoiceui");
    frames(900);
    // The jet sits below the middle of the view: the camera looks above it.
    const runtime::Transform& me = engine->find("MenuCameraRig")->transform();
    // Splitting this vector along the camera's own axes shows where the jet appears: 6.6 below the
    // centre, 0 to the side and 22 ahead, whatever the view's yaw and pitch.
    const Vector3 to_jet = Vector3(0, 2, 0) - me.position();
    EXPECT_NEAR(Vector3::dot(to_jet, me.up()), -6.6f, 0.05f);
    EXPECT_NEAR(Vector3::dot(to_jet, me.right()), 0.0f, 0.05f);
    EXPECT_NEAR(Vector3::dot(to_jet, me.forward()), 22.0f, 0.1f);

    // A screen taller than wide: 1.6 times as far along the view.
    input->set_screen_size(800, 1280);
    frames(900);
    // 22 * 1.6 = 35.2 along the view; only the screen size changed, so the camera must follow it
    // without another ShowScreen call.
    EXPECT_NEAR(Vector3::dot(Vector3(0, 2, 0) - me.position(), me.forward()), 22.0f * 1.6f, 0.2f);
    input->set_screen_size(1280, 720);
}

TEST_F(MenuCameraTest, InARoomTheCameraComesCloserRatherThanPassTheRoof) {
    MenuCamera& cam = hangar();
    cam.keepInRoom = true;
    cam.roomMin = Vector3(-50, 0.5, -50);
    cam.roomMax = Vector3(50, 6, 50);
    cam.ShowScreen("Customize");  // 11 m off, 30 degrees up: 7.5 m high
    frames(600);
    const runtime::Transform& me = engine->find("MenuCameraRig")->transform();
    // The roof cuts the line of sight: from the jet at height 2 up to 6 at 30 degrees is 4 / sin
    // 30 = 8 m, so the camera stops there instead of at 11.
    EXPECT_NEAR(me.position().y, 6.0f, 0.01f);
    // Still on its line of sight to the jet.
    const Vector3 to_jet = (Vector3(0, 2, 0) - me.position()).normalized();
    EXPECT_GT(Vector3::dot(me.forward(), to_jet), 0.999f);
}

/* SMALL MENU COMPONENTS */

class SmallMenuTest : public MenuCameraTest {};

TEST_F(SmallMenuTest, TheLogoFollowsTheStoredLanguage) {
    struct Case {
        const char* stored;  // null: none
        const char* shown;
    };
    // A null language leaves the key unset, and the logo must then be the English one.
    for (Case c : {Case{nullptr, "Menu/RewardCoin"}, Case{"English", "Menu/RewardCoin"},
                   Case{"Arabic", "Menu/RewardRuby"}}) {
        assets.write("scenes/Logo.json", R"({"objects": [{"name": "Logo", "components": [
            {"type": "UI::Image"}, {"type": "MAINCONTROLLER::customlogo",
             "fields": {"logos": ["res:Menu/RewardCoin", "res:Menu/RewardRuby"]}}]}]})");
        assets.scenes({"Logo"});
        start_game([&](runtime::KeyValueStore& s) {
            if (c.stored) s.set_string("langage", c.stored);
        });
        engine->load_scene_now("Logo");
        engine->step(kFrame);
        auto* image = engine->find("Logo")->get_component<runtime::Image>();
        EXPECT_EQ(image->sprite.path(), c.shown) << (c.stored ? c.stored : "none");
        // The engine goes before the store it uses, and the database file last, once the store is
        // closed. Otherwise the language of one case would still be stored in the next.
        engine.reset();
        store.reset();
        std::filesystem::remove(assets.root() / "store.db");
    }
}

TEST_F(SmallMenuTest, SliderReadsTheSliderNamedSlider) {
    start_scene(R"({"name": "Canvas", "components": [{"type": "UI::Canvas"}], "children": [
                     {"name": "Slider", "components": [{"type": "UI::RectTransform"},
                      {"type": "UI::Slider", "fields": {"value": 0.25}}]}]},
                   {"name": "Reader", "components": [{"type": "MAINCONTROLLER::SLIDER"}]})");
    engine->step(kFrame);
    auto& reader = *engine->find("Reader")->get_component<MAINCONTROLLER::SLIDER>();
    // The reader's scene entry names no slider, so a set reference here means the component found
    // it by name.
    ASSERT_TRUE(reader.mySlider);
    // Moves off the initial 0.25, so SetHealth() must read the slider's present value to give
    // 0.75.
    reader.mySlider->set_value(0.75f);
    reader.SetHealth();
    EXPECT_FLOAT_EQ(reader.speed, 0.75f);
}

}  // namespace
