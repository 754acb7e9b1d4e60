/*
 * Exercises spawning and removal through `WeaponSystem`, both with a pool manager in the scene and
 * without one. The fixture writes a prefab as JSON and loads it, and the tests then spawn copies,
 * step the engine by fixed frames and check whether each copy is active, inactive or gone. Calling
 * `pool()` before the first spawn selects the mode: with it, finished copies are deactivated and
 * handed out again, and without it they are destroyed.
 */
#include "WeaponsTestSupport.h"
#include "runtime/Template.h"
#include "runtime/Time.h"
#include "weapons/ObjectPool.h"
#include "weapons/ObjectPoolManager.h"
#include "weapons/WeaponSystemManager.h"

namespace weapons_test {
namespace {

// The scale of 2 differs from the 7 that the reuse test sets later, so a copy that kept its old
// scale cannot pass for a fresh one.
const char* kShot =
    R"({"object": {"name": "Shot", "transform": {"scale": [2, 2, 2]}, "components": [
  {"type": "Armament::ObjectPool"},
  {"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
  {"type": "Physics::SphereCollider", "fields": {"radius": 0.5}}]}})";

class PoolTest : public WeaponsTest {
  protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        // The file has to exist before `load` asks for it, and the base `SetUp` has to run first
        // because it starts the engine.
        assets.write("resources/Test/Shot.json", kShot);
        prefab = engine->resources().load<Template>("Test/Shot");
    }
    Armament::ObjectPoolManager& pool() {
        GameObject& o = make("WeaponSystem");
        auto* manager = o.add_component<Armament::ObjectPoolManager>();
        o.add_component<Armament::WeaponSystemManager>();
        return *manager;
    }
    std::shared_ptr<const Template> prefab;
};

TEST_F(PoolTest, AReusedCopyStartsFreshAtItsNewPlaceWithANewLifetime) {
    Armament::ObjectPoolManager& manager = pool();
    ASSERT_EQ(Armament::WeaponSystem::Pool.get(), &manager);
    GameObject* first =
        Armament::WeaponSystem::Spawn(*prefab, {10, 0, 0}, Quaternion::identity(), 5);
    ASSERT_TRUE(first);
    // Velocity and scale are dirtied on purpose, so the checks after the second spawn prove that
    // both were reset.
    first->get_component<Rigidbody>()->set_velocity({0, 0, 30});
    first->transform().set_local_scale({7, 7, 7});
    // Uses 0.1 s of the 5 s lifetime, leaving about 4.9 s that must not carry over to the next
    // spawn.
    engine->run_frames(5, 0.02f);
    Armament::WeaponSystem::Remove(*first);
    EXPECT_FALSE(first->active_self());
    EXPECT_TRUE(first->alive()) << "kept for reuse, not destroyed";

    GameObject* second =
        Armament::WeaponSystem::Spawn(*prefab, {0, 50, 0}, Quaternion::euler(0, 90, 0), 1.0f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(manager.copies_of(*prefab), 1u);
    EXPECT_TRUE(second->active_in_hierarchy());
    EXPECT_TRUE(approximately(second->transform().position(), {0, 50, 0}));
    EXPECT_TRUE(approximately(second->transform().local_scale(), {2, 2, 2}));
    EXPECT_TRUE(approximately(second->get_component<Rigidbody>()->velocity(), Vector3::zero()));

    // The limits 0.9 and 1.1 bracket the new 1.0 s lifetime with five 0.02 s steps on either side,
    // so frame rounding does not matter. A leftover 4.9 s would keep the copy active and fail the
    // last check.
    const double spawned = Time::time();
    while (Time::time() < spawned + 0.9) engine->step(0.02f);
    EXPECT_TRUE(second->active_self()) << "the new lifetime, not what was left of the old one";
    while (Time::time() < spawned + 1.1) engine->step(0.02f);
    EXPECT_FALSE(second->active_self());

    // A second copy is made only while the first is in use.
    GameObject* a = Armament::WeaponSystem::Spawn(*prefab, {}, Quaternion::identity());
    // `a` has not been removed at this point, so the pool has no idle copy to give.
    GameObject* b = Armament::WeaponSystem::Spawn(*prefab, {}, Quaternion::identity());
    EXPECT_EQ(a, first);
    EXPECT_NE(b, a);
    EXPECT_EQ(manager.usedObject.size(), 2u);
}

TEST_F(PoolTest, WithoutAPoolManagerCopiesAreCreatedAndDestroyed) {
    GameObject* shot = Armament::WeaponSystem::Spawn(*prefab, {}, Quaternion::identity(), 0.5f);
    ASSERT_TRUE(shot);
    // `Ref` tests false once its object is destroyed, whereas the raw pointer would dangle.
    Ref<GameObject> ref = shot;
    // 20 frames make 0.4 s, short of the 0.5 s lifetime; the 10 further frames below bring it to
    // 0.6 s.
    engine->run_frames(20, 0.02f);
    EXPECT_TRUE(ref);
    engine->run_frames(10, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(PoolTest, ADeathEffectComesFromThePoolAndAPooledHolderReturnsToIt) {
    pool();
    assets.write("resources/Test/Boom.json",
                 R"({"object": {"name": "Boom", "components": [{"type": "Armament::ObjectPool",
                     "fields": {"LifeTime": 0.5}}]}})");
    assets.write("resources/Test/Balloon.json",
                 R"({"object": {"name": "Balloon", "tag": "Enemy", "components": [
                     {"type": "Armament::ObjectPool"},
                     {"type": "Physics::SphereCollider", "fields": {"radius": 2}},
                     {"type": "Armament::DamageManager",
                      "fields": {"HP": 10, "Effect": "res:Test/Boom"}}]}})");
    auto balloon = engine->resources().load<Template>("Test/Balloon");
    GameObject* target = Armament::WeaponSystem::Spawn(*balloon, {}, Quaternion::identity());
    ASSERT_TRUE(target);
    // Damage of 10 equals the holder's `HP`, so a single message kills it.
    target->send_message("ApplyDamage", 10);
    EXPECT_FALSE(target->active_self()) << "a pooled holder is kept, deactivated";
    EXPECT_TRUE(target->alive());
    GameObject* boom = engine->find("Boom");
    ASSERT_TRUE(boom);
    EXPECT_TRUE(boom->get_component<Armament::ObjectPool>()->pooled());
    // 30 frames make 0.6 s, just past the effect's `LifeTime` of 0.5.
    engine->run_frames(30, 0.02f);
    EXPECT_FALSE(boom->active_self()) << "the effect's own lifetime returns it";
    EXPECT_EQ(events("kill"), 1u);
}

}  // namespace
}  // namespace weapons_test
