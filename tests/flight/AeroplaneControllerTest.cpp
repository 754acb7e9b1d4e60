#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "flight/AeroplaneController.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"

namespace {

using runtime::Engine;
using runtime::GameObject;
using runtime::Quaternion;
using runtime::Rigidbody;
using runtime::Vector3;
using Stratoform::AeroplaneController;

// Feeds the model once per physics step, as a control adapter does.
class TestPilot : public runtime::Component {
  public:
    float roll = 0, pitch = 0, yaw = 0, throttle = 0;
    bool flying = false;
    static constexpr const char* type_name = "Test::Pilot";
    static void describe(runtime::TypeBuilder<TestPilot>&) {}
    void onFixedUpdate() override {
        if (flying) get_component<AeroplaneController>()->Move(roll, pitch, yaw, throttle, false);
    }
};

// A jet body in empty air: no gravity, no drag, so what changes its motion is
// the model's own forces and torques.
class AeroplaneControllerTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        registry.add<TestPilot>();
        start();
        GameObject& jet = engine->create_object("Jet");
        jet.transform().set_position({0, 500, 0});
        body = jet.add_component<Rigidbody>();
        body->useGravity = false;
        body->drag = 0.0f;
        body->angularDrag = 0.0f;
        plane = jet.add_component<AeroplaneController>();
        pilot = jet.add_component<TestPilot>();
        engine->step(0.0f);  // first run: the model takes its body
    }
    // One physics step with the model fed by the test.
    void fly(float roll, float pitch, float yaw = 0.0f, float throttle = 0.0f) {
        pilot->roll = roll, pilot->pitch = pitch, pilot->yaw = yaw, pilot->throttle = throttle;
        pilot->flying = true;
        engine->step(0.02f);  // exactly one physics step
    }
    Rigidbody* body = nullptr;
    AeroplaneController* plane = nullptr;
    TestPilot* pilot = nullptr;
};

TEST_F(AeroplaneControllerTest, TakesItsBodyAndBaseEnginePowerWhenItFirstRuns) {
    EXPECT_EQ(plane->m_Rigidbody.get(), body);
    EXPECT_EQ(plane->m_MaxEnginePower, 40.0f);
}

TEST_F(AeroplaneControllerTest, WithoutInputItLevelsItselfAndPitchesUpInABankedTurn) {
    plane->transform().set_rotation(Quaternion::euler(0, 0, 30));
    plane->Move(0, 0, 0, 0, false);
    float bank = plane->RollAngle;
    EXPECT_NEAR(std::abs(bank), 30.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(plane->RollInput, -bank * plane->m_AutoRollLevel, 1e-5f);
    float banked = std::sin(bank);
    EXPECT_NEAR(
        plane->PitchInput,
        -plane->PitchAngle * plane->m_AutoPitchLevel - banked * banked * plane->m_AutoTurnPitch,
        1e-5f);
    EXPECT_LT(plane->PitchInput, 0.0f);  // nose up

    // A given pitch input gets no banked-turn correction.
    plane->Move(0, 0.3f, 0, 0, false);
    EXPECT_FLOAT_EQ(plane->PitchInput, 0.3f);
}

TEST_F(AeroplaneControllerTest, LiftFadesToNothingAtTheZeroLiftSpeed) {
    struct Case {
        float speed;
        bool lifts;
    };
    for (Case c : {Case{100.0f, true}, Case{300.0f, false}, Case{350.0f, false}}) {
        plane->transform().set_rotation(Quaternion::identity());
        body->set_angular_velocity(Vector3::zero());
        body->set_velocity({0, 0, c.speed});
        plane->m_DragIncreaseFactor = 0.0f;
        fly(0, 0);
        if (c.lifts) {
            // lift = v^2 * 0.002 * (1 - v/300) on a 1 kg body for one 0.02 s step
            float lift = c.speed * c.speed * 0.002f * (1.0f - c.speed / 300.0f);
            EXPECT_NEAR(body->velocity().y, lift * 0.02f, 0.02f) << c.speed;
        } else {
            EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f) << c.speed;
        }
    }
}

TEST_F(AeroplaneControllerTest, FlyingBackwardsGivesNoControlTorque) {
    body->set_velocity({0, 0, -50});
    fly(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(plane->ForwardSpeed, 0.0f);
    EXPECT_NEAR(body->angular_velocity().magnitude(), 0.0f, 1e-6f);
    EXPECT_EQ(body->angularDrag, 0.0f);
}

TEST_F(AeroplaneControllerTest, ThrottleRisesAtItsChangeSpeedAndTheBrakeLeavesTheModelWorking) {
    body->set_velocity({0, 0, 100});
    for (int i = 0; i < 50; ++i) fly(0, 0, 0, 1.0f);  // one second of full throttle input
    EXPECT_NEAR(plane->Throttle, 0.3f, 1e-3f);
    EXPECT_NEAR(plane->EnginePower, 0.3f * 40.0f, 1e-2f);
    plane->m_MaxEnginePower = 0.0f;  // the brake
    float before = body->velocity().magnitude();
    plane->m_DragIncreaseFactor = 0.001f;
    body->drag = 0.0f;
    for (int i = 0; i < 10; ++i) fly(0, 0, 0, 1.0f);
    EXPECT_EQ(plane->EnginePower, 0.0f);
    EXPECT_GT(body->drag, 0.0f);  // speed-dependent drag still applied
    EXPECT_LT(body->velocity().magnitude(), before);
}

TEST_F(AeroplaneControllerTest, AltitudeWithoutGroundIsTheHeight) {
    fly(0, 0);
    EXPECT_NEAR(plane->Altitude, plane->transform().position().y, 1e-3f);
}

}  // namespace
