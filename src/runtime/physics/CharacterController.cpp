/*
 * Moves an upright capsule through the physics world by sweeping it, stopping a skin short of what
 * it meets and sliding the rest of the motion along it. move first resolves existing overlaps,
 * then sweeps and slides in a loop, writes the result to the transform and the world, and last
 * hands the collected hits to the handlers on its object. MoveSweep and Overlaps collect Bullet's
 * answers and share blocks_mover as their filter. flags_ and velocity_ describe the latest move,
 * while hits_ is filled during the loop and emptied by notify.
 */
#include "runtime/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/Time.h"
#include "runtime/physics/ControllerHitHandler.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

namespace {

constexpr int kMaxSlides = 4;

// What a mover's capsule may run into: solid things other than itself.
bool blocks_mover(const btCollisionObject* me, const btBroadphaseProxy* p) {
    // This replaces Bullet's own group and mask test in both callbacks, so an object is left out
    // here by a filter group of zero, by having no contact response or by an ignored pair.
    auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (other == me || p->m_collisionFilterGroup == 0) return false;
    if (!other->hasContactResponse()) return false;  // triggers
    return !objects_ignored(me, other);
}

struct MoveSweep final : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* me = nullptr;
    btVector3 direction;
    Collider* hit = nullptr;
    btVector3 normal, point;

    bool needsCollision(btBroadphaseProxy* p) const override { return blocks_mover(me, p); }
    // Bullet reports hits nearer than m_closestHitFraction, so lowering it on each accepted hit
    // leaves the nearest one at the end. Returning it unchanged skips a hit and lets farther ones
    // still count.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal;
        // Surfaces the move leaves behind do not stop it.
        if (n.dot(direction) >= 0.0f) return m_closestHitFraction;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = collider_at(r.m_hitCollisionObject, index);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        normal = n;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* me = nullptr;
    float deepest = 0.0f;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* p) const override { return blocks_mover(me, p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Distances are negative when shapes overlap, and deepest starts at 0, so points that
        // merely come close are dropped. After -0.02, a point at -0.05 takes over and one at -0.01
        // does not.
        if (cp.getDistance() >= deepest) return 0.0f;
        deepest = cp.getDistance();
        // The normal points from the second object towards the first.
        push = w0->getCollisionObject() == me ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0.0f;
    }
};

}  // namespace

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.base<Collider>();
    t.field("center", &CharacterController::center);
    t.field("radius", &CharacterController::radius);
    t.field("height", &CharacterController::height);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("skinWidth", &CharacterController::skinWidth);
}

Bounds CharacterController::bounds() const {
    Vector3 p;
    Quaternion q;
    shape_pose(p, q);
    const Vector3 s = transform().lossy_scale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = std::max(height * std::fabs(s.y), 2.0f * r);
    // The extents can be used without rotating them because shape_pose keeps the capsule upright.
    return Bounds{p, Vector3(r, 0.5f * h, r)};
}

// The capsule stands upright whatever the object's rotation.
void CharacterController::shape_pose(Vector3& position, Quaternion& rotation) const {
    position = transform().transform_point(center);
    rotation = Quaternion::identity();
}

bool CharacterController::build_shape(Native& native) {
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = transform().lossy_scale();
    built_center_ = center;
    built_radius_ = radius;
    built_height_ = height;
    // Unlike the capsule collider, a radius of zero is refused here; a height of zero is accepted
    // and gives a sphere.
    if (!(radius > 0 && height >= 0)) {
        Log::error("CharacterController on " + game_object().path() +
                   ": radius must be positive and height not negative");
        return false;
    }
    const Vector3 s = transform().lossy_scale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = std::max(height * std::fabs(s.y), 2.0f * r);
    native.shape = std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
    return true;
}

bool CharacterController::shape_changed() const {
    return radius != built_radius_ || height != built_height_ || center != built_center_ ||
           transform().lossy_scale() != native().built_scale;
}

void CharacterController::push_out_of_overlaps() {
    auto& n = native();
    btDiscreteDynamicsWorld& world = *n.world->impl().world;
    // Each pass undoes the deepest overlap alone, since that push may clear or cause others; a
    // depth of 0.05 moves the object 0.0501 along the normal. The world's copy must follow before
    // the next contactTest, or it would measure the old place. Depths up to 1e-4 are left as they
    // are.
    for (int i = 0; i < 4; ++i) {
        Overlaps overlaps;
        overlaps.me = n.object.get();
        world.contactTest(n.object.get(), overlaps);
        if (overlaps.deepest >= -1e-4f) return;
        transform().set_position(transform().position() +
                                 from_bt(overlaps.push) * (-overlaps.deepest + 1e-4f));
        n.world->move_standalone(*this);
    }
}

