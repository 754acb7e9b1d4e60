/*
 * Checks that physics components can be built from scene data, that unusable shape data is
 * reported instead of entering the world, and that type registration works per registry. The first
 * test writes a scene to the test assets, restarts the engine on it and then verifies fields and
 * shapes through simulation and ray casts. The second starts from colliders with no usable shape
 * and fills one in later. The third uses registries of its own and leaves the engine's alone.
 */
#include "PhysicsTestSupport.h"

namespace phys_test {
namespace {

// Type names must match the registered ones, and field names the described ones. Four heights in
// two columns make a flat 2 x 2 terrain spanning -50 to 50, and the unit box on the crate becomes
// a 2 m cube through the object's scale.
const char* kScene = R"({
  "objects": [
    { "name": "Ground", "tag": "Scene", "components": [
        { "type": "Physics::TerrainCollider", "fields": {
            "columns": 2, "heights": [0, 0, 0, 0], "size": [100, 1, 100], "bounciness": 0 } } ],
      "transform": { "position": [-50, 0, -50] } },
    { "name": "Crate", "transform": { "position": [0, 5, 0], "scale": [2, 2, 2] },
      "components": [
        { "type": "Physics::BoxCollider", "fields": { "size": [1, 1, 1], "friction": 0.3 } },
        { "type": "Physics::Rigidbody", "fields": {
            "mass": 3, "drag": 0.1, "angularDrag": 0.2, "useGravity": true, "isKinematic": false } } ] },
    { "name": "Zone", "components": [
        { "type": "Physics::SphereCollider", "fields": { "radius": 4, "isTrigger": true, "center": [0, 1, 0] } } ] },
    { "name": "Pill", "transform": { "position": [20, 3, 0] }, "components": [
        { "type": "Physics::CapsuleCollider", "fields": { "radius": 0.5, "height": 3, "direction": 2 } } ] },
    { "name": "Rock", "transform": { "position": [-20, 3, 0] }, "components": [
        { "type": "Physics::MeshCollider", "fields": {
            "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]] } } ] },
    { "name": "Walker", "transform": { "position": [30, 1.2, 0] }, "components": [
        { "type": "Physics::CharacterController", "fields": { "radius": 0.4, "height": 1.8, "slopeLimit": 50 } } ] }
  ]
})";

class PhysicsSceneTest : public PhysicsTest {};

TEST_F(PhysicsSceneTest, ComponentsComeFromSceneFilesUnderTheirRegisteredNames) {
    assets.write("scenes/Arena.json", kScene);
    // The engine begun in SetUp knows nothing of the new file, so it is dropped and another is
    // started with the scene's name.
    engine.reset();
    start({"Arena"});
    auto* crate = engine->find("Crate")->get_component<Rigidbody>();
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->mass, 3.0f);
    EXPECT_FLOAT_EQ(crate->drag, 0.1f);
    EXPECT_FLOAT_EQ(crate->angularDrag, 0.2f);
    EXPECT_FLOAT_EQ(engine->find("Crate")->get_component<Collider>()->friction, 0.3f);
    EXPECT_TRUE(engine->find("Zone")->get_component<Collider>()->isTrigger);
    EXPECT_EQ(engine->find("Pill")->get_component<CapsuleCollider>()->direction, 2);
    EXPECT_EQ(engine->find("Walker")->get_component<CharacterController>()->slopeLimit, 50.0f);
    // One for each of the six objects: the character controller counts as a collider too.
    EXPECT_EQ(world().collider_count(), 6u);

    // The crate (2 m after scaling) comes to rest on the ground.
    engine->run_for(3.0, 0.02f);
    EXPECT_NEAR(crate->position().y, 1.0f, 0.05f);
    RaycastHit hit;
    // Direction 2 lays the capsule along z, so its top is at 3 + 0.5 = 3.5 and the ray travels
    // 6.5. Standing upright it would reach 4.5 and give 5.5, so the distance also proves the
    // direction.
    ASSERT_TRUE(Physics::raycast(Vector3(20, 10, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.game_object()->name(), "Pill");
    EXPECT_NEAR(hit.distance, 6.5f, 2e-3f);
    // The ray comes down at local x = 0.1, z = 0.1. The slanted face is x + y + z = 1, so it is
    // met at y = 0.8, world height 3.8, and 10 - 3.8 = 6.2.
    ASSERT_TRUE(Physics::raycast(Vector3(-19.9f, 10, 0.1f), Vector3::down(), hit));
    EXPECT_EQ(hit.game_object()->name(), "Rock");
    EXPECT_NEAR(hit.distance, 6.2f, 0.02f);
}

TEST_F(PhysicsSceneTest, FieldsThatDescribeNoShapeAreReportedAndLeaveTheColliderOut) {
    LogCapture capture;
    test_support::ExpectLogError empty("TerrainCollider on /Broken: heights must hold");
    test_support::ExpectLogError flat("MeshCollider on /Flat: vertices need at least four points");
    GameObject& o = make("Broken");
    auto* t = o.add_component<TerrainCollider>();
    EXPECT_FALSE(t->in_world());
    step(5);
    // Counts the captured lines that contain the text, each at most once.
    auto reports = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : capture.lines()) n += line.find(text) != std::string::npos;
        return n;
    };
    // Five steps ran with the same bad fields, yet the problem is logged once and not once a step.
    EXPECT_EQ(reports("TerrainCollider on /Broken: heights must hold"), 1);
    // Filled in later (as a terrain renderer does), it joins at the next step.
    t->columns = 2;
    t->heights = {0, 0, 0, 0};
    step();
    EXPECT_TRUE(t->in_world());

    auto* mesh = make("Flat").add_component<MeshCollider>();
    // Four points are enough in number but all lie in the plane y = 0, so they enclose no volume.
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    mesh->rebuild();
    EXPECT_FALSE(mesh->in_world());
    EXPECT_TRUE(capture.contains("MeshCollider on /Flat: vertices need at least four points"));
}

TEST_F(PhysicsSceneTest, EachRegistryHoldsItsOwnTypesAndRefusesATypeTwice) {
    Registry first, second;
    register_physics_types(first);
    register_physics_types(second);
    EXPECT_NE(first.find("Physics::Rigidbody"), nullptr);
    EXPECT_NE(second.find("Physics::BoxCollider")->field("isTrigger"), nullptr);
    // The same call succeeded on the other registry, so the duplicate is judged within one
    // registry and not globally.
    EXPECT_THROW(register_physics_types(first), std::logic_error);
}

}  // namespace
}  // namespace phys_test
