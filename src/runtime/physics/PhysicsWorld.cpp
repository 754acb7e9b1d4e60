/*
 * Runs the Bullet simulation behind the runtime's bodies and colliders and answers ray, sweep and
 * overlap queries against it. A step takes in changed fields and transforms, integrates
 * velocities, steps Bullet, writes the poses back and then lets the contact tracker report. A
 * placed collider either has a Bullet object of its own or is a part of the shape of the nearest
 * body above it, and rebuild_body_shape() makes that shape from the parts. Bullet keeps raw
 * pointers to shapes and objects, so they have to be detached from it before they are freed.
 */
#include "runtime/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsNative.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

namespace {

// Lower limit for a body's mass. integrate() divides by the mass, and Bullet takes a mass of 0 to
// mean an immovable body.
constexpr float kMinMass = 1e-7f;

/* IGNORED PAIRS, read inside Bullet's collision pass */

bool has_ignores(const btCollisionObject* o) {
    // A cheap test that lets objects_ignored() skip comparing part against part for the usual pair
    // without ignores.
    if (const Collider* c = collider_of_object(o)) return !c->native().ignored.empty();
    if (const Rigidbody* rb = body_of_object(o)) {
        for (const Collider* c : rb->native().solids) {
            if (!c->native().ignored.empty()) return true;
        }
    }
    return false;
}

// Visits the one collider of a collider object, or the solid parts of a body. A body's triggers
// are objects of their own and are not visited through it. An object of neither kind gets no
// visit.
template <class F>
void for_each_part(const btCollisionObject* o, F&& visit) {
    if (Collider* c = collider_of_object(o)) {
        visit(*c);
    } else if (Rigidbody* rb = body_of_object(o)) {
        for (Collider* c : rb->native().solids) visit(*c);
    }
}

// Bullet asks this for pairs of child shapes when a compound takes part, so ignoring one part
// leaves the other parts of its body colliding. A shape without a user pointer has no collider to
// look up and is let through.
bool child_pair_allowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    return !c0 || !c1 || !colliders_ignored(*c0, *c1);
}

// Materials per collider pair: the plain average of the two colliders.
bool on_contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // Called for objects that carry CF_CUSTOM_MATERIAL_CALLBACK, which is why the objects and
    // bodies made below set that flag.
    const Collider* a = collider_of_wrapper(w0);
    const Collider* b = collider_of_wrapper(w1);
    if (a && b) {
        // Frictions of 0.2 and 0.6 give 0.4. The average is cut at zero, so negative fields cannot
        // push a body along or drain a bounce below nothing.
        cp.m_combinedFriction = std::max(0.0f, 0.5f * (a->friction + b->friction));
        cp.m_combinedRestitution = std::max(0.0f, 0.5f * (a->bounciness + b->bounciness));
    }
    return true;
}

class ContactDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Ignored pairs are tested here and not in the broadphase filter, because the filter is asked
    // when two boxes begin to overlap, while this is asked as overlapping pairs are processed. A
    // change to the ignore lists therefore works on pairs that already overlap.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && !objects_ignored(a, b);
    }
};

class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides have to accept each other. A kinematic mover (8) against static scenery (mask
        // 4 | 16 = 20) gives 8 & 20 = 0, so the pair is refused.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // The parts of one body (its shape and its trigger proxies) never meet.
        const Rigidbody* b0 = owner_body(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Rigidbody* b1 = owner_body(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Two colliders without a body both have a null owner; that must not read as belonging to
        // the same body.
        return !b0 || b0 != b1;
    }
};

/* POSES */

btTransform body_frame(const Rigidbody& rb) {
    // The scale is left out, since a Bullet pose is rigid; it goes into the shapes and the offsets
    // of the parts instead.
    const Transform& t = rb.transform();
    return to_bt(t.position(), t.rotation());
}

// Where a collider's shape sits in its body's frame, from the local poses
// between them: far from the world's origin the world poses would lose the
// precision that small offsets need.
btTransform pose_in_body(const Collider& c, const Rigidbody& rb) {
    Matrix4x4 chain = Matrix4x4::identity();
    Quaternion turn = Quaternion::identity();
    const GameObject* o = &c.game_object();
    // Parents multiply from the left on the way up. The rotation is gathered separately because
    // the matrix also carries scale and could not be read back as a pure rotation.
    for (; o && o != &rb.game_object(); o = o->parent()) {
        const Transform& t = o->transform();
        chain = Matrix4x4::trs(t.local_position(), t.local_rotation(), t.local_scale()) * chain;
        turn = t.local_rotation() * turn;
    }
    // The walk ran past the root without meeting the body, so the world poses are all there is to
    // go by.
    if (!o) return body_frame(rb).inverse() * shape_world_pose(c);
    // The body's own scale stretches the offsets: a child at local x = 1 under a body scaled by 2
    // sits 2 from the body's origin. The body's position and rotation stay out, as they are the
    // frame itself.
    chain = Matrix4x4::scale(rb.transform().lossy_scale()) * chain;
    return to_bt(chain.multiply_point3x4(c.shape_center()), turn.normalized());
}

bool same_pose(const btTransform& a, const btTransform& b) {
    // The tolerance is on the squared length, so origins up to 1e-6 apart count as equal and
    // rounding does not set off a rebuild.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    btQuaternion qa = a.getRotation();
    btQuaternion qb = b.getRotation();
    // q and -q are the same rotation, hence the absolute value.
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

bool is_identity(const btTransform& t) {
    return same_pose(t, btTransform::getIdentity());
}

// Below something that is being destroyed: it leaves the world in a moment,
// so it is not worth placing anew.
bool doomed(const Collider& c) {
    for (const GameObject* o = &c.game_object(); o; o = o->parent()) {
        if (o->destroy_pending()) return true;
    }
    return false;
}

// A body up the hierarchy that is enabled on an active object but not yet in
// the world: its onEnable comes later in the same activation and will take
// the collider in, so placing it on its own first would be wasted work.
bool body_on_its_way(const Collider& c) {
    for (const GameObject* o = &c.game_object(); o; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (!component->alive()) continue;
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (!rb) continue;
            // A registered body met first can take the collider right now, so there is nothing to
            // wait for.
            if (rb->in_world()) return false;
            if (rb->enabled() && o->active_in_hierarchy() && !rb->is_active_and_enabled())
                return true;
        }
    }
    return false;
}

// The search starts at the collider's own object. Bodies not in the world are passed over, so the
// collider joins the next registered one further up.
Rigidbody* nearest_body(const Collider& c) {
    for (const GameObject* o = &c.game_object(); o; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (!component->alive()) continue;
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->in_world()) return rb;
        }
    }
    return nullptr;
}

