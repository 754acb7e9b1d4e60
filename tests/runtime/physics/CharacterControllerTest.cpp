/*
 * Drives a character controller through a small static scene and checks the flags, resting place,
 * velocity and hit reports of its moves. The fixture builds a floor, a wall and a walker; the
 * tests then call move() directly and read the walker's transform. A move takes effect at once,
 * while bodies and trigger reports wait for the next step(). Hits met on the way reach the Pusher
 * on the same object, which records them and, on request, passes on an impulse.
 */
#include "PhysicsTestSupport.h"
#include "runtime/physics/ControllerHitHandler.h"

namespace phys_test {
namespace {

// Keeps the hits of its mover and pushes what it hits, as the walk mode does.
class Pusher : public Component, public ControllerHitHandler {
  public:
    std::vector<ControllerColliderHit> hits;
    bool push = false;
    static constexpr const char* type_name = "PhysicsTest::Pusher";
    static void describe(TypeBuilder<Pusher>&) {}
    void onControllerColliderHit(const ControllerColliderHit& hit) override {
        hits.push_back(hit);
        // Static scenery has no rigidbody, so this is null for the floor and the wall.
        Rigidbody* body = hit.rigidbody.get();
        if (push && body && !body->isKinematic)
            body->add_force_at_position(hit.move_direction * 5.0f, hit.point, ForceMode::Impulse);
    }
};

class CharacterControllerTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        registry.add<Pusher>();
        // The floor's top lies at y = -0.5 + 0.5 = 0 and the wall's near face at x = 5.5 - 0.5 =
        // 5.
        box("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
        box("Wall", Vector3(5.5f, 2, 0), Vector3(1, 4, 40));
        // The capsule reaches 1 below its centre, so at 1.2 it hangs 0.2 above the floor and
        // starts ungrounded.
        GameObject& walker = make("Walker", Vector3(0, 1.2f, 0));
        mover = walker.add_component<CharacterController>();
        pusher = walker.add_component<Pusher>();
        step();
    }
    CharacterController* mover = nullptr;
    Pusher* pusher = nullptr;
};

TEST_F(CharacterControllerTest, FallingOntoTheFloorStopsAtItAndIsGrounded) {
    EXPECT_FALSE(mover->is_grounded());
    CollisionFlags flags = mover->move(Vector3(0, -1, 0));
    EXPECT_EQ(flags, CollisionFlags::Below);
    EXPECT_TRUE(mover->is_grounded());
    // Capsule bottom (1 below the centre) rests a skin above the floor.
    EXPECT_NEAR(mover->transform().position().y, 1.0f + mover->skinWidth, 0.01f);
    ASSERT_EQ(pusher->hits.size(), 1u);
    EXPECT_EQ(pusher->hits[0].game_object()->name(), "Floor");
    EXPECT_TRUE(approximately(pusher->hits[0].normal, Vector3::up(), 1e-3f));
    // Standing still on the ground and pressing down keeps it grounded.
    EXPECT_EQ(mover->move(Vector3(0, -0.01f, 0)), CollisionFlags::Below);
    EXPECT_NEAR(mover->transform().position().y, 1.0f + mover->skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallSlidesAlongIt) {
    mover->move(Vector3(0, -1, 0));
    // Diagonally into the wall (its face at x = 5) while pressed to the ground.
    Vector3 before = mover->transform().position();
    CollisionFlags flags = CollisionFlags::None;
    // Twenty moves ask for 10 m along both x and z, and the wall ends the x part. Only the last
    // move's flags are kept, when wall and floor are both touched.
    for (int i = 0; i < 20; ++i) flags = mover->move(Vector3(0.5f, -0.1f, 0.5f));
    EXPECT_TRUE(any(flags & CollisionFlags::Sides));
    EXPECT_TRUE(any(flags & CollisionFlags::Below));
    const Vector3 after = mover->transform().position();
    EXPECT_NEAR(after.x, 5.0f - 0.5f - mover->skinWidth, 0.005f);
    EXPECT_NEAR(after.z - before.z, 10.0f, 0.05f);  // the move along the wall is kept
    EXPECT_NEAR(after.y, before.y, 0.01f);
}

TEST_F(CharacterControllerTest, ACeilingIsReportedAbove) {
    // The underside is at 3 - 0.25 = 2.75, and the capsule's top is 1 above its centre.
    box("Ceiling", Vector3(0, 3, 0), Vector3(4, 0.5f, 4));
    EXPECT_EQ(mover->move(Vector3(0, 2, 0)), CollisionFlags::Above);
    EXPECT_NEAR(mover->transform().position().y, 2.75f - 1.0f - mover->skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, TheWalkModesGroundProbeSeesTheFloorNotTheMover) {
    mover->move(Vector3(0, -1, 0));
    // From the character's position, its radius, over half its height.
    RaycastHit hit;
    // The sphere starts inside the mover's own capsule, which must not be reported. Its centre is
    // 1 + skin above the floor, so with radius 0.5 it travels 0.5 + skin.
    ASSERT_TRUE(Physics::sphere_cast(mover->transform().position(), mover->radius, Vector3::down(),
                                     hit, mover->height / 2.0f, true));
    EXPECT_EQ(hit.game_object()->name(), "Floor");
    EXPECT_TRUE(approximately(hit.normal, Vector3::up(), 1e-3f));
    EXPECT_NEAR(hit.distance, 0.5f + mover->skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, VelocityIsTheDistanceMovedOverTheStep) {
    mover->move(Vector3(0, -1, 0));
    // No engine step runs between the moves, so the time is set by hand: 0.1 m / 0.02 s = 5 m/s.
    engine->time_state().delta_time = 0.02f;
    mover->move(Vector3(0.1f, 0, 0));
    EXPECT_TRUE(approximately(mover->velocity(), Vector3(5, 0, 0), 1e-3f));
}

TEST_F(CharacterControllerTest, BodiesArePushedOnlyByTheHitHandler) {
    mover->move(Vector3(0, -1, 0));
    Rigidbody& crate = ball("Crate", Vector3(2, 1.0f, 0), 0.5f, true);
    step(5);
    // The round without a push comes first, as it must leave the crate in place for the second.
    // Radii of 0.5 each leave a 1 m gap between centres 2 m apart, just what one move covers.
    for (bool push : {false, true}) {
        pusher->push = push;
        pusher->hits.clear();
        const Vector3 start = crate.position();
        mover->move(Vector3(1.0f, 0, 0));  // runs into the crate
        ASSERT_FALSE(pusher->hits.empty());
        EXPECT_EQ(pusher->hits.back().rigidbody.get(), &crate);
        step();
        if (push) {
            EXPECT_GT(crate.velocity().x, 1.0f);
        } else {
            EXPECT_NEAR(crate.velocity().x, 0.0f, 1e-3f);
            EXPECT_NEAR(crate.position().x, start.x, 1e-3f);
        }
        mover->move(Vector3(-1.0f, 0, 0));
    }
}

TEST_F(CharacterControllerTest, ItWalksThroughTriggersAndTheyHearIt) {
    mover->move(Vector3(0, -1, 0));
    // Spans x = 1.75 to 2.25, so eight moves of 0.5 m carry the walker clear of it but not as far
    // as the wall.
    BoxCollider& gate = box("Gate", Vector3(2, 1, 0), Vector3(0.5f, 2, 2));
    gate.isTrigger = true;
    ContactLog& log = log_on(gate.game_object(), "gate");
    step();
    for (int i = 0; i < 8; ++i) {
        mover->move(Vector3(0.5f, -0.05f, 0));
        step();
    }
    EXPECT_GT(mover->transform().position().x, 3.5f);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"gate:trigger-enter:Walker", "gate:trigger-exit:Walker"}));
}

}  // namespace
}  // namespace phys_test
