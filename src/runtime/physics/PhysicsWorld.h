#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/RaycastHit.h"

namespace runtime {

class Collider;
class Engine;
class Rigidbody;

// The engine's physics: one Bullet world per engine, reached as
// engine.service<PhysicsWorld>(). Each physics step (after every component's
// onFixedUpdate) it takes moved transforms and changed fields into the
// bodies and colliders, adds forces, gravity and drag, steps Bullet by the
// fixed step, writes the bodies' poses back into their transforms and then
// reports contacts and triggers. Everything is visited in registration
// order and nothing reads the clock, so the same scene and inputs give the
// same trajectory.
class PhysicsWorld final : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /* SETTINGS */
    const Vector3& gravity() const;
    void set_gravity(const Vector3& g);

    /* STEPPING */
    void on_physics_step(Engine& engine, float dt) override;
    // Takes transforms and fields changed since the last step into the world
    // now (the step does this itself first).
    void sync_transforms();

    /* QUERIES (see Physics for the rules) */
    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float max_distance, bool ignore_triggers);
    int raycast_all(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                    float max_distance, bool ignore_triggers);
    bool sphere_cast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                     float max_distance, bool ignore_triggers);
    int overlap_sphere(const Vector3& center, float radius, std::vector<Ref<Collider>>& out,
                       bool ignore_triggers);

    /* IGNORED PAIRS */
    void ignore_collision(Collider& a, Collider& b, bool ignore);
    bool is_ignoring(const Collider& a, const Collider& b) const;

    /* COUNTS */
    std::size_t body_count() const;
    std::size_t collider_count() const;

    // The engine side; defined by the physics layer.
    struct Impl;
    Impl& impl() const { return *impl_; }

    /* REGISTRATION, called by the components */
    void add_collider(Collider& c);
    void remove_collider(Collider& c, bool forget_ignored);
    // Leaves the world without touching transforms or other components: the
    // collider is being freed without hooks (engine teardown).
    void drop_collider(Collider& c);
    void rebuild_collider(Collider& c);
    void add_body(Rigidbody& rb);
    // With place_parts the body's colliders become static (or join the next
    // body up); without, they wait unplaced (engine teardown).
    void remove_body(Rigidbody& rb, bool place_parts);
    // Puts a moved character mover's object where its transform now is.
    void move_standalone(Collider& c);

  private:
    void sync_body(Rigidbody& rb);
    void sync_collider(Collider& c);
    void place(Collider& c);
    void unplace(Collider& c);
    void make_standalone(Collider& c);
    void attach(Collider& c, Rigidbody& rb);
    void rebuild_body_shape(Rigidbody& rb);
    void update_mass(Rigidbody& rb);
    void place_triggers(Rigidbody& rb);
    void set_kinematic(Rigidbody& rb, bool kinematic);
    void integrate(Rigidbody& rb, float dt);
    void write_back(Rigidbody& rb);
    void sweep_fast(Rigidbody& rb);
    void compact();

    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