/* QUERY CALLBACKS */

bool query_may_hit(const btBroadphaseProxy* p, bool ignore_triggers) {
    if (p->m_collisionFilterGroup == 0) return false;  // a body without solid parts
    return !(ignore_triggers &&
             is_trigger_object(static_cast<const btCollisionObject*>(p->m_clientObject)));
}

// Works in two ways. With `all` null, each accepted hit shortens the ray, so Bullet reports only
// nearer ones and the last accepted is the nearest. With `all` set, the ray is never shortened, so
// colliders behind the first are reported as well.
struct RayQuery final : btCollisionWorld::RayResultCallback {
    bool ignore_triggers = false;
    std::vector<RaycastHit>* all = nullptr;  // set for every hit, one per collider
    float length = 0.0f;
    btVector3 from, to;
    Collider* best = nullptr;
    btVector3 best_normal;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return query_may_hit(p, ignore_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // Bullet passes the child index of a compound in the triangle index. Without shape info it
        // is -1, which collider_at() accepts for anything but a compound body.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = collider_at(r.m_collisionObject, index);
        if (!c) return m_closestHitFraction;
        btVector3 normal = normal_in_world ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
        if (!all) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            best_normal = normal;
            return r.m_hitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        float distance = r.m_hitFraction * length;
        // One collider can be reported more than once, for example through several triangles. The
        // nearest hit is kept: 5 followed by 3 replaces the entry, 3 followed by 5 changes
        // nothing.
        auto same = std::find_if(all->begin(), all->end(),
                                 [c](const RaycastHit& h) { return h.collider.get() == c; });
        if (same != all->end() && same->distance <= distance) return m_closestHitFraction;
        RaycastHit hit;
        hit.point = from_bt(from.lerp(to, r.m_hitFraction));
        hit.normal = from_bt(normal).normalized();
        hit.distance = distance;
        hit.collider = c;
        hit.rigidbody = c->attached_rigidbody();
        if (same != all->end()) {
            *same = hit;
        } else {
            all->push_back(hit);
        }
        return m_closestHitFraction;
    }
};

struct SweepQuery final : btCollisionWorld::ConvexResultCallback {
    bool ignore_triggers = false;
    Collider* best = nullptr;
    btVector3 normal, point;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return query_may_hit(p, ignore_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normal_in_world) override {
        // A sphere that starts inside a collider does not hit it.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = collider_at(r.m_hitCollisionObject, index);
        if (!c) return m_closestHitFraction;
        // Shortens the sweep, so that a farther surface can no longer replace this hit.
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        normal = normal_in_world
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite the field's name, Bullet gives this point in world space, so unlike the normal
        // it is not transformed.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct OverlapQuery final : btCollisionWorld::ContactResultCallback {
    bool ignore_triggers = false;
    const btCollisionObject* probe = nullptr;
    std::vector<Ref<Collider>>* out = nullptr;
    std::uint32_t stamp = 0;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return query_may_hit(p, ignore_triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may hand over the probe on either side, so the found object and its index are
        // picked by comparing with the probe.
        bool first_is_probe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = first_is_probe ? w1 : w0;
        Collider* c = collider_of_wrapper(other);
        if (!c) c = collider_at(other->getCollisionObject(), first_is_probe ? index1 : index0);
        // A collider yields one call per contact point. The stamp marks it as already listed,
        // without a search through the results.
        if (c && c->native().query_stamp != stamp) {
            c->native().query_stamp = stamp;
            out->push_back(Ref<Collider>(c));
        }
        return 0.0f;
    }
};

// The sphere swept along a fast body's motion: stops it at the first solid
// surface it would pass through; the next step's contact does the rest.
struct MotionSweep final : btCollisionWorld::ClosestConvexResultCallback {
    MotionSweep(const btCollisionObject* me, const btVector3& from, const btVector3& to,
                btOverlappingPairCache* pairs, btDispatcher* dispatcher)
        : ClosestConvexResultCallback(from, to), me_(me), pairs_(pairs), dispatcher_(dispatcher) {}

    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
        // The sweep starts inside the body itself, which must not stop it. Group 0 marks a body
        // without solid parts.
        if (other == me_ || p->m_collisionFilterGroup == 0) return false;
        if (!ClosestConvexResultCallback::needsCollision(p)) return false;
        // The pair filter also knows which objects belong to the same body, which the plain group
        // and mask test above does not.
        if (!pairs_->needsBroadphaseCollision(
                p, const_cast<btBroadphaseProxy*>(me_->getBroadphaseHandle())))
            return false;
        // Leaves out ignored pairs, and objects without contact response such as triggers, so the
        // body is stopped only by what would also push it back.
        return dispatcher_->needsCollision(me_, other) && dispatcher_->needsResponse(me_, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normal_in_world) override {
        btVector3 normal =
            normal_in_world
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving away from a surface is never stopped by it.
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }

  private:
    const btCollisionObject* me_;
    btOverlappingPairCache* pairs_;
    btDispatcher* dispatcher_;
};

}  // namespace

/* LOOK-UPS */

bool colliders_ignored(const Collider& a, const Collider& b) {
    // A pair is listed on both sides, so one empty list settles the question and otherwise the
    // shorter list is enough: with 40 and 2 entries, 2 are searched.
    const auto& la = a.native().ignored;
    const auto& lb = b.native().ignored;
    if (la.empty() || lb.empty()) return false;
    const bool a_shorter = la.size() <= lb.size();
    const auto& list = a_shorter ? la : lb;
    const Collider* other = a_shorter ? &b : &a;
    return std::find(list.begin(), list.end(), other) != list.end();
}

bool objects_ignored(const btCollisionObject* a, const btCollisionObject* b) {
    // Shuts off a pair of objects only when no part of one may touch any part of the other. If a
    // body of two parts has one ignored with a wall, the answer is false, and child_pair_allowed()
    // then drops just that part. `any` keeps objects without parts from counting as ignored.
    if (!has_ignores(a) || !has_ignores(b)) return false;
    bool all = true;
    bool any = false;
    for_each_part(a, [&](const Collider& ca) {
        for_each_part(b, [&](const Collider& cb) {
            any = true;
            if (!colliders_ignored(ca, cb)) all = false;
        });
    });
    return any && all;
}

