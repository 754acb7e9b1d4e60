#pragma once

#include <limits>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/math/Ray.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/RaycastHit.h"

namespace runtime {

class GameObject;

// The physics queries and settings of the running engine (Engine::current()).
// Queries see the colliders as of the last physics step, plus those enabled
// since; sync_transforms() takes transforms moved since the step in at once.
// Triggers are hit unless ignore_triggers is set; a ray or sphere that starts
// inside a collider does not hit that collider.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void set_gravity(const Vector3& g);

    /* RAYS (direction need not be unit length) */
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float max_distance = kInfinity, bool ignore_triggers = false);
    static bool raycast(const Vector3& origin, const Vector3& direction,
                        float max_distance = kInfinity, bool ignore_triggers = false);
    static bool raycast(const Ray& ray, RaycastHit& hit, float max_distance = kInfinity,
                        bool ignore_triggers = false);
    // Every collider the ray meets, nearest first, one hit per collider.
    // Clears and fills `hits`; returns their number.
    static int raycast_all(const Vector3& origin, const Vector3& direction,
                           std::vector<RaycastHit>& hits, float max_distance = kInfinity,
                           bool ignore_triggers = false);

    /* SPHERES */
    // A sphere of `radius` swept from origin along direction.
    static bool sphere_cast(const Vector3& origin, float radius, const Vector3& direction,
                            RaycastHit& hit, float max_distance = kInfinity,
                            bool ignore_triggers = false);
    // Every collider touching the sphere, once per collider (an object with
    // several colliders there appears several times). Clears and fills `out`.
    static int overlap_sphere(const Vector3& center, float radius, std::vector<Ref<Collider>>& out,
                              bool ignore_triggers = false);

    /* IGNORED PAIRS (forgotten when either collider leaves the world) */
    static void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    // Between `a` and every collider of `hierarchy` and its descendants.
    static void ignore_collision(Collider& a, GameObject& hierarchy, bool ignore = true);
    static bool is_ignoring_collision(const Collider& a, const Collider& b);

    static void sync_transforms();
};

}  // namespace runtime
