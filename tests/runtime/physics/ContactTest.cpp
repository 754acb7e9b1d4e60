/*
 * Checks which contact and trigger reports the physics world sends, to whom, in what order and
 * with what data. Most tests place bodies and scenery with the fixture's helpers, attach a
 * ContactLog to the objects that should hear something, run a fixed number of steps and compare
 * the recorded lines. Others cover ignored pairs, reports that destroy objects or throw, and
 * bodies fast enough to cross scenery between two steps. Distances are chosen for a step of 0.02
 * s, so changing a speed or a step count means working out again where the bodies end up.
 */
#include "PhysicsTestSupport.h"

namespace phys_test {
namespace {

using Lines = std::vector<std::string>;

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, ABodyLandingOnTerrainAndBouncingOffReportsBeginStayEnd) {
    // The corner is at -20 and the side is 40, so the flat ground is centred under the ball at
    // height 0.
    TerrainCollider& ground = terrain("Ground", Vector3(-20, 0, -20), 40.0f);
    ground.bounciness = 0.8f;
    Rigidbody& rb = ball("Ball", Vector3(0, 3, 0), 0.5f, true);
    rb.get_component<SphereCollider>()->bounciness = 0.8f;
    ContactLog& ball_log = log_on(rb.game_object(), "ball");
    ContactLog& ground_log = log_on(ground.game_object(), "ground");

    Vector3 velocity_at_exit;
    // Stops at the first exit, so a second bounce adds no lines; the cap of 100 steps ends the
    // loop if the ball never leaves. The velocity is read after each step and so ends as that of
    // the exit step.
    for (int i = 0; i < 100 && ball_log.count("exit") == 0; ++i) {
        step();
        velocity_at_exit = rb.velocity();
    }
    ASSERT_GE(ball_log.lines.size(), 2u);
    EXPECT_EQ(ball_log.lines.front(), "ball:enter:Ground");
    EXPECT_EQ(ball_log.lines.back(), "ball:exit:Ground");
    // Skips the first and last lines, which are the enter and the exit. With just those two lines
    // the body never runs.
    for (std::size_t i = 1; i + 1 < ball_log.lines.size(); ++i)
        EXPECT_EQ(ball_log.lines[i], "ball:stay:Ground");
    EXPECT_GT(velocity_at_exit.y, 2.0f);  // on its way back up

    // The terrain hears the same story about the ball.
    ASSERT_EQ(ground_log.lines.size(), ball_log.lines.size());
    EXPECT_EQ(ground_log.lines.front(), "ground:enter:Ball");
    EXPECT_EQ(ground_log.lines.back(), "ground:exit:Ball");

    // The record of the first contact: where, which way, how hard.
    const Collision& landing = ball_log.collisions.front();
    // A record is told from the receiver's side: collider, game_object and rigidbody name the
    // other party, and this_collider the receiver's own shape. Terrain has no body, so rigidbody
    // is empty here.
    EXPECT_EQ(landing.collider.get(), &ground);
    EXPECT_EQ(landing.game_object.get(), &ground.game_object());
    EXPECT_FALSE(landing.rigidbody);
    ASSERT_FALSE(landing.contacts.empty());
    EXPECT_NEAR(landing.contacts[0].point.y, 0.0f, 0.1f);  // it sank in a little
    EXPECT_TRUE(approximately(landing.contacts[0].normal, Vector3::up(), 1e-3f));
    EXPECT_EQ(landing.contacts[0].this_collider.get(), rb.get_component<SphereCollider>());
    // The ground is still, so this is the ball's own velocity at impact. A fall of 2.5 m under
    // normal gravity gives sqrt(2 * 9.81 * 2.5), about 7.0 m/s.
    EXPECT_LT(landing.relative_velocity.y, -7.0f);  // fell about 2.5 m
    EXPECT_GT(landing.impulse.y, 0.0f);
    // The same contact from the other side: the ball is now the other party, and the normal and
    // impulse change sign.
    const Collision& seen_by_ground = ground_log.collisions.front();
    EXPECT_EQ(seen_by_ground.rigidbody.get(), &rb);
    EXPECT_TRUE(approximately(seen_by_ground.contacts[0].normal, Vector3::down(), 1e-3f));
    EXPECT_LT(seen_by_ground.impulse.y, 0.0f);
}

TEST_F(ContactTest, ARestingBodyStaysInContact) {
    box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    // Radius 0.5 at height 0.5 puts the ball in touch with the floor from the start.
    Rigidbody& rb = ball("Ball", Vector3(0, 0.5f, 0), 0.5f, true);
    ContactLog& log = log_on(rb.game_object(), "ball");
    step(30);
    EXPECT_EQ(log.count("enter"), 1);
    // One of the 30 steps goes to the enter, which leaves 29 at most; the bound allows a few to be
    // lost while it settles.
    EXPECT_GE(log.count("stay"), 25);
    EXPECT_EQ(log.count("exit"), 0);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, ATriggerReportsEnterAndExitOnceEach) {
    BoxCollider& zone = box("Zone", Vector3::zero(), Vector3(2, 2, 2));
    zone.isTrigger = true;
    // The zone spans -1 to 1, so a ball of radius 0.5 overlaps it from x = -1.5 to 1.5. At 5 m/s,
    // 150 steps (3 s) take it from -5 to about 10, well past the far side.
    Rigidbody& rb = ball("Ball", Vector3(-5, 0, 0), 0.5f);
    rb.set_velocity(Vector3(5, 0, 0));
    ContactLog& zone_log = log_on(zone.game_object(), "zone");
    ContactLog& ball_log = log_on(rb.game_object(), "ball");
    step(150);
    EXPECT_EQ(zone_log.lines, (Lines{"zone:trigger-enter:Ball", "zone:trigger-exit:Ball"}));
    EXPECT_EQ(ball_log.lines, (Lines{"ball:trigger-enter:Zone", "ball:trigger-exit:Zone"}));
    // It passed through untouched.
    EXPECT_TRUE(approximately(rb.velocity(), Vector3(5, 0, 0), 1e-5f));
    EXPECT_GT(rb.position().x, 5.0f);
}

TEST_F(ContactTest, ATriggerOnABodyRidesAlongAndReportsToTheBody) {
    GameObject& pickup_zone = make("Scoop", Vector3(-5, 0, 0));
    auto* carrier = pickup_zone.add_component<Rigidbody>();
    carrier->useGravity = false;
    // The trigger sits on a child with no body of its own, so its reports go to the log on the
    // parent, which holds the Rigidbody.
    GameObject& scoop = make("Mouth", Vector3(-5, 0, 0), &pickup_zone);
    auto* mouth = scoop.add_component<SphereCollider>();
    mouth->isTrigger = true;
    box("Crate", Vector3(5, 0, 0), Vector3(1, 1, 1));
    ContactLog& log = log_on(pickup_zone, "scoop");
    carrier->set_velocity(Vector3(10, 0, 0));
    // 60 steps at 10 m/s cover 12 m, from x = -5 to 7, beyond the crate's far face at 5.5.
    step(60);
    EXPECT_EQ(log.lines, (Lines{"scoop:trigger-enter:Crate", "scoop:trigger-exit:Crate"}));
    EXPECT_GT(carrier->position().x, 6.0f);  // a trigger does not stop its body
}

TEST_F(ContactTest, IgnoredPairsNeverCollide) {
    // The plain round shows that the same setup does collide, without which the silent round would
    // prove nothing. The pairs are 50 m apart in z so that they cannot meet each other.
    for (bool ignored : {false, true}) {
        const float z = ignored ? 50.0f : 0.0f;
        Rigidbody& a = ball("A", Vector3(-3, 0, z));
        Rigidbody& b = ball("B", Vector3(3, 0, z));
        a.set_velocity(Vector3(5, 0, 0));
        b.set_velocity(Vector3(-5, 0, 0));
        ContactLog& log = log_on(a.game_object(), "a");
        if (ignored) {
            Physics::ignore_collision(*a.get_component<Collider>(), *b.get_component<Collider>());
            // Asked with the two colliders swapped, since the ignored pair has no order.
            EXPECT_TRUE(Physics::is_ignoring_collision(*b.get_component<Collider>(),
                                                       *a.get_component<Collider>()));
        }
        // In 1.6 s an undisturbed ball travels 8 m, from -3 to 5. Otherwise the two meet around x
        // = 0 after half a second and turn back.
        step(80);
        if (ignored) {
            EXPECT_TRUE(log.lines.empty());
            EXPECT_TRUE(approximately(a.velocity(), Vector3(5, 0, 0), 1e-5f));
            EXPECT_GT(a.position().x, 3.0f);
        } else {
            EXPECT_EQ(log.count("enter"), 1);
            EXPECT_LT(a.position().x, 0.0f);  // bounced back
        }
    }
}

TEST_F(ContactTest, IgnoringAHierarchyCoversEveryColliderBelowItsRoot) {
    // An aircraft of two parts and a fast shot fired from inside it.
    GameObject& jet = make("Jet", Vector3::zero());
    jet.add_component<BoxCollider>()->size = Vector3(2, 1, 6);
    // The collider was added to an active object, so a size set afterwards needs a rebuild to
    // reach the shape.
    jet.get_component<BoxCollider>()->rebuild();
    auto* body = jet.add_component<Rigidbody>();
    body->useGravity = false;
    GameObject& wing = make("Wing", Vector3(0, 0, 4), &jet);
    wing.add_component<BoxCollider>()->size = Vector3(8, 0.2f, 1);
    wing.get_component<BoxCollider>()->rebuild();
    Rigidbody& shot = ball("Shot", Vector3(0, 0, 0), 0.1f);
    // Passing the object instead of a collider covers the box on the jet itself and the one on its
    // child wing.
    Physics::ignore_collision(*shot.get_component<Collider>(), jet);
    shot.set_velocity(Vector3(0, 0, 300));
    ContactLog& jet_log = log_on(jet, "jet");
    ContactLog& shot_log = log_on(shot.game_object(), "shot");
    // 0.1 s at 300 m/s is 30 m, so the shot leaves through both the hull, which ends at z = 3, and
    // the wing at z = 3.5 to 4.5.
    step(5);
    EXPECT_TRUE(jet_log.lines.empty());
    EXPECT_TRUE(shot_log.lines.empty());
    EXPECT_GT(shot.position().z, 20.0f);
    // Compared exactly: even a slight push from the shot would show here.
    EXPECT_EQ(body->velocity(), Vector3::zero());

    // Undoing it lets them meet again.
    shot.transform().set_position(Vector3(0, 0, -10));
    shot.set_velocity(Vector3(0, 0, 50));
    // The last argument lifts the ignore. From z = -10 the shot could cover 20 m in these steps,
    // so it reaches the hull's rear face at z = -3.
    Physics::ignore_collision(*shot.get_component<Collider>(), jet, false);
    step(20);
    EXPECT_EQ(shot_log.count("enter"), 1);
}

TEST_F(ContactTest, DisablingAColliderForgetsWhatItIgnored) {
    Rigidbody& a = ball("A", Vector3(-3, 0, 0));
    Rigidbody& b = ball("B", Vector3(3, 0, 0));
    Collider& ca = *a.get_component<Collider>();
    Collider& cb = *b.get_component<Collider>();
    Physics::ignore_collision(ca, cb);
    // Disabling one side of the pair is enough, and no step is needed between off and on.
    ca.set_enabled(false);
    ca.set_enabled(true);
    EXPECT_FALSE(Physics::is_ignoring_collision(ca, cb));
}

TEST_F(ContactTest, ContactsOfChildCollidersGoToTheBodysObject) {
    box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject& cart = make("Cart", Vector3(0, 2, 0));
    cart.add_component<Rigidbody>();
    // The position is in world space, so the wheel hangs 0.5 below the cart. It is the only
    // collider, and the cart lands on it.
    GameObject& wheel = make("Wheel", Vector3(0, 1.5f, 0), &cart);
    wheel.add_component<SphereCollider>();
    ContactLog& cart_log = log_on(cart, "cart");
    ContactLog& wheel_log = log_on(wheel, "wheel");
    step(60);
    EXPECT_EQ(cart_log.count("enter"), 1);
    // The wheel has a log but no body. The report goes to the cart alone, and this_collider tells
    // which part touched.
    EXPECT_TRUE(wheel_log.lines.empty());
    ASSERT_FALSE(cart_log.collisions.empty());
    EXPECT_EQ(cart_log.collisions[0].contacts[0].this_collider.get(),
              wheel.get_component<SphereCollider>());
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, ABodyTurnedByGameCodeFarFromTheOriginKeepsItsContacts) {
    // At 15000 neighbouring float values are about 0.001 apart, so a position worked out again
    // from a new rotation shifts slightly. Such shifts must not break a resting contact.
    const Vector3 far(15000, 0, 15000);
    box("Floor", far + Vector3(0, -0.5f, 0), Vector3(100, 1, 100));
    GameObject& cart = make("Cart", far + Vector3(0, 1, 0));
    // Kept inactive until both wheels and the body are in place, so that the cart starts as a
    // whole.
    cart.set_active(false);
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = make("Wheel", far + Vector3(x, 0.5f, 0), &cart);
        wheel.add_component<SphereCollider>();
    }
    cart.add_component<Rigidbody>();
    cart.set_active(true);
    ContactLog& log = log_on(cart, "cart");
    step(30);
    // Required before the turning starts, as the later counts show a lost contact only against
    // this figure. The turn then grows by half a degree a step, up to 29.5 degrees.
    ASSERT_EQ(log.count("enter"), 2);  // one per wheel
    for (int i = 0; i < 60; ++i) {
        // As a flight model sets its rotation every step.
        cart.transform().set_rotation(Quaternion::euler(0, 0.5f * float(i), 0));
        step();
    }
    EXPECT_EQ(log.count("enter"), 2);
    EXPECT_EQ(log.count("exit"), 0);
}