Collider* collider_at(const btCollisionObject* o, int index) {
    if (Collider* c = collider_of_object(o)) return c;
    Rigidbody* rb = body_of_object(o);
    if (!rb) return nullptr;
    const auto& solids = rb->native().solids;
    if (solids.empty()) return nullptr;
    // The index has a meaning only while the body carries its compound, where child i is
    // solids[i]. A body that carries the shape of its single part directly falls through to that
    // part, whatever the index.
    if (rb->native().compound && o->getCollisionShape() == rb->native().compound.get()) {
        return index >= 0 && index < static_cast<int>(solids.size())
                   ? solids[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    return solids.front();
}

Collider* collider_of_wrapper(const btCollisionObjectWrapper* w) {
    // Bullet wraps a child shape or a single triangle with a link to the wrapper it came from.
    // Climbing finds the nearest shape with a user pointer, which must be a Collider here, so no
    // other kind of pointer may be stored on a shape.
    for (; w; w = w->m_parent) {
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    }
    return nullptr;
}

bool is_trigger_object(const btCollisionObject* o) {
    const Collider* c = collider_of_object(o);
    return c && c->native().trigger;
}

Rigidbody* owner_body(const btCollisionObject* o) {
    if (Rigidbody* rb = body_of_object(o)) return rb;
    const Collider* c = collider_of_object(o);
    return c ? c->native().body : nullptr;
}

// Null for a registered collider that is not placed yet, so callers have to check.
btCollisionObject* carrier_of(const Collider& c) {
    const auto& n = c.native();
    if (n.object) return n.object.get();
    if (n.body && n.body->native().body) return n.body->native().body.get();
    return nullptr;
}

btTransform shape_world_pose(const Collider& c) {
    Vector3 p;
    Quaternion q;
    c.shape_pose(p, q);
    return to_bt(p, q);
}

/* WORLD */

PhysicsWorld::Impl::Impl(PhysicsWorld& o, Engine& e) : owner(o), engine(e) {
    dispatcher = std::make_unique<ContactDispatcher>(&config);
    filter = std::make_unique<PairFilter>();
    // The pair cache stores just the pointer; the filter is a member so that it stays alive beside
    // it.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    // Gravity and damping are the runtime's own (see Rigidbody), so Bullet's are off.
    world->setGravity(btVector3(0, 0, 0));
    // Static scenery moves only when game code moves it; its boxes are
    // refreshed then, not every step.
    world->setForceUpdateAllAabbs(false);
    // Fast bodies are swept by the runtime itself (see sweep_fast), once per
    // step: Bullet's own continuous mode sweeps them twice.
    world->getDispatchInfo().m_useContinuous = false;
    // Process-wide hooks; they find everything through the shapes' owners.
    gCompoundChildShapePairCallback = &child_pair_allowed;
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
    gContactAddedCallback = &on_contact_added;
}

PhysicsWorld::Impl::~Impl() {
    // Components outlive the world only when the engine tears down out of
    // order; leave them pointing at nothing.
    for (Collider* c : colliders) {
        if (!c) continue;
        auto& n = c->native();
        // The object leaves the Bullet world before it is freed, because the world still lists its
        // address.
        if (n.object) world->removeCollisionObject(n.object.get());
        n.object.reset();
        n.body = nullptr;
        n.world = nullptr;
    }
    for (Rigidbody* rb : bodies) {
        if (!rb) continue;
        auto& n = rb->native();
        // A stale body has already been taken out, hence the test.
        if (n.body && n.body->isInWorld()) world->removeRigidBody(n.body.get());
        n.body.reset();
        n.compound.reset();
        n.solids.clear();
        n.triggers.clear();
        n.world = nullptr;
    }
    // The Bullet world uses the dispatcher, broadphase and solver, so it has to go before them.
    world.reset();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

const Vector3& PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(const Vector3& g) {
    impl_->gravity = g;
}

std::size_t PhysicsWorld::body_count() const {
    // Removed entries stay in the list as null until the next compaction and must not be counted.
    return static_cast<std::size_t>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto* b) { return b; }));
}

std::size_t PhysicsWorld::collider_count() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->colliders.begin(), impl_->colliders.end(), [](auto* c) { return c; }));
}

/* STEPPING */

void PhysicsWorld::on_physics_step(Engine&, float dt) {
    Impl& w = *impl_;
    // Compaction renumbers slots and shortens the lists, so it runs before any loop of this step
    // walks them. The sync follows, so that forces act on the present mass, pose and shape.
    compact();
    sync_transforms();
    for (Rigidbody* rb : w.bodies) {
        if (rb && !rb->native().stale) integrate(*rb, dt);
    }
    // With zero as the sub-step count Bullet takes a single step of exactly dt, with no clock or
    // interpolation of its own.
    w.world->stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < w.bodies.size(); ++i) {
        Rigidbody* rb = w.bodies[i];
        if (rb && !rb->native().stale) write_back(*rb);
    }
    // Comes last because handlers may change anything; by now the transforms already show the
    // result of the step.
    w.contacts.update(*w.dispatcher);
}

void PhysicsWorld::sync_transforms() {
    Impl& w = *impl_;
    // Bodies go first, since a trigger that rides on a body is placed from the body's pose. Both
    // passes read the changed flags.
    for (std::size_t i = 0; i < w.bodies.size(); ++i) {
        if (Rigidbody* rb = w.bodies[i]) sync_body(*rb);
    }
    for (std::size_t i = 0; i < w.colliders.size(); ++i) {
        if (Collider* c = w.colliders[i]) sync_collider(*c);
    }
    // Cleared last: several colliders may share one transform.
    for (Transform* t : w.to_clear) t->clear_changed();
    w.to_clear.clear();
}

