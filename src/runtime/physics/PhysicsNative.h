#pragma once

// The Bullet side of the physics layer: the engine objects behind the
// components and the world. Included only by the layer's own sources; game
// code sees none of it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/ContactTracker.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

// Bullet's formulas do not depend on handedness, so coordinates pass straight
// through: a positive angular velocity about an axis turns the way
// Quaternion::angle_axis does.
inline btVector3 to_bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 from_bt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion from_bt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform to_bt(const Vector3& p, const Quaternion& q) {
    return btTransform(to_bt(q), to_bt(p));
}

// What a Bullet object's user index says its user pointer is.
enum class NativeKind : int { None = 0, Collider = 1, Body = 2 };

// Broadphase groups. A pair is looked at only when each side's group is in the
// other's mask: static scenery never meets itself, kinematic movers meet only
// dynamic bodies and triggers.
namespace group {
constexpr int kStatic = 1;
constexpr int kStaticTrigger = 2;
constexpr int kDynamic = 4;
constexpr int kKinematic = 8;
constexpr int kBodyTrigger = 16;
constexpr int kAll = 31;
constexpr int mask_of(int g) {
    switch (g) {
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger;
        case kKinematic:
            return kStaticTrigger | kDynamic | kBodyTrigger;
        case kDynamic:
        case kBodyTrigger:
            return kAll;
        default:
            return 0;
    }
}
}  // namespace group

struct Collider::Native {
    PhysicsWorld* world = nullptr;  // set while registered
    std::uint32_t id = 0;           // registration order; orders pair keys
    std::size_t slot = 0;           // index in the world's collider list
    std::unique_ptr<btCollisionShape> shape;
    // The collider's own object: a static or moving collider, or the trigger
    // proxy of a body. Null for a solid part of a body's shape.
    std::unique_ptr<btCollisionObject> object;
    Rigidbody* body = nullptr;
    int child_index = -1;  // in the body's compound shape
    btTransform local_to_body = btTransform::getIdentity();
    bool trigger = false;
    std::vector<Collider*> ignored;  // pairs that never collide (kept on both sides)
    std::uint32_t query_stamp = 0;   // de-duplicates per-collider query results
    Vector3 built_scale = Vector3::one();
    std::vector<float> samples;  // data the shape points into (terrain heights)
};

struct Rigidbody::Native {
    PhysicsWorld* world = nullptr;
    std::size_t slot = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> solids;  // in compound child order
    std::vector<Collider*> triggers;
    bool kinematic = false;
    float applied_mass = 0.0f;
    Vector3 local_inertia = Vector3::one();
    // Sphere swept along the body's own motion when it moves farther in a
    // step than its size.
    float ccd_radius = 0.0f;
    btTransform pre_step_pose = btTransform::getIdentity();
    Vector3 pre_step_velocity;
    Vector3 pre_step_angular_velocity;
    // Out of the world until the next step rebuilds it (a part was freed
    // without hooks).
    bool stale = false;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner, Engine& engine);
    ~Impl();

    PhysicsWorld& owner;
    Engine& engine;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    std::uint32_t next_id = 1;
    std::uint32_t query_stamp = 0;
    // Registration order; removed entries are null until the next compaction.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    bool holes = false;
    std::vector<Transform*> to_clear;
    ContactTracker contacts;
};

/* LOOK-UPS shared by the layer's sources */

inline Collider* collider_of_object(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != static_cast<int>(NativeKind::Collider)) return nullptr;
    return static_cast<Collider*>(o->getUserPointer());
}

inline Rigidbody* body_of_object(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != static_cast<int>(NativeKind::Body)) return nullptr;
    return static_cast<Rigidbody*>(o->getUserPointer());
}

// The collider behind part `index` of object o (the compound child index for
// a body, ignored otherwise).
Collider* collider_at(const btCollisionObject* o, int index);
// The collider whose shape a wrapper (or one of its parents) carries.
Collider* collider_of_wrapper(const btCollisionObjectWrapper* w);
// True when the collider is a trigger as registered.
bool is_trigger_object(const btCollisionObject* o);
// The body an object belongs to: the body itself or the owner of a trigger proxy.
Rigidbody* owner_body(const btCollisionObject* o);
// The Bullet object that carries a registered collider.
btCollisionObject* carrier_of(const Collider& c);
// World pose of a collider's shape frame, from its transform and fields.
btTransform shape_world_pose(const Collider& c);
// Pairs set never to collide (Physics::ignore_collision).
bool colliders_ignored(const Collider& a, const Collider& b);
// True when every part of a is ignored with every part of b.
bool objects_ignored(const btCollisionObject* a, const btCollisionObject* b);

}  // namespace runtime
