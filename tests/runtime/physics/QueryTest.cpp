/*
 * Checks ray casts, sphere casts, overlap tests and collider bounds against distances that can be
 * worked out by hand. The fixture lays out static shapes in separate directions from the origin,
 * so that a query along an axis meets a known object. Tests add further shapes and run a step, or
 * sync the transforms, before querying them. Results come back through an output argument, with
 * the return value telling whether, or how many, were found.
 */
#include "PhysicsTestSupport.h"

namespace phys_test {
namespace {

// A box ahead (+z), a sphere to the right (+x), terrain below and a slope
// far behind, all static.
class QueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        box("Box", Vector3(0, 0, 10), Vector3(2, 2, 2));
        GameObject& s = make("Sphere", Vector3(10, 0, 0));
        s.add_component<SphereCollider>()->radius = 1.0f;
        // The radius was set on a collider already live, so the shape has to be built again.
        s.get_component<SphereCollider>()->rebuild();
        terrain("Ground", Vector3(-50, -5, -50), 100.0f);
        // Heights rise by 1 per sample along x: 0, 1, 2 over 0, 10, 20 metres.
        TerrainCollider& slope = terrain("Slope", Vector3(0, -40, -100), 20.0f, 0.0f, 3, 3);
        // Three rows along z with the same rise along x. With 10 m between samples the gradient is
        // 1 in 10.
        slope.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
        slope.size = Vector3(20, 1, 20);
        slope.rebuild();
        step();
    }
};