void PhysicsWorld::sync_body(Rigidbody& rb) {
    Impl& w = *impl_;
    auto& n = rb.native();
    // drop_collider() took this body out of the world; the rebuild makes its shape from the
    // remaining parts and adds it again.
    if (n.stale) {
        n.stale = false;
        rebuild_body_shape(rb);
    }
    if (rb.isKinematic != n.kinematic) {
        // This also redoes the mass, which is why the mass test is just the other branch. The
        // clamped mass is compared: with a field of 0 both sides are 1e-7, and the mass is not
        // redone each step.
        set_kinematic(rb, rb.isKinematic);
    } else if (!n.kinematic && std::max(rb.mass, kMinMass) != n.applied_mass) {
        update_mass(rb);
    }
    Transform& t = rb.transform();
    if (!t.has_changed()) return;
    btRigidBody& body = *n.body;
    btTransform pose = body_frame(rb);
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose so that Bullet takes the
    // difference as its velocity; a dynamic one is simply put there.
    if (!n.kinematic) body.setInterpolationWorldTransform(pose);
    // The world inertia depends on the rotation, which may have changed with the pose.
    body.updateInertiaTensor();
    if (body.isInWorld()) w.world->updateSingleAabb(&body);
    place_triggers(rb);
    w.to_clear.push_back(&t);
}

void PhysicsWorld::sync_collider(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    Transform& t = c.transform();
    // A collider that moves itself is never treated as a trigger, whatever its field says.
    const bool trigger_now = c.isTrigger && !c.moves_itself();
    if (!n.shape) {
        // Waiting for fields that describe a shape.
        if (c.shape_changed()) rebuild_collider(c);
        return;
    }
    if (trigger_now != n.trigger || c.shape_changed()) {
        rebuild_collider(c);
        // The rebuild has read the current transform, so the change is used up.
        w.to_clear.push_back(&t);
        return;
    }
    if (!n.object && !n.body) {
        // Left without a place when its body went away during a teardown.
        if (!doomed(c)) place(c);
        return;
    }
    if (!t.has_changed()) return;
    w.to_clear.push_back(&t);
    // A move may have put it under another body (or under none).
    Rigidbody* nearest = c.can_join_body() ? nearest_body(c) : nullptr;
    // The collider is detached from the old body first; place() then searches again and either
    // joins the new one or makes a standalone object.
    if (nearest != n.body) {
        unplace(c);
        place(c);
        return;
    }
    if (!n.body) {
        n.object->setWorldTransform(shape_world_pose(c));
        w.world->updateSingleAabb(n.object.get());
        return;
    }
    Rigidbody& rb = *n.body;
    auto& bn = rb.native();
    btTransform local = pose_in_body(c, rb);
    // Moving a body by its transform also marks its children as changed, though they keep their
    // place relative to it. Stopping here avoids redoing shape and mass for that.
    if (same_pose(local, n.local_to_body)) return;
    n.local_to_body = local;
    if (n.trigger) {
        n.object->setWorldTransform(bn.body->getWorldTransform() * local);
        w.world->updateSingleAabb(n.object.get());
    } else if (n.child_index >= 0 && bn.compound) {
        // The compound is edited in place. The mass follows, because the inertia depends on where
        // the parts sit, and then the body's box, which may have grown.
        bn.compound->updateChildTransform(n.child_index, local, true);
        update_mass(rb);
        if (bn.body->isInWorld()) w.world->updateSingleAabb(bn.body.get());
    } else {
        // A single part carried directly has no child pose to change, so it now needs a compound
        // around it.
        rebuild_body_shape(rb);
    }
}

void PhysicsWorld::integrate(Rigidbody& rb, float dt) {
    auto& n = rb.native();
    btRigidBody& body = *n.body;
    // Kept for sweep_fast(), which needs the start of the motion, and for the relative velocity in
    // contact reports.
    n.pre_step_pose = body.getWorldTransform();
    if (n.kinematic) {
        // Forces do not move a kinematic body.
        rb.force_ = rb.acceleration_ = rb.torque_ = rb.angular_acceleration_ = Vector3::zero();
        n.pre_step_velocity = rb.velocity_;
        n.pre_step_angular_velocity = rb.angular_velocity_;
        return;
    }
    const Vector3 g = rb.useGravity ? impl_->gravity : Vector3::zero();
    // Forces are divided by mass, accelerations and gravity are not. Mass 2, force 10 up and
    // gravity -9.81 over dt 0.02 change the speed by (5 - 9.81) * 0.02 = -0.0962. Bullet then
    // moves the body with the new velocity.
    Vector3 v = rb.velocity_ + (rb.force_ * (1.0f / n.applied_mass) + rb.acceleration_ + g) * dt;
    Vector3 av = rb.angular_velocity_ +
                 (rb.inverse_inertia_world(rb.torque_) + rb.angular_acceleration_) * dt;
    // Drag 0.5 at dt 0.02 keeps 0.99 of the speed. Drag 100 would give a factor of -1 and turn the
    // motion round, so it is cut to 0.
    v *= std::max(0.0f, 1.0f - rb.drag * dt);
    av *= std::max(0.0f, 1.0f - rb.angularDrag * dt);
    // What was gathered acts for one step; left in place it would be applied again in the next.
    rb.force_ = rb.acceleration_ = rb.torque_ = rb.angular_acceleration_ = Vector3::zero();
    rb.velocity_ = v;
    rb.angular_velocity_ = av;
    n.pre_step_velocity = v;
    n.pre_step_angular_velocity = av;
    body.setLinearVelocity(to_bt(v));
    body.setAngularVelocity(to_bt(av));
}

void PhysicsWorld::write_back(Rigidbody& rb) {
    auto& n = rb.native();
    btRigidBody& body = *n.body;
    if (n.kinematic) {
        // What Bullet made of the transform's motion.
        rb.velocity_ = from_bt(body.getLinearVelocity());
        rb.angular_velocity_ = from_bt(body.getAngularVelocity());
        return;
    }
    // Must run before the pose is read, as it may pull the body back along its path.
    sweep_fast(rb);
    const btTransform& pose = body.getWorldTransform();
    Transform& t = rb.transform();
    t.set_position_and_rotation(from_bt(pose.getOrigin()), from_bt(pose.getRotation()));
    rb.velocity_ = from_bt(body.getLinearVelocity());
    rb.angular_velocity_ = from_bt(body.getAngularVelocity());
    // The parts moved with the body; only game code's moves count as changes.
    t.clear_changed();
    for (Collider* c : n.solids) c->transform().clear_changed();
    for (Collider* c : n.triggers) c->transform().clear_changed();
    // The triggers are placed from the final pose, after a possible pull-back.
    place_triggers(rb);
}