TEST_F(ContactTest, ABodyDestroyedMidContactReportsNothingMore) {
    BoxCollider& floor = box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody& rb = ball("Ball", Vector3(0, 0.5f, 0), 0.5f, true);
    ContactLog& ball_log = log_on(rb.game_object(), "ball");
    ContactLog& floor_log = log_on(floor.game_object(), "floor");
    Lines ball_lines;
    // The log dies with the ball, so its lines are also copied to a list that outlives it.
    ball_log.echo = &ball_lines;
    ball_log.destroySelfOn = 3;  // during its second stay report
    step(20);
    EXPECT_EQ(ball_lines, (Lines{"ball:enter:Floor", "ball:stay:Floor", "ball:stay:Floor"}));
    // The floor heard each step's report once and nothing after the ball went.
    EXPECT_EQ(floor_log.lines, (Lines{"floor:enter:Ball", "floor:stay:Ball", "floor:stay:Ball"}));
    // The ball was the only body; the floor is a collider without one.
    EXPECT_EQ(world().body_count(), 0u);
}

TEST_F(ContactTest, DestroyingTheOtherSideInsideAReportIsSafe) {
    // The ball is older, so it hears of the contact first.
    Rigidbody& rb = ball("Ball", Vector3(0, 0.6f, 0), 0.5f, true);
    // Made after the ball on purpose: the order of creation decides who is told first, and the
    // floor has to be destroyed before its own turn.
    BoxCollider& floor = box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    ContactLog& ball_log = log_on(rb.game_object(), "ball");
    Lines floor_lines;
    // Echoed for the same reason as above: the floor's log is gone by the time the lines are
    // checked.
    log_on(floor.game_object(), "floor").echo = &floor_lines;
    ball_log.destroyOnEnter = &floor.game_object();
    step(40);
    EXPECT_EQ(ball_log.count("enter"), 1);
    EXPECT_TRUE(floor_lines.empty());
    // With the other collider destroyed inside the enter report, no stay or exit may follow for
    // it.
    EXPECT_EQ(ball_log.count("stay") + ball_log.count("exit"), 0);
    EXPECT_LT(rb.position().y, 0.0f);  // falls on with the floor gone
}