CollisionFlags CharacterController::move(const Vector3& motion) {
    flags_ = CollisionFlags::None;
    hits_.clear();
    const float dt = Time::delta_time();
    const Vector3 start = transform().position();
    auto& n = native();
    if (!n.world || !n.object) {
        // Out of the world there is nothing to meet.
        transform().set_position(start + motion);
        velocity_ = dt > 0.0f ? motion / dt : Vector3::zero();
        return flags_;
    }
    // If the transform was changed since, the world's copy is brought up to date first so that the
    // overlap test starts from the right place.
    if (transform().has_changed()) n.world->move_standalone(*this);
    push_out_of_overlaps();

    btDiscreteDynamicsWorld& world = *n.world->impl().world;
    const auto& capsule = static_cast<const btConvexShape&>(*n.shape);
    // The least upward part of a normal that counts as ground: a limit of 45 degrees gives 0.707,
    // so a 30 degree slope (0.866) is ground and a 60 degree one (0.5) is a wall.
    const float ground = std::cos(slopeLimit * mathf::DEG2RAD);
    const float skin = std::max(skinWidth, 0.0f);
    Vector3 pose_position;
    Quaternion pose_rotation;
    shape_pose(pose_position, pose_rotation);
    const Vector3 shape_start = pose_position;
    Vector3 at = pose_position;
    Vector3 remaining = motion;

    // Motion still left after the last slide is dropped. The length test also keeps the division
    // for dir away from zero.
    for (int i = 0; i < kMaxSlides && remaining.sqr_magnitude() > 1e-12f; ++i) {
        const float length = remaining.magnitude();
        const Vector3 dir = remaining / length;
        MoveSweep sweep;
        sweep.me = n.object.get();
        sweep.direction = to_bt(dir);
        btTransform from(btQuaternion::getIdentity(), to_bt(at));
        // Looks a skin's width further so that a surface within the skin counts as touched.
        const float probe = length + skin / 0.05f;
        // The back-off below is at most skin / 0.05, because facing is held at 0.05 or more, so a
        // surface able to shorten this move lies within the probe. A skin of 0.08 adds 1.6.
        btTransform to(btQuaternion::getIdentity(), to_bt(at + dir * probe));
        world.convexSweepTest(&capsule, from, to, sweep, 0.0f);
        if (!sweep.hit) {
            at += remaining;
            break;
        }
        const Vector3 normal = from_bt(sweep.normal).normalized();
        // Back off along the move so that the gap left along the normal is the skin.
        const float facing = std::max(-Vector3::dot(dir, normal), 0.05f);
        const float hit_distance = sweep.m_closestHitFraction * probe;
        if (hit_distance - skin / facing > length) {
            at += remaining;  // the surface ahead is beyond this move and its skin
            break;
        }
        // Take length 0.5, skin 0.08, facing 0.5 and a hit at 0.4: the back-off is 0.16, travel is
        // 0.24, and the gap along the normal is 0.16 * 0.5 = 0.08. A mover already inside the skin
        // gets 0 and is not pulled back.
        const float travel = std::clamp(hit_distance - skin / facing, 0.0f, length);
        at += dir * travel;
        CollisionFlags side = CollisionFlags::Sides;
        if (normal.y >= ground) {
            side = CollisionFlags::Below;
        } else if (normal.y <= -ground) {
            side = CollisionFlags::Above;
        }
        flags_ = flags_ | side;

        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = sweep.hit;
        hit.rigidbody = sweep.hit->attached_rigidbody();
        hit.point = from_bt(sweep.point);
        hit.normal = normal;
        // Handlers are told the whole requested motion, not the part left over for this slide.
        hit.move_direction = motion.normalized();
        hit.move_length = motion.magnitude();
        hits_.push_back(hit);

        // Slide along what was hit; a slope too steep to stand on is a wall.
        Vector3 plane = normal;
        // With normal (0.8, 0.6, 0) and a 45 degree limit, a leftover of (-1, 0, 0) slid along the
        // true surface would become (-0.36, 0.48, 0) and climb. Flattened to (1, 0, 0), the normal
        // takes away the whole leftover.
        if (side == CollisionFlags::Sides && normal.y > 0.0f) {
            Vector3 flat(normal.x, 0.0f, normal.z);
            if (flat.sqr_magnitude() > 1e-8f) plane = flat.normalized();
        }
        remaining = dir * (length - travel);
        remaining -= plane * Vector3::dot(remaining, plane);
    }

    // The sweep tracked the shape's centre, which may sit away from the object's origin, so the
    // difference is applied and not the position itself.
    transform().set_position(transform().position() + (at - shape_start));
    n.world->move_standalone(*this);
    // start was taken before the overlaps were resolved, so a push out of an overlap counts
    // towards the velocity.
    velocity_ = dt > 0.0f ? (transform().position() - start) / dt : Vector3::zero();
    notify();
    return flags_;
}

void CharacterController::notify() {
    // Handlers may move the character again; they get a list of their own.
    std::vector<ControllerColliderHit> delivered;
    delivered.swap(hits_);
    const Ref<GameObject> owner(game_object());
    for (const ControllerColliderHit& hit : delivered) {
        // Handlers may add or remove components or destroy the object, so the loop goes by index
        // and checks owner and size again each time.
        for (std::size_t i = 0; owner && i < owner->components().size(); ++i) {
            Component* c = owner->components()[i].get();
            if (!c->alive() || !hit.collider) continue;
            auto* handler = dynamic_cast<ControllerHitHandler*>(c);
            if (!handler) continue;
            // A std::exception from one handler is logged and the remaining handlers still get
            // their hits.
            try {
                handler->onControllerColliderHit(hit);
            } catch (const std::exception& e) {
                Log::error(std::string("Exception in ") + c->type().name +
                           ".onControllerColliderHit on " + owner->path() + ": " + e.what());
            }
        }
    }
    if (hits_.empty()) {
        delivered.clear();
        hits_.swap(delivered);  // keeps the capacity for the next move
    }
}

}  // namespace runtime