void PhysicsWorld::sweep_fast(Rigidbody& rb) {
    Impl& w = *impl_;
    auto& n = rb.native();
    // Zero for kinematic bodies and for bodies without solid parts, which are not swept.
    if (n.ccd_radius <= 0.0f) return;
    btRigidBody& body = *n.body;
    const btVector3 from = n.pre_step_pose.getOrigin();
    const btVector3 to = body.getWorldTransform().getOrigin();
    // With a radius of 0.45, a move of 0.3 is left to the ordinary contacts, while a move of 2 is
    // swept.
    if ((to - from).length2() <= n.ccd_radius * n.ccd_radius) return;
    btSphereShape sphere(n.ccd_radius);
    MotionSweep sweep(&body, from, to, w.broadphase.getOverlappingPairCache(), w.dispatcher.get());
    // The sweep takes over the body's own group and mask, so it meets the same kinds of objects as
    // the body does.
    sweep.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
    sweep.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), to);
    w.world->convexSweepTest(&sphere, start, end, sweep,
                             w.world->getDispatchInfo().m_allowedCcdPenetration);
    if (!sweep.hasHit()) return;
    btTransform clamped = body.getWorldTransform();
    // Only the origin goes back, to the fraction of the path where the sphere first hit: a hit at
    // 0.25 of a move of 2 leaves the body 0.5 from its start. Rotation and velocity are kept, so
    // the next step still presses it against the surface.
    clamped.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(clamped);
    body.setInterpolationWorldTransform(clamped);
    w.world->updateSingleAabb(&body);
}

void PhysicsWorld::compact() {
    Impl& w = *impl_;
    // Removal leaves a null instead of shifting the list, so loops in progress and the slots of
    // others stay valid. Here the nulls go and slots are numbered anew: A, null, C becomes A, C,
    // with C moving from slot 2 to 1.
    if (!w.holes) return;
    std::erase(w.bodies, nullptr);
    std::erase(w.colliders, nullptr);
    for (std::size_t i = 0; i < w.bodies.size(); ++i) w.bodies[i]->native().slot = i;
    for (std::size_t i = 0; i < w.colliders.size(); ++i) w.colliders[i]->native().slot = i;
    w.holes = false;
}

/* COLLIDERS */

void PhysicsWorld::add_collider(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    // Adding a registered collider again does nothing.
    if (n.world) return;
    n.world = this;
    // Ids count up, so a collider that comes back gets a new one and sorts behind those already
    // there, in pair keys and in ties between ray hits.
    n.id = w.next_id++;
    n.slot = w.colliders.size();
    w.colliders.push_back(&c);
    n.trigger = c.isTrigger && !c.moves_itself();
    // Fields that describe no shape are reported; the collider waits, out of
    // the world, until they change.
    if (!c.build_shape(n)) return;
    // The contact callbacks find the collider through the shape, so each newly built shape needs
    // this pointer.
    n.shape->setUserPointer(&c);
    // Left unplaced, it is placed by the coming body or else by the next step.
    if (c.can_join_body() && body_on_its_way(c)) return;
    place(c);
}

void PhysicsWorld::remove_collider(Collider& c, bool forget_ignored) {
    Impl& w = *impl_;
    auto& n = c.native();
    if (n.world != this) return;
    // The tracker holds raw pointers, so the collider's pairs go first, without exit reports.
    w.contacts.forget(c);
    // The lists are mirrored: this collider has to be erased from each partner's list before its
    // own is emptied. When false, the pairs remain on both sides.
    if (forget_ignored) {
        for (Collider* other : n.ignored) std::erase(other->native().ignored, &c);
        n.ignored.clear();
    }
    // Takes the shape out of the object or compound that points to it; the reset below could not
    // come earlier.
    unplace(c);
    n.shape.reset();
    n.samples.clear();
    n.world = nullptr;
    w.colliders[n.slot] = nullptr;
    w.holes = true;
}

// Removal that works on native state alone. Unlike remove_collider() it puts off the rebuild of
// the body, since that would read the objects and transforms of the parts; the next sync does it.
// The ignored pairs are always dropped.
void PhysicsWorld::drop_collider(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    if (n.world != this) return;
    w.contacts.forget(c);
    for (Collider* other : n.ignored) std::erase(other->native().ignored, &c);
    n.ignored.clear();
    if (n.object) {
        w.world->removeCollisionObject(n.object.get());
        n.object.reset();
    }
    if (Rigidbody* rb = n.body) {
        auto& bn = rb->native();
        std::erase(bn.triggers, &c);
        if (std::find(bn.solids.begin(), bn.solids.end(), &c) != bn.solids.end()) {
            // The body's shape refers to this one: take the body out until the
            // next step builds it again from the parts that are left.
            std::erase(bn.solids, &c);
            if (bn.body->isInWorld()) w.world->removeRigidBody(bn.body.get());
            // The body object lives on, so it must not keep pointing at the compound that is freed
            // next, or at a directly used part shape.
            bn.body->setCollisionShape(&bn.empty);
            bn.compound.reset();
            bn.stale = true;
        }
        n.body = nullptr;
    }
    n.shape.reset();
    n.samples.clear();
    n.world = nullptr;
    w.colliders[n.slot] = nullptr;
    w.holes = true;
}

void PhysicsWorld::rebuild_collider(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    if (n.world != this) return;
    // The pairs are dropped silently, so a collider that still touches something after the rebuild
    // gets a new enter report.
    w.contacts.forget(c);
    unplace(c);
    // The old shape may only go once nothing refers to it any more.
    std::vector<float> old_samples = std::move(n.samples);
    std::unique_ptr<btCollisionShape> old = std::move(n.shape);
    // Set after unplace(), which uses the old value to choose between the body's trigger list and
    // its solid list.
    n.trigger = c.isTrigger && !c.moves_itself();
    if (!c.build_shape(n)) {
        // The collider stays registered without a shape, and sync_collider() tries again when its
        // fields change. Its ignored pairs are gone by then.
        for (Collider* other : n.ignored) std::erase(other->native().ignored, &c);
        n.ignored.clear();
        return;
    }
    n.shape->setUserPointer(&c);
    place(c);
}

void PhysicsWorld::move_standalone(Collider& c) {
    auto& n = c.native();
    // Applies to a placed collider without a body; for others the call does nothing.
    if (!n.object || n.body) return;
    n.object->setWorldTransform(shape_world_pose(c));
    impl_->world->updateSingleAabb(n.object.get());
    // The new pose is already in, so the next sync need not take it in again.
    c.transform().clear_changed();
}

