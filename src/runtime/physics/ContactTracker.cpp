/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks on components. An update
 * stamps the pairs that have a touching point, walks the pair list to see which began, lasted or
 * ended, and delivers the queued events last, once to each side. Pairs sit in a dense vector with
 * a hash index from key to position, and the two must change together. Pairs hold raw collider
 * pointers, so a collider has to be forgotten before it is freed; events hold Ref handles that are
 * checked again at delivery.
 */
#include "runtime/physics/ContactTracker.h"

#include <exception>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsNative.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

namespace {

// Surfaces this close count as touching: contacts hold a little before the
// shapes actually meet, so a resting body stays in contact.
constexpr float kTouching = 0.02f;

// The lower id goes into the upper 32 bits, so ids 7 and 3 give (3 << 32) | 7 whichever way round
// they are passed. The ids are widened to 64 bits first, or the shift would lose them.
std::uint64_t key_of(const Collider& x, const Collider& y) {
    std::uint64_t a = x.native().id;
    std::uint64_t b = y.native().id;
    return a < b ? (a << 32) | b : (b << 32) | a;
}

// Reports go to the body's object (the root of the compound) or, for a
// static collider, to its own object.
GameObject& receiver_of(Collider& c) {
    Rigidbody* rb = c.native().body;
    return rb ? rb->game_object() : c.game_object();
}

// Velocity of the body's point at `point`: linear velocity plus spin cross arm. It reads the
// values stored before the step, because afterwards the solver has already taken the impact out of
// them. A collider without a body counts as still.
Vector3 velocity_at(const Collider& c, const Vector3& point) {
    const Rigidbody* rb = c.native().body;
    if (!rb) return Vector3::zero();
    const auto& n = rb->native();
    Vector3 arm = point - from_bt(n.pre_step_pose.getOrigin());
    return n.pre_step_velocity + Vector3::cross(n.pre_step_angular_velocity, arm);
}

void report_failure(const Component& c, const char* hook, const std::exception& e) {
    Log::error(std::string("Exception in ") + c.type().name + "." + hook + " on " +
               c.game_object().path() + ": " + e.what());
}

}  // namespace

void ContactTracker::update(btDispatcher& dispatcher) {
    // A new stamp makes the `seen` value of the pairs out of date without visiting them. A fresh
    // pair starts at 0 and the first stamp is 1, so it too counts as unseen.
    ++stamp_;
    // The event slots stay allocated, so their point vectors keep their capacity from step to
    // step.
    event_count_ = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            // Bullet also keeps points across a small gap: 0.03 apart is skipped here, while 0.01
            // apart or 0.01 deep is kept.
            if (cp.getDistance() > kTouching) continue;
            // For a body with a compound shape the index names the child, so one manifold between
            // two bodies can feed several collider pairs.
            Collider* c0 = collider_at(o0, cp.m_index0);
            Collider* c1 = collider_at(o1, cp.m_index1);
            if (!c0 || !c1 || c0 == c1 || colliders_ignored(*c0, *c1)) continue;
            Pair& p = pair_for(c0, c1);
            // The first point of a pair in this step throws away the points of the previous one;
            // later points, also from other manifolds, are added to it.
            if (p.seen != stamp_) {
                p.seen = stamp_;
                p.points.clear();
            }
            Point pt;
            pt.point = from_bt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from the second object towards the first.
            const Vector3 towards_first = from_bt(cp.m_normalWorldOnB);
            // The pair's a is the collider with the lower id, which need not be Bullet's first
            // object, so the normal is turned round when the two orders differ.
            pt.normal_towards_a = p.a == c0 ? towards_first : -towards_first;
            pt.separation = cp.getDistance();
            pt.impulse = cp.getAppliedImpulse();
            p.points.push_back(pt);
        }
    }

    // The index moves on only when the pair stays: remove_at() puts the last pair into the freed
    // slot, and that one still has to be looked at.
    for (std::size_t i = 0; i < pairs_.size();) {
        Pair& p = pairs_[i];
        if (p.seen == stamp_) {
            const bool first = !p.reported;
            p.reported = true;
            p.missed = 0;
            // Triggers have no stay report.
            if (first || !p.trigger) {
                Event& e = next_event();
                e.kind = first ? Kind::Enter : Kind::Stay;
                e.trigger = p.trigger;
                e.a.reset(p.a);
                e.b.reset(p.b);
                e.points.assign(p.points.begin(), p.points.end());
            }
            ++i;
            continue;
        }
        // A pair missing for a single step is still in contact: Bullet drops
        // the contacts of a compound's part the moment its box lifts off by a
        // hair, as a resting body rocks.
        if (++p.missed < 2) {
            ++i;
            continue;
        }
        Event& e = next_event();
        e.kind = Kind::Exit;
        e.trigger = p.trigger;
        e.a.reset(p.a);
        e.b.reset(p.b);
        // An exit carries no points, and the reused slot may still hold those of an earlier event.
        e.points.clear();
        remove_at(i);
    }

    // Delivered only now: a callback may destroy or move anything.
    for (std::size_t i = 0; i < event_count_; ++i) deliver(events_[i]);
}

void ContactTracker::forget(const Collider& c) {
    for (std::size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a == &c || pairs_[i].b == &c) {
            remove_at(i);
        } else {
            ++i;
        }
    }
}