TEST_F(ContactTest, AFailingReportIsLoggedAndTheOthersStillRun) {
    box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody& rb = ball("Ball", Vector3(0, 0.5f, 0), 0.5f, true);
    // Both logs sit on the ball, and the throwing one is added first, so the second hears
    // something only if the exception is caught between them.
    ContactLog& first = log_on(rb.game_object(), "first");
    ContactLog& second = log_on(rb.game_object(), "second");
    first.throwOnReport = true;
    LogCapture capture;
    // The text stops before Enter or Stay, so it fits the errors of all three steps.
    test_support::ExpectLogError report("Exception in PhysicsTest::ContactLog.onCollision");
    step(3);
    EXPECT_TRUE(capture.contains("Exception in PhysicsTest::ContactLog.onCollisionEnter on /Ball"));
    EXPECT_EQ(second.count("enter"), 1);
    EXPECT_EQ(second.count("stay"), 2);
}

TEST_F(ContactTest, FastBodiesDoNotTunnelThroughThinScenery) {
    // The ground spans -100 to 100 and is a surface at y = 0.
    terrain("Ground", Vector3(-100, 0, -100), 200.0f);
    box("Wall", Vector3(0, 10, 30), Vector3(20, 20, 0.2f));
    // A small shot at 600 m/s (12 m a step) and a two-box airframe diving at 400 m/s.
    Rigidbody& shot = ball("Shot", Vector3(0, 10, 0), 0.05f);
    // The shot would stand at z = 12, 24 and 36 after successive steps and never overlap the wall,
    // which is 0.2 thick at z = 30. Only a sweep between positions finds it.
    shot.set_velocity(Vector3(0, 0, 600));
    GameObject& jet = make("Jet", Vector3(50, 40, 50));
    jet.add_component<BoxCollider>()->size = Vector3(1, 1, 8);
    jet.get_component<BoxCollider>()->rebuild();
    GameObject& wings = make("Wings", Vector3(50, 40, 50), &jet);
    wings.add_component<BoxCollider>()->size = Vector3(9, 0.3f, 2);
    wings.get_component<BoxCollider>()->rebuild();
    auto* jet_body = jet.add_component<Rigidbody>();
    jet_body->useGravity = false;
    // 8 m a step from a height of 40, so the jet reaches the ground well within the ten steps.
    jet_body->set_velocity(Vector3(0, -400, 0));
    ContactLog& shot_log = log_on(shot.game_object(), "shot");
    ContactLog& jet_log = log_on(jet, "jet");
    step(10);
    EXPECT_EQ(shot_log.count("enter"), 1);
    EXPECT_LT(shot.position().z, 30.0f);
    // Each part that reaches the ground makes its own contact.
    EXPECT_GE(jet_log.count("enter"), 1);
    // The hull and the wings are separate colliders under one body, so two enters is the limit,
    // and a landing on the hull alone is allowed.
    EXPECT_LE(jet_log.count("enter"), 2);
    EXPECT_GT(jet.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace phys_test