TEST_F(QueryTest, RaysAndSphereCastsReturnTheDistanceAndObjectHit) {
    struct Case {
        Vector3 origin, direction;
        float radius;  // 0: a ray
        const char* object;
        float distance;
        Vector3 normal;
    };
    // A ray stops at the surface: the box's face is at 10 - 1 = 9. A sphere's distance is how far
    // its centre travels, so radius 0.5 gives 8.5. The direction of length 2 still gives 9, as
    // distances are in metres and not multiples of the direction. On the slope the surface is at
    // -40 + 1 = -39, with normal (-0.1, 1, 0) / sqrt(1.01).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 0.0f, "Box", 9.0f, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, 0.0f, "Sphere", 9.0f, {-1, 0, 0}},
        {{0, 0, 0}, {0, -1, 0}, 0.0f, "Ground", 5.0f, {0, 1, 0}},
        {{0.3f, 0.5f, 0}, {0, 0, 2}, 0.0f, "Box", 9.0f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, 0.5f, "Box", 8.5f, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, 0.5f, "Sphere", 8.5f, {-1, 0, 0}},
        {{0, 0, 0}, {0, -1, 0}, 0.5f, "Ground", 4.5f, {0, 1, 0}},
        // Over the slope's middle sample: 1 m above its corner's level.
        {{10, 0, -90}, {0, -1, 0}, 0.0f, "Slope", 39.0f, {-0.0995f, 0.995f, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = c.radius > 0 ? Physics::sphere_cast(c.origin, c.radius, c.direction, hit)
                                  : Physics::raycast(c.origin, c.direction, hit);
        ASSERT_TRUE(found) << c.object;
        EXPECT_EQ(hit.game_object()->name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.object << " r " << c.radius;
        EXPECT_TRUE(approximately(hit.normal, c.normal, 2e-3f)) << c.object << " " << hit.normal;
        // For a sphere the touching point lies a radius away from its centre, so this formula
        // holds for rays only.
        if (c.radius == 0.0f) {
            EXPECT_TRUE(
                approximately(hit.point, c.origin + c.direction.normalized() * c.distance, 2e-3f));
        }
        EXPECT_FALSE(hit.rigidbody);
    }
}

TEST_F(QueryTest, MaxDistanceShortOfTheTargetMisses) {
    RaycastHit hit;
    // The face is 9 m away, so limits of 8.9 and 9.1 fall on either side. For the sphere the limit
    // applies to its centre, which would need 8.5.
    EXPECT_FALSE(Physics::raycast(Vector3::zero(), Vector3::forward(), hit, 8.9f));
    EXPECT_TRUE(Physics::raycast(Vector3::zero(), Vector3::forward(), hit, 9.1f));
    EXPECT_FALSE(Physics::sphere_cast(Vector3::zero(), 0.5f, Vector3::forward(), hit, 8.4f));
    // A direction of zero length cannot be normalized and counts as a miss.
    EXPECT_FALSE(Physics::raycast(Vector3::zero(), Vector3::zero(), hit));
}

TEST_F(QueryTest, ACasterStartingInsideAColliderDoesNotHitIt) {
    box("Behind", Vector3(0, 0, -5), Vector3(1, 1, 1));
    step();
    RaycastHit hit;
    // Starts at the centre of Box, passes out through its face unreported and goes on to the next
    // object. Upwards there is nothing else, so the whole query misses.
    ASSERT_TRUE(Physics::raycast(Vector3(0, 0, 10), Vector3::back(), hit));
    EXPECT_EQ(hit.game_object()->name(), "Behind");
    EXPECT_FALSE(Physics::raycast(Vector3(0, 0, 10), Vector3::up(), hit));
    EXPECT_FALSE(Physics::sphere_cast(Vector3(0, 0, 10), 0.5f, Vector3::up(), hit));
}

TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
    box("Far", Vector3(0, 0, 30), Vector3(2, 2, 2));
    step();
    std::vector<RaycastHit> hits;
    // Box spans z = 9 to 11 and Far 29 to 31. The ray enters and leaves both, yet only the entry
    // is listed.
    ASSERT_EQ(Physics::raycast_all(Vector3::zero(), Vector3::forward(), hits), 2);
    EXPECT_EQ(hits[0].game_object()->name(), "Box");
    EXPECT_NEAR(hits[0].distance, 9.0f, 1e-3f);
    EXPECT_EQ(hits[1].game_object()->name(), "Far");
    EXPECT_NEAR(hits[1].distance, 29.0f, 1e-3f);
    // The limit of 20 ends the ray between the two boxes.
    EXPECT_EQ(Physics::raycast_all(Vector3::zero(), Vector3::forward(), hits, 20.0f), 1);
}

TEST_F(QueryTest, TriggersAreHitUnlessIgnored) {
    BoxCollider& zone = box("Zone", Vector3(0, 0, 5), Vector3(2, 2, 2));
    zone.isTrigger = true;
    step();
    RaycastHit hit;
    // The zone's face at z = 4 comes before the box's at 9, so the trigger hides the box until it
    // is ignored.
    ASSERT_TRUE(Physics::raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_EQ(hit.game_object()->name(), "Zone");
    ASSERT_TRUE(
        Physics::raycast(Vector3::zero(), Vector3::forward(), hit, Physics::kInfinity, true));
    EXPECT_EQ(hit.game_object()->name(), "Box");
}

TEST_F(QueryTest, OverlapListsOneEntryPerCollider) {
    // A body with two colliders (one on a child) beside the box.
    GameObject& jet = make("Jet", Vector3(3, 0, 10));
    jet.add_component<SphereCollider>();
    GameObject& wing = make("Wing", Vector3(4, 0, 10), &jet);
    wing.add_component<SphereCollider>();
    jet.add_component<Rigidbody>()->useGravity = false;
    BoxCollider& zone = box("Zone", Vector3(0, 3, 10), Vector3(1, 1, 1));
    zone.isTrigger = true;
    step();

    std::vector<Ref<Collider>> found;
    // Finds Box, which holds the centre, both parts of the jet, and the zone, whose nearest point
    // (0.5, 2.5, 10) is sqrt(0.25 + 6.25), about 2.55 away. The ground, 5 below, is out of reach.
    ASSERT_EQ(Physics::overlap_sphere(Vector3(1, 0, 10), 3.2f, found), 4);
    int jet_parts = 0;
    for (const auto& c : found) {
        // The wing has no Rigidbody of its own and answers with its parent's, so both parts count.
        if (c->attached_rigidbody() == jet.get_component<Rigidbody>()) ++jet_parts;
    }
    EXPECT_EQ(jet_parts, 2);
    EXPECT_EQ(Physics::overlap_sphere(Vector3(1, 0, 10), 3.2f, found, true), 3);
    // The ground is 5 below and the radius 3, so nothing is near enough.
    EXPECT_EQ(Physics::overlap_sphere(Vector3(1, 0, -30), 3.0f, found), 0);
    // Just reaching the box's face is enough.
    EXPECT_EQ(Physics::overlap_sphere(Vector3(0, 0, 8), 1.001f, found), 1);
}

TEST_F(QueryTest, BoundsOfARotatedBoxAreTheWorldBoxAroundIt) {
    BoxCollider& b =
        box("Turned", Vector3(0, 50, 0), Vector3(4, 1, 1), Quaternion::euler(0, 45, 0));
    // Half sizes of 2 and 0.5 turned by 45 degrees both add to the reach along x and z: 1.414 +
    // 0.354. The height is not affected by a turn about y.
    const float reach = 2.0f * std::sqrt(0.5f) + 0.5f * std::sqrt(0.5f);  // ~1.768
    const Bounds bounds = b.bounds();
    EXPECT_TRUE(approximately(bounds.center, Vector3(0, 50, 0)));
    EXPECT_TRUE(approximately(bounds.extents, Vector3(reach, 0.5f, reach), 1e-4f));
    struct Case {
        Vector3 point;
        bool inside;
    };
    for (Case c : {Case{{0, 50, 0}, true}, Case{{1.7f, 50.4f, 0}, true},  // outside the box itself
                   Case{{1.8f, 50, 0}, false}, Case{{1.7f, 50.6f, 0}, false},
                   Case{{-1.7f, 50, -1.7f}, true}}) {
        EXPECT_EQ(bounds.contains(c.point), c.inside) << c.point;
    }
    // The shape itself is the turned box, not its bounds.
    step();
    RaycastHit hit;
    // The same x lay inside the bounds above, but the turned box has no material there. The limit
    // of 20 keeps the ray from reaching the ground far below.
    EXPECT_FALSE(Physics::raycast(Vector3(1.7f, 60, 0), Vector3::down(), hit, 20.0f));
    // This point lies on the turned long axis, 1.41 from the centre and so within its half length
    // of 2. The top is at 50.5, hence 60 - 50.5 = 9.5.
    ASSERT_TRUE(Physics::raycast(Vector3(1.0f, 60, -1.0f), Vector3::down(), hit, 20.0f));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(QueryTest, AStaticColliderFollowsItsTransformAtTheNextStep) {
    GameObject& moved = make("Moved", Vector3(0, 0, -20));
    moved.add_component<BoxCollider>();
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3::zero(), Vector3::back(), hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    moved.transform().set_position(Vector3(0, 0, -10));
    moved.transform().set_local_scale(Vector3(2, 2, 2));
    // Brings the colliders up to date without a step. The doubled box at z = -10 now has its near
    // face at -9.
    Physics::sync_transforms();
    ASSERT_TRUE(Physics::raycast(Vector3::zero(), Vector3::back(), hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    moved.get_component<BoxCollider>()->set_enabled(false);
    // Disabling needs neither a step nor a sync before queries miss the collider.
    EXPECT_FALSE(Physics::raycast(Vector3::zero(), Vector3::back(), hit, 50.0f));
}

TEST_F(QueryTest, AHitOnAChildColliderNamesTheChildAndItsBody) {
    GameObject& jet = make("Jet", Vector3(0, 0, 40));
    jet.add_component<Rigidbody>()->useGravity = false;
    GameObject& tail = make("Tail", Vector3(0, 3, 40), &jet);
    tail.add_component<BoxCollider>();
    jet.add_component<SphereCollider>();
    step();
    RaycastHit hit;
    // At height 3 the ray passes over the fixture's box, whose top is at 1, and meets the tail's
    // face at 40 - 0.5 = 39.5.
    ASSERT_TRUE(Physics::raycast(Vector3(0, 3, 0), Vector3::forward(), hit));
    EXPECT_EQ(hit.game_object(), &tail);
    EXPECT_EQ(hit.rigidbody.get(), jet.get_component<Rigidbody>());
    // game_object() names the object that holds the collider, while transform() gives that of the
    // body it belongs to.
    EXPECT_EQ(hit.transform(), &jet.transform());
    EXPECT_NEAR(hit.distance, 39.5f, 1e-3f);
    // Starts beyond the fixture's box, which ends at z = 11 and would otherwise be hit first.
    ASSERT_TRUE(Physics::raycast(Vector3(0, 0, 30), Vector3::forward(), hit));
    EXPECT_EQ(hit.game_object(), &jet);
}

}  // namespace
}  // namespace phys_test
