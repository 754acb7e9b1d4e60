/*
 * Static front of the physics world: the calls are forwarded to the PhysicsWorld service of the
 * current engine. There is no state here, and the world is looked up anew on each call, so a
 * switch of the current engine takes effect at once. Only the hierarchy form of ignore_collision()
 * does work of its own.
 */
#include "runtime/physics/Physics.h"

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/physics/PhysicsWorld.h"

namespace runtime {

namespace {
PhysicsWorld& world() {
    return Engine::current().service<PhysicsWorld>();
}
}  // namespace

Vector3 Physics::gravity() {
    return world().gravity();
}

void Physics::set_gravity(const Vector3& g) {
    world().set_gravity(g);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float max_distance, bool ignore_triggers) {
    return world().raycast(origin, direction, hit, max_distance, ignore_triggers);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float max_distance,
                      bool ignore_triggers) {
    // The world's query needs somewhere to write its result; this form drops it and keeps the yes
    // or no.
    RaycastHit hit;
    return world().raycast(origin, direction, hit, max_distance, ignore_triggers);
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float max_distance, bool ignore_triggers) {
    return world().raycast(ray.origin, ray.direction, hit, max_distance, ignore_triggers);
}

int Physics::raycast_all(const Vector3& origin, const Vector3& direction,
                         std::vector<RaycastHit>& hits, float max_distance, bool ignore_triggers) {
    return world().raycast_all(origin, direction, hits, max_distance, ignore_triggers);
}

bool Physics::sphere_cast(const Vector3& origin, float radius, const Vector3& direction,
                          RaycastHit& hit, float max_distance, bool ignore_triggers) {
    return world().sphere_cast(origin, radius, direction, hit, max_distance, ignore_triggers);
}

int Physics::overlap_sphere(const Vector3& center, float radius, std::vector<Ref<Collider>>& out,
                            bool ignore_triggers) {
    return world().overlap_sphere(center, radius, out, ignore_triggers);
}

void Physics::ignore_collision(Collider& a, Collider& b, bool ignore) {
    world().ignore_collision(a, b, ignore);
}

void Physics::ignore_collision(Collider& a, GameObject& hierarchy, bool ignore) {
    PhysicsWorld& w = world();
    // `a` may itself be part of the hierarchy and is skipped. Colliders outside the world are
    // skipped too, as the world would log a warning for each one. The pairs are set for the
    // colliders found now; one added to the hierarchy later is not covered.
    for (Collider* c : hierarchy.get_components_in_children<Collider>(true)) {
        if (c != &a && c->in_world()) w.ignore_collision(a, *c, ignore);
    }
}

bool Physics::is_ignoring_collision(const Collider& a, const Collider& b) {
    return world().is_ignoring(a, b);
}

void Physics::sync_transforms() {
    world().sync_transforms();
}

}  // namespace runtime
