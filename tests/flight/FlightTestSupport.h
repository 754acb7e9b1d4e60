#pragma once

// A running engine with helpers to build aircraft, targets and walls in code.

#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "flight/AIController.h"
#include "flight/FlightSystem.h"
#include "runtime/Random.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"

namespace flight_test {

using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector3;

// One frame of exactly one physics step.
constexpr float kStep = 0.02f;

class FlightTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        runtime::Random::init_state(1);
        start();
    }

    // An aircraft body flown by a FlightSystem; gravity off unless asked.
    Stratoform::FlightSystem* makeJet(const std::string& name, Vector3 position,
                                      Quaternion rotation = Quaternion::identity(),
                                      bool gravity = false) {
        GameObject& jet = engine->create_object(name);
        jet.transform().set_position_and_rotation(position, rotation);
        auto* body = jet.add_component<runtime::Rigidbody>();
        body->useGravity = gravity;
        body->drag = 0.0f;
        body->angularDrag = 0.0f;
        return jet.add_component<Stratoform::FlightSystem>();
    }

    GameObject& makeTarget(const std::string& name, const std::string& tag, Vector3 position) {
        GameObject& o = engine->create_object(name);
        o.set_tag(tag);
        o.transform().set_position(position);
        return o;
    }

    // A static box (scenery) centred at `center`.
    GameObject& makeWall(Vector3 center, Vector3 size) {
        GameObject& o = engine->create_object("Wall");
        o.transform().set_position(center);
        o.add_component<runtime::BoxCollider>()->size = size;
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step(kStep);
    }
    // First-run hooks only, no physics step and no frame time.
    void firstRun() { engine->step(0.0f); }
    float now() const { return static_cast<float>(engine->time_state().time); }
};

}  // namespace flight_test