void ContactTracker::forget_pair(const Collider& a, const Collider& b) {
    auto it = index_.find(key_of(a, b));
    if (it != index_.end()) remove_at(it->second);
}

// The returned reference holds until a pair is next added or removed. The trigger flag is fixed
// here; rebuild_collider() forgets a collider's pairs before it changes that flag, so a stale
// value does not survive.
ContactTracker::Pair& ContactTracker::pair_for(Collider* x, Collider* y) {
    const std::uint64_t key = key_of(*x, *y);
    auto it = index_.find(key);
    if (it != index_.end()) return pairs_[it->second];
    Pair p;
    p.key = key;
    const bool x_first = x->native().id < y->native().id;
    p.a = x_first ? x : y;
    p.b = x_first ? y : x;
    p.trigger = x->native().trigger || y->native().trigger;
    index_.emplace(key, static_cast<std::uint32_t>(pairs_.size()));
    pairs_.push_back(std::move(p));
    return pairs_.back();
}

// Swap-and-pop, which does not keep the order. The key is erased first, since the swap replaces
// the pair in slot i. Removing slot 1 of 4 moves pair 3 there and rewrites its index entry to 1.
void ContactTracker::remove_at(std::size_t i) {
    index_.erase(pairs_[i].key);
    if (i + 1 != pairs_.size()) {
        std::swap(pairs_[i], pairs_.back());
        index_[pairs_[i].key] = static_cast<std::uint32_t>(i);
    }
    pairs_.pop_back();
}

// The slot comes with its old contents, so the caller has to set each field. A later call may grow
// the vector and invalidate the reference.
ContactTracker::Event& ContactTracker::next_event() {
    if (event_count_ == events_.size()) events_.emplace_back();
    return events_[event_count_++];
}

void ContactTracker::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || !a->in_world() || !b->in_world()) return;
    deliver_side(e, *a, *b, true);
    // Looked up again, because a handler on the first side may have destroyed or disabled either
    // collider.
    a = e.a.get();
    b = e.b.get();
    if (!a || !b || !a->in_world() || !b->in_world()) return;
    deliver_side(e, *b, *a, false);
}

void ContactTracker::deliver_side(const Event& e, Collider& self, Collider& other, bool self_is_a) {
    GameObject& receiver = receiver_of(self);
    if (receiver.destroy_pending() || !receiver.active_in_hierarchy()) return;
    // The references passed in could dangle once a handler destroys something; these handles are
    // what the loops below test before they touch anything.
    const Ref<GameObject> alive(receiver);
    const Ref<Collider> self_ref(self);
    const Ref<Collider> other_ref(other);

    if (e.trigger) {
        const bool enter = e.kind == Kind::Enter;
        const char* name = enter ? "onTriggerEnter" : "onTriggerExit";
        // Index loop: a handler may add components.
        for (std::size_t i = 0; i < receiver.components().size(); ++i) {
            if (!alive || !self_ref || !other_ref || !self_ref->in_world()) return;
            Component* c = receiver.components()[i].get();
            if (!c->alive()) continue;
            try {
                if (enter) {
                    c->onTriggerEnter(*other_ref);
                } else {
                    c->onTriggerExit(*other_ref);
                }
            } catch (const std::exception& ex) {
                report_failure(*c, name, ex);
            }
        }
        return;
    }

    // One scratch object serves all collision reports, so its contents hold only during the
    // callback and are overwritten for the next side.
    Collision& col = scratch_;
    col.collider.reset(&other);
    col.game_object.reset(&other.game_object());
    col.rigidbody.reset(other.attached_rigidbody());
    col.contacts.resize(e.points.size());
    col.impulse = Vector3::zero();
    for (std::size_t i = 0; i < e.points.size(); ++i) {
        const Point& pt = e.points[i];
        ContactPoint& cp = col.contacts[i];
        cp.point = pt.point;
        cp.normal = self_is_a ? pt.normal_towards_a : -pt.normal_towards_a;
        cp.separation = pt.separation;
        cp.this_collider.reset(&self);
        cp.other_collider.reset(&other);
        // The normal points towards `self`, so the sum is the impulse it received. Two points with
        // normals up and impulses 3 and 2 give 5 up here, and 5 down in the other side's report.
        col.impulse += cp.normal * pt.impulse;
    }
    const Vector3 at = e.points.empty() ? self.transform().position() : e.points.front().point;
    // Self minus other: a body falling at 5 onto a static floor reads 5 down in its own report and
    // 5 up in the floor's.
    col.relative_velocity = velocity_at(self, at) - velocity_at(other, at);

    void (Component::*hook)(const Collision&) = &Component::onCollisionStay;
    const char* name = "onCollisionStay";
    if (e.kind == Kind::Enter) {
        hook = &Component::onCollisionEnter;
        name = "onCollisionEnter";
    } else if (e.kind == Kind::Exit) {
        hook = &Component::onCollisionExit;
        name = "onCollisionExit";
    }
    for (std::size_t i = 0; i < receiver.components().size(); ++i) {
        // The other collider is not tested here, unlike in the trigger loop, since the handlers
        // are passed `col` and not a direct reference to it.
        if (!alive || !self_ref || !self_ref->in_world()) return;
        Component* c = receiver.components()[i].get();
        if (!c->alive()) continue;
        try {
            (c->*hook)(col);
        } catch (const std::exception& ex) {
            report_failure(*c, name, ex);
        }
    }
}

}  // namespace runtime