void PhysicsWorld::place(Collider& c) {
    Rigidbody* rb = c.can_join_body() ? nearest_body(c) : nullptr;
    if (!rb) {
        make_standalone(c);
        return;
    }
    attach(c, *rb);
    // A trigger rides along as its own object and leaves the solid shape and the mass as they are.
    if (!c.native().trigger) rebuild_body_shape(*rb);
}

void PhysicsWorld::unplace(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    if (n.body) {
        Rigidbody& rb = *n.body;
        auto& bn = rb.native();
        // Link and list entry go before the rebuild, so the new shape no longer contains this
        // collider. Its own shape is not freed here.
        n.body = nullptr;
        if (n.trigger) {
            std::erase(bn.triggers, &c);
        } else {
            std::erase(bn.solids, &c);
            n.child_index = -1;
            rebuild_body_shape(rb);
        }
    }
    if (n.object) {
        w.world->removeCollisionObject(n.object.get());
        n.object.reset();
    }
}

void PhysicsWorld::make_standalone(Collider& c) {
    Impl& w = *impl_;
    auto& n = c.native();
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(n.shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(static_cast<int>(NativeKind::Collider));
    object->setWorldTransform(shape_world_pose(c));
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    int g = 0;
    if (c.moves_itself()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        g = group::kKinematic;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        g = n.trigger ? group::kStaticTrigger : group::kStatic;
    }
    if (n.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    w.world->addCollisionObject(object.get(), g, group::mask_of(g));
    // Scenery sleeps: it is looked at only through the bodies that meet it.
    object->setActivationState(c.moves_itself() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Native owns the object, while Bullet holds its address, which does not change when the
    // pointer is moved.
    n.object = std::move(object);
}

void PhysicsWorld::attach(Collider& c, Rigidbody& rb) {
    Impl& w = *impl_;
    auto& n = c.native();
    auto& bn = rb.native();
    n.body = &rb;
    n.child_index = -1;
    n.local_to_body = pose_in_body(c, rb);
    if (!n.trigger) {
        // Just noted down: the part counts once the caller runs rebuild_body_shape(), which lets
        // add_body() take in many parts with one rebuild.
        bn.solids.push_back(&c);
        return;
    }
    // A trigger on a body is an object of its own that rides along with it,
    // so the body's solid shape stays solid.
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(n.shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(static_cast<int>(NativeKind::Collider));
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    object->setActivationState(DISABLE_DEACTIVATION);
    // The body's pose times the part's pose in it; place_triggers() repeats this after the body
    // has moved.
    object->setWorldTransform(bn.body->getWorldTransform() * n.local_to_body);
    w.world->addCollisionObject(object.get(), group::kBodyTrigger,
                                group::mask_of(group::kBodyTrigger));
    n.object = std::move(object);
    bn.triggers.push_back(&c);
}

void PhysicsWorld::place_triggers(Rigidbody& rb) {
    Impl& w = *impl_;
    auto& bn = rb.native();
    for (Collider* c : bn.triggers) {
        auto& n = c->native();
        if (!n.object) continue;
        n.object->setWorldTransform(bn.body->getWorldTransform() * n.local_to_body);
        w.world->updateSingleAabb(n.object.get());
    }
}

/* BODIES */

void PhysicsWorld::add_body(Rigidbody& rb) {
    Impl& w = *impl_;
    auto& n = rb.native();
    if (n.world) return;
    n.world = this;
    n.slot = w.bodies.size();
    w.bodies.push_back(&rb);
    n.kinematic = rb.isKinematic;

    // Starts as an empty shape of mass 1. The real shape and mass, and the entry into the Bullet
    // world, come with rebuild_body_shape() below.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &n.empty, btVector3(1, 1, 1));
    n.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *n.body;
    body.setUserPointer(&rb);
    body.setUserIndex(static_cast<int>(NativeKind::Body));
    // No world gravity, and no gyroscopic term: a spinning body keeps its
    // angular velocity until something acts on it.
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
    body.setDamping(0, 0);
    // With this and the next line the body never falls asleep.
    body.setSleepingThresholds(0, 0);
    body.setActivationState(DISABLE_DEACTIVATION);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (n.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    btTransform pose = body_frame(rb);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(to_bt(rb.velocity_));
    body.setAngularVelocity(to_bt(rb.angular_velocity_));

    // Colliders already in the world below this object now belong to it.
    for (Collider* c : rb.game_object().get_components_in_children<Collider>(true)) {
        auto& cn = c->native();
        if (cn.world != this || !cn.shape || cn.body == &rb || !c->can_join_body()) continue;
        // A nearer registered body between this one and the collider keeps it.
        if (nearest_body(*c) != &rb) continue;
        // May rebuild the body the collider belonged to until now. This body is rebuilt once,
        // after the loop.
        unplace(*c);
        attach(*c, rb);
    }
    rebuild_body_shape(rb);
    rb.transform().clear_changed();
}

void PhysicsWorld::remove_body(Rigidbody& rb, bool place_parts) {
    Impl& w = *impl_;
    auto& n = rb.native();
    if (n.world != this) return;
    if (n.body->isInWorld()) w.world->removeRigidBody(n.body.get());
    n.world = nullptr;
    w.bodies[n.slot] = nullptr;
    w.holes = true;
    // The lists are moved out first, because they are emptied before the parts are placed again.
    std::vector<Collider*> parts = std::move(n.solids);
    parts.insert(parts.end(), n.triggers.begin(), n.triggers.end());
    n.solids.clear();
    n.triggers.clear();
    for (Collider* c : parts) {
        auto& cn = c->native();
        if (cn.object) {
            w.world->removeCollisionObject(cn.object.get());
            cn.object.reset();
        }
        cn.body = nullptr;
        cn.child_index = -1;
    }
    n.compound.reset();
    n.body.reset();
    // The parts then stay without a place; those still registered are placed by a later sync
    // unless they are being destroyed.
    if (!place_parts) return;
    // A second loop, run when all parts are detached and this body is freed: place() may attach a
    // part to a body further up and rebuild that one.
    for (Collider* c : parts) {
        if (!doomed(*c)) place(*c);
    }
}

void PhysicsWorld::set_kinematic(Rigidbody& rb, bool kinematic) {
    auto& n = rb.native();
    btRigidBody& body = *n.body;
    n.kinematic = kinematic;
    int flags = body.getCollisionFlags();
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        // A body that turns dynamic goes on with the velocity it had as a kinematic one.
        body.setLinearVelocity(to_bt(rb.velocity_));
        body.setAngularVelocity(to_bt(rb.angular_velocity_));
    }
    body.setCollisionFlags(flags);
    // Old and new pose are made equal, so that no earlier motion is read as velocity.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    // Puts the body back with the group of its new kind, and with zero mass in Bullet if it is
    // kinematic.
    rebuild_body_shape(rb);
}

void PhysicsWorld::rebuild_body_shape(Rigidbody& rb) {
    Impl& w = *impl_;
    auto& n = rb.native();
    btRigidBody& body = *n.body;
    // Taken out first, as group and mask are given on adding and contacts made with the old shape
    // have to go.
    if (body.isInWorld()) w.world->removeRigidBody(&body);

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &n.empty;
    // The pose has to be fresh before the next test, which decides whether the part can do without
    // a compound.
    if (n.solids.size() == 1) {
        Collider& only = *n.solids.front();
        only.native().local_to_body = pose_in_body(only, rb);
        only.native().child_index = -1;
    }
    // A single part at the body's origin lends its shape directly. One that is shifted or turned
    // needs a compound to hold its pose.
    if (n.solids.size() == 1 && is_identity(n.solids.front()->native().local_to_body)) {
        shape = n.solids.front()->native().shape.get();
    } else if (!n.solids.empty()) {
        const int count = static_cast<int>(n.solids.size());
        // The first argument asks Bullet for a tree over the children, used from 9 parts on; the
        // second reserves room for them.
        compound = std::make_unique<btCompoundShape>(count > 8, count);
        for (int i = 0; i < count; ++i) {
            auto& cn = n.solids[static_cast<std::size_t>(i)]->native();
            cn.local_to_body = pose_in_body(*n.solids[static_cast<std::size_t>(i)], rb);
            // Has to equal the position in `solids`, since collider_at() turns Bullet's child
            // index back into a collider with it.
            cn.child_index = i;
            compound->addChildShape(cn.local_to_body, cn.shape.get());
        }
        shape = compound.get();
    }
    // The body is pointed at the new shape before the assignment below frees the old compound.
    body.setCollisionShape(shape);
    n.compound = std::move(compound);
    update_mass(rb);

    // Fast bodies are swept along their motion when they move farther in a
    // step than their own size.
    n.ccd_radius = 0.0f;
    if (!n.solids.empty() && !n.kinematic) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Taken from the thinnest side, so the sphere fits inside the body: a box of 1 x 1 x 0.2
        // gives 0.9 * 0.1 = 0.09. Flat shapes count as at least 1e-3 thick on each side of the
        // middle.
        n.ccd_radius = 0.9f * std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
    }

    // Without solid parts the group is 0, whose mask is 0 too, so the body still moves but meets
    // nothing, and queries skip it.
    const int g = n.solids.empty() ? 0 : (n.kinematic ? group::kKinematic : group::kDynamic);
    w.world->addRigidBody(&body, g, group::mask_of(g));
    body.setActivationState(DISABLE_DEACTIVATION);
    place_triggers(rb);
}

void PhysicsWorld::update_mass(Rigidbody& rb) {
    auto& n = rb.native();
    btRigidBody& body = *n.body;
    const float m = std::max(rb.mass, kMinMass);
    // Used for a body without solid parts: two fifths of mass times radius squared, so mass 10
    // gives 4 about each axis.
    btVector3 inertia(0.4f * m, 0.4f * m, 0.4f * m);  // a solid unit sphere
    if (n.solids.size() == 1 && !n.compound) {
        n.solids.front()->native().shape->calculateLocalInertia(m, inertia);
    } else if (!n.solids.empty()) {
        // Mass shared by volume (of each part's box), each part's own inertia
        // turned into the body frame and moved to the origin, then the
        // diagonal kept: Bullet bodies carry principal moments only.
        std::vector<float> volumes;
        float total = 0.0f;
        for (Collider* c : n.solids) {
            btVector3 lo, hi;
            c->native().shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            volumes.push_back(std::max(d.x() * d.y() * d.z(), 0.0f));
            total += volumes.back();
        }
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (std::size_t i = 0; i < n.solids.size(); ++i) {
            auto& cn = n.solids[i]->native();
            // Boxes of volume 1 and 3 share a mass of 8 as 2 and 6. If all volumes are zero, the
            // mass is split evenly instead of dividing by zero.
            float mi =
                total > 0.0f ? m * volumes[i] / total : m / static_cast<float>(n.solids.size());
            btVector3 own;
            cn.shape->calculateLocalInertia(mi, own);
            const btMatrix3x3& r = cn.local_to_body.getBasis();
            // Rotation times diagonal times transposed rotation, which expresses the part's own
            // moments along the body's axes.
            btMatrix3x3 turned = r.scaled(own) * r.transpose();
            const btVector3& d = cn.local_to_body.getOrigin();
            // Parallel axis theorem, here per unit of mass. A part of mass 3 at (2, 0, 0) adds
            // nothing about x and 3 * 4 = 12 about y and z. The centre of mass stays at the body's
            // origin wherever the parts sit.
            btMatrix3x3 shift(d.y() * d.y() + d.z() * d.z(), -d.x() * d.y(), -d.x() * d.z(),
                              -d.x() * d.y(), d.x() * d.x() + d.z() * d.z(), -d.y() * d.z(),
                              -d.x() * d.z(), -d.y() * d.z(), d.x() * d.x() + d.y() * d.y());
            for (int row = 0; row < 3; ++row) {
                sum[row] += turned[row] + shift[row] * mi;
            }
        }
        inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    }
    // Bullet takes a moment of 0 as an axis the body cannot turn about, so flat or thin shapes get
    // a small one.
    const float floor = 1e-6f * m;
    inertia.setValue(std::max(inertia.x(), floor), std::max(inertia.y(), floor),
                     std::max(inertia.z(), floor));
    n.applied_mass = m;
    n.local_inertia = from_bt(inertia);
    rb.inertia_ = n.local_inertia;
    // Bullet wants zero mass for a kinematic body; the real values stay noted in applied_mass and
    // local_inertia.
    if (n.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body.setMassProps(m, inertia);
    }
    body.updateInertiaTensor();
}

/* QUERIES */

namespace {

// Far enough to leave every collider behind: rays are cut at the world's
// box, so an "infinite" ray keeps its precision.
float reach(const btBroadphaseInterface& broadphase, const Vector3& origin, float max_distance) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    btVector3 o = to_bt(origin);
    // Distance per axis to the farther face, so the vector reaches the farthest corner. From the
    // middle of a box of -10 to 10 that is 17.32, plus 1 as a margin; a max_distance of 5 stays 5.
    btVector3 far(std::max(std::fabs(o.x() - lo.x()), std::fabs(o.x() - hi.x())),
                  std::max(std::fabs(o.y() - lo.y()), std::fabs(o.y() - hi.y())),
                  std::max(std::fabs(o.z() - lo.z()), std::fabs(o.z() - hi.z())));
    return std::min(max_distance, far.length() + 1.0f);
}

}  // namespace

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float max_distance, bool ignore_triggers) {
    Impl& w = *impl_;
    const Vector3 dir = direction.normalized();
    // Written with a negation so that a NaN distance is refused as well. On a miss `hit` keeps
    // what the caller had in it.
    if (dir == Vector3::zero() || !(max_distance > 0.0f)) return false;
    const float length = reach(w.broadphase, origin, max_distance);
    RayQuery q;
    q.m_flags = 0;
    q.ignore_triggers = ignore_triggers;
    q.length = length;
    q.from = to_bt(origin);
    q.to = to_bt(origin + dir * length);
    w.world->rayTest(q.from, q.to, q);
    if (!q.best) return false;
    hit = RaycastHit{};
    hit.point = from_bt(q.from.lerp(q.to, q.m_closestHitFraction));
    hit.normal = from_bt(q.best_normal).normalized();
    // Bullet works in fractions of the ray: 0.25 of a length of 20 is a distance of 5.
    hit.distance = q.m_closestHitFraction * length;
    hit.collider = q.best;
    hit.rigidbody = q.best->attached_rigidbody();
    return true;
}

int PhysicsWorld::raycast_all(const Vector3& origin, const Vector3& direction,
                              std::vector<RaycastHit>& hits, float max_distance,
                              bool ignore_triggers) {
    Impl& w = *impl_;
    hits.clear();
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(max_distance > 0.0f)) return 0;
    const float length = reach(w.broadphase, origin, max_distance);
    RayQuery q;
    q.m_flags = 0;
    q.ignore_triggers = ignore_triggers;
    q.all = &hits;
    q.length = length;
    q.from = to_bt(origin);
    q.to = to_bt(origin + dir * length);
    w.world->rayTest(q.from, q.to, q);
    // Equal distances are ordered by registration, so the result does not depend on the order in
    // which Bullet visits the colliders.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->native().id < b.collider->native().id;
    });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::sphere_cast(const Vector3& origin, float radius, const Vector3& direction,
                               RaycastHit& hit, float max_distance, bool ignore_triggers) {
    // A radius of zero, below zero or NaN falls back to a plain ray.
    if (!(radius > 0.0f)) return raycast(origin, direction, hit, max_distance, ignore_triggers);
    Impl& w = *impl_;
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(max_distance > 0.0f)) return false;
    // An endless sweep gets the radius on top, while a finite limit is kept exactly as given.
    const float length =
        reach(w.broadphase, origin, max_distance) + (std::isinf(max_distance) ? radius : 0.0f);
    btSphereShape sphere(radius);
    SweepQuery q;
    q.ignore_triggers = ignore_triggers;
    btTransform from(btQuaternion::getIdentity(), to_bt(origin));
    btTransform to(btQuaternion::getIdentity(), to_bt(origin + dir * length));
    w.world->convexSweepTest(&sphere, from, to, q, 0.0f);
    if (!q.best) return false;
    hit = RaycastHit{};
    hit.point = from_bt(q.point);
    hit.normal = from_bt(q.normal).normalized();
    // This is how far the sphere's centre travels until it touches, not the distance from the
    // origin to the contact point.
    hit.distance = q.m_closestHitFraction * length;
    hit.collider = q.best;
    hit.rigidbody = q.best->attached_rigidbody();
    return true;
}

