#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collision.h"

class btDispatcher;

namespace runtime {

class Collider;

// Follows which collider pairs touch from one physics step to the next and
// reports the changes: onCollisionEnter / Stay / Exit for solid pairs,
// onTriggerEnter / Exit when either side is a trigger. Surfaces within 2 cm
// count as touching, and a pair ends only after two steps without touching. A report goes to every
// component of each side's receiving object (the body's object, or a static
// collider's own). The events of a step are gathered first and delivered
// after, each one checked against the colliders still being in the world, so
// a callback may destroy anything.
class ContactTracker {
  public:
    // Reads the touching points of the step just taken and delivers the changes.
    void update(btDispatcher& dispatcher);
    // Drops the pairs of a collider leaving the world, without reports.
    void forget(const Collider& c);
    void forget_pair(const Collider& a, const Collider& b);
    std::size_t pair_count() const { return pairs_.size(); }

  private:
    struct Point {
        Vector3 point;
        Vector3 normal_towards_a;
        float separation = 0.0f;
        float impulse = 0.0f;
    };
    struct Pair {
        std::uint64_t key = 0;
        Collider* a = nullptr;  // the lower id
        Collider* b = nullptr;
        bool trigger = false;
        std::uint32_t seen = 0;
        bool reported = false;  // enter delivered
        int missed = 0;         // steps in a row without touching points
        std::vector<Point> points;
    };
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind = Kind::Enter;
        bool trigger = false;
        Ref<Collider> a;
        Ref<Collider> b;
        std::vector<Point> points;
    };

    Pair& pair_for(Collider* x, Collider* y);
    void remove_at(std::size_t i);
    Event& next_event();
    void deliver(const Event& e);
    void deliver_side(const Event& e, Collider& self, Collider& other, bool self_is_a);

    std::vector<Pair> pairs_;
    std::unordered_map<std::uint64_t, std::uint32_t> index_;
    std::uint32_t stamp_ = 0;
    std::vector<Event> events_;
    std::size_t event_count_ = 0;
    Collision scratch_;
};

}  // namespace runtime
