/*
 * Checks the chase camera's movement and camera switching, then the weapon and gear panel, on
 * small scenes built in code. SetUp only registers the types; a test calls start() itself, so one
 * test can run several engines in turn. Components are added before the first frame, and results
 * are read after a frame or right after a direct call.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "flight/FlightView.h"
#include "flight/SHOOT.h"
#include "runtime/Animator.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/camera/Camera.h"

namespace {

using namespace Stratoform;
using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;

class FlightViewTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
    }
    // Camera and listener get the same state, so an object that is off neither renders nor hears.
    // on() reads the camera alone.
    GameObject& camera_object(Engine& e, const std::string& name, bool on) {
        GameObject& o = e.create_object(name);
        o.add_component<runtime::Camera>()->set_enabled(on);
        o.add_component<runtime::AudioListener>()->set_enabled(on);
        return o;
    }
    static bool on(GameObject& o) { return o.get_component<runtime::Camera>()->enabled(); }
};

TEST_F(FlightViewTest, WithoutAJetTaggedPlayerTheChaseCameraStaysPut) {
    Engine& e = start();
    GameObject& cam = camera_object(e, "Chase", true);
    cam.transform().set_position(Vector3(5, 6, 7));
    cam.add_component<FlightView>();
    e.run_frames(10, 0.02f);
    EXPECT_EQ(cam.transform().position(), Vector3(5, 6, 7));
}

TEST_F(FlightViewTest, SwitchingCyclesTheListAndTheOwnCameraReturnsWhenNoneIsOn) {
    Engine& e = start();
    GameObject& own = camera_object(e, "Chase", true);
    auto* view = own.add_component<FlightView>();
    GameObject& a = camera_object(e, "A", false);
    GameObject& b = camera_object(e, "B", false);

    view->SwitchCameras();  // empty list: back to 0, nothing switched on
    EXPECT_EQ(view->indexCamera, 0);

    // The order of adding sets the index: A is 0 and B is 1. SwitchCameras advances before it
    // switches on, so the first call from 0 selects B and the next wraps to A.
    view->AddCamera(&a);
    view->AddCamera(&b);
    view->SwitchCameras();
    EXPECT_EQ(view->indexCamera, 1);
    EXPECT_TRUE(on(b));
    EXPECT_FALSE(on(a));
    view->SwitchCameras();  // wraps
    EXPECT_EQ(view->indexCamera, 0);
    EXPECT_TRUE(on(a));
    EXPECT_FALSE(on(b));

    // B is already off from the last switch, so this leaves no camera on. The view turns its own
    // back on during the following frame, not at once.
    a.get_component<runtime::Camera>()->set_enabled(false);
    own.get_component<runtime::Camera>()->set_enabled(false);
    e.run_frames(1, 0.02f);
    EXPECT_TRUE(on(own));
}

TEST_F(FlightViewTest, AFarCameraClosesAGreaterShareOfItsGap) {
    // Returns the part of the gap closed in one frame: 100 m shrinking to 60 m would give 0.4. The
    // engine is reset so that the runs share nothing, which also ends the life of the objects, so
    // the distance is read first.
    auto share_closed = [&](float behind) {
        Engine& e = start();
        GameObject& jet = e.create_object("Jet");
        jet.set_tag("Player");
        GameObject& cam = camera_object(e, "Chase", true);
        auto* view = cam.add_component<FlightView>();
        view->Target = &jet;
        view->Offset = Vector3(10, 0, 10);
        // Settled offset direction: straight behind the jet.
        view->positionTargetUp = Vector3(0, 0, -1);
        Vector3 desired(0, 0, -10);
        cam.transform().set_position(desired + Vector3(0, 0, -behind));
        e.run_frames(1, 0.02f);
        float left = Vector3::distance(cam.transform().position(), desired);
        engine.reset();
        return 1.0f - left / behind;
    };
    float near_share = share_closed(10.0f);
    float far_share = share_closed(100.0f);
    EXPECT_GT(near_share, 0.0f);
    // Easing at a fixed rate would close equal shares at 10 m and 100 m. The factor of five shows
    // that the rate itself grows with the gap.
    EXPECT_GT(far_share, near_share * 5.0f);
}

TEST_F(FlightViewTest, ShootFollowsWhicheverJetIsTaggedPlayerAndFlipLowersTheGear) {
    Engine& e = start();
    GameObject& panel = e.create_object("Buttons");
    auto* animator = panel.add_component<runtime::Animator>();
    auto* shoot = panel.add_component<SHOOT>();
    e.run_frames(1, 0.02f);
    // Nothing here is tagged Player, so controllerwp is still null after a frame and LaunchWeapon
    // has to cope without a jet.
    EXPECT_FALSE(shoot->controllerwp);
    shoot->LaunchWeapon();  // nothing to fire yet: harmless
    shoot->flip();
    EXPECT_EQ(shoot->m_State, SHOOT::GearState::Lowered);
    // The gear state reaches the animator as an integer, so Lowered must keep matching 1 there.
    EXPECT_EQ(animator->get_integer("GearState"), 1);
}

}  // namespace