int PhysicsWorld::overlap_sphere(const Vector3& center, float radius,
                                 std::vector<Ref<Collider>>& out, bool ignore_triggers) {
    Impl& w = *impl_;
    // Cleared before the radius is checked, so a refused radius leaves an empty list and not the
    // results of an earlier call.
    out.clear();
    if (!(radius >= 0.0f)) return 0;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    OverlapQuery q;
    q.ignore_triggers = ignore_triggers;
    q.probe = &probe;
    q.out = &out;
    // A new number makes the marks left on colliders by earlier queries invalid without resetting
    // them.
    q.stamp = ++w.query_stamp;
    w.world->contactTest(&probe, q);
    return static_cast<int>(out.size());
}

/* IGNORED PAIRS */

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    Impl& w = *impl_;
    if (&a == &b) return;
    if (!a.in_world() || !b.in_world() || a.native().world != this) {
        Log::warning("Ignoring collisions needs both colliders in the physics world: " +
                     a.game_object().path() + " and " + b.game_object().path());
        return;
    }
    auto& la = a.native().ignored;
    auto& lb = b.native().ignored;
    const bool already = colliders_ignored(a, b);
    // Repeating a call changes nothing, so a pair is listed once on each side.
    if (ignore == already) return;
    if (ignore) {
        la.push_back(&b);
        lb.push_back(&a);
    } else {
        std::erase(la, &b);
        std::erase(lb, &a);
    }
    // Contacts Bullet has already made for the pair must not linger.
    btCollisionObject* oa = carrier_of(a);
    btCollisionObject* ob = carrier_of(b);
    // A collider still waiting for a place has no carrier, and two parts of one body share theirs,
    // so neither case has a Bullet pair to clear.
    if (oa && ob && oa != ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
        btOverlappingPairCache* pairs = w.broadphase.getOverlappingPairCache();
        // Frees the contacts stored for the pair but leaves the pair itself, so Bullet can build
        // new ones when the objects may still touch through other parts or once the ignore is
        // lifted.
        if (btBroadphasePair* p =
                pairs->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
            pairs->cleanOverlappingPair(*p, w.dispatcher.get());
    }
    // The pair ends here without an exit report.
    if (ignore) w.contacts.forget_pair(a, b);
}

bool PhysicsWorld::is_ignoring(const Collider& a, const Collider& b) const {
    return colliders_ignored(a, b);
}

}  // namespace runtime
