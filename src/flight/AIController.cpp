/*
 * Steers a FlightSystem through a state machine run once per frame. onUpdate refreshes the battle
 * position and the target's motion, runs the current state, then applies the floor and, last,
 * obstacle avoidance. Idle lasts one frame and leads to Patrol, which moves to Attacking on a
 * lock. shootTarget switches to TurnPosition at close range, and that returns to Attacking after
 * three seconds. When the leash is exceeded, attack and breakAway call gotoCenter, which drops the
 * target and goes back to Idle.
 */
#include "flight/AIController.h"

#include "flight/BattleCenter.h"
#include "flight/FlightSystem.h"
#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/math/Mathf.h"
#include "runtime/physics/Physics.h"
#include "weapons/WeaponController.h"

namespace Stratoform {

using runtime::GameObject;
using runtime::Vector3;

namespace {

// Each tag's search starts from this distance, so anything in the world is nearer.
constexpr float kFarAway = 2147483648.0f;
constexpr float kBreakAwaySeconds = 3.0f;

float now() {
    return static_cast<float>(runtime::Time::time());
}

}  // namespace

void AIController::describe(runtime::TypeBuilder<AIController>& t) {
    t.field("TargetTag", &AIController::TargetTag);
    t.field("Target", &AIController::Target);
    t.field("TimeToLock", &AIController::TimeToLock);
    t.field("AttackDirection", &AIController::AttackDirection);
    t.field("DistanceLock", &AIController::DistanceLock);
    t.field("DistanceAttack", &AIController::DistanceAttack);
    t.field("BattlePosition", &AIController::BattlePosition);
    t.field("CenterOfBattle", &AIController::CenterOfBattle);
    t.field("FlyDistance", &AIController::FlyDistance);
    t.field("AIstate", &AIController::AIstate,
            {AIState::Idle, AIState::Patrol, AIState::Attacking, AIState::TurnPosition});
    t.field("WeaponSelected", &AIController::WeaponSelected);
    t.field("AttackRate", &AIController::AttackRate);
    t.field("timestatetemp", &AIController::timestatetemp);
    t.field("timetolockcount", &AIController::timetolockcount);
    t.field("flight", &AIController::flight);
    t.field("attacking", &AIController::attacking);
    t.field("directionTurn", &AIController::directionTurn);
    t.field("targetHavior", &AIController::targetHavior,
            {TargetBehavior::Static, TargetBehavior::Moving, TargetBehavior::Flying});
    t.field("targetpositionTemp", &AIController::targetpositionTemp);
    t.field("Avoidance", &AIController::Avoidance);
    t.field("AvoidChackDistance", &AIController::AvoidChackDistance);
    t.field("AvoidCheckOffset", &AIController::AvoidCheckOffset);
    t.field("dot", &AIController::dot);
    t.operation("turnPosition", &AIController::turnPosition);
    t.operation("gotoCenter", &AIController::gotoCenter);
    t.operation("TargetBehaviorCal", &AIController::TargetBehaviorCal);
}

void AIController::onStart() {
    // The lock delay counts from here and no state restarts it, so once TimeToLock has passed,
    // later locks do not wait again.
    timetolockcount = now();
    flight = get_component<FlightSystem>();
    if (flight) flight->AutoPilot = true;
    timestatetemp = 0.0f;
    // A centre already set is kept. If none is found, BattlePosition keeps its own value and the
    // leash is measured from that.
    if (!CenterOfBattle) CenterOfBattle = engine().find_object_of_type<BattleCenter>();
}

/* DECISION STEP (each frame) */

void AIController::onUpdate() {
    // The state methods below use `flight` without testing it, so they rely on this return.
    if (!flight) return;
    const float t = now();
    if (CenterOfBattle) BattlePosition = CenterOfBattle->transform().position();
    TargetBehaviorCal();

    switch (AIstate) {
        case AIState::Idle:
            AIstate = AIState::Patrol;
            if (Vector3::distance(flight->PositionTarget, transform().position()) <= FlyDistance)
                timestatetemp = t;
            break;
        case AIState::Patrol:
            patrol(t);
            break;
        case AIState::Attacking:
            attack(t);
            break;
        case AIState::TurnPosition:
            breakAway(t);
            break;
    }
    // The chase rewrites the steering point after the floor was applied
    // above; apply it again so the floor holds for the flight model too.
    applyFloor();

    // Comes last so that neither the state nor the floor replaces the evasive steering point in
    // this frame.
    if (Avoidance) {
        const Vector3 e = avoidDirection();
        if (e != Vector3::zero()) {
            flight->FollowTarget = true;
            // The probes differ in length, so normalizing puts the point exactly
            // AvoidChackDistance away.
            flight->PositionTarget = transform().position() + e.normalized() * AvoidChackDistance;
        }
    }
}

// Judges the target by its movement since the previous call: none is Static, more than 0.5 units
// of height is Flying, the rest is Moving. The limit is per call, not per second: a climb of 20
// units per second at 50 frames per second is 0.4 and counts as Moving.
void AIController::TargetBehaviorCal() {
    if (GameObject* target = Target.get()) {
        const Vector3 position = target->transform().position();
        const Vector3 delta = targetpositionTemp - position;
        if (delta == Vector3::zero()) {
            targetHavior = TargetBehavior::Static;
        } else {
            targetHavior = runtime::mathf::abs(delta.y) > 0.5f ? TargetBehavior::Flying
                                                               : TargetBehavior::Moving;
        }
        targetpositionTemp = position;
    }
    applyFloor();
}

void AIController::applyFloor() {
    if (!flight || !CenterOfBattle || !CenterOfBattle->FixedFloor) return;
    // Only the height is raised: a steering point at 20 over a centre at 50 becomes 50, and one at
    // 70 stays.
    if (BattlePosition.y > flight->PositionTarget.y) flight->PositionTarget.y = BattlePosition.y;
}

// Looks for a target among the objects of each tag and tries a shot at each one on the way. The
// draw gives a candidate roughly one chance in five per frame. Once Target is set no other
// candidate can lock, so the first to win its draw is kept even if a later one is nearer. A shot
// at close range can switch the state to TurnPosition within this loop.
void AIController::patrol(float t) {
    const Vector3 position = transform().position();
    for (const std::string& tag : TargetTag) {
        float best = kFarAway;
        engine().find_all_with_tag(tag, candidates_);
        for (GameObject* candidate : candidates_) {
            // This aircraft may itself carry one of the tags it hunts.
            if (candidate == &game_object()) continue;
            const Vector3 there = candidate->transform().position();
            const float d = Vector3::distance(position, there);
            // The draw comes last so a pilot that may not lock draws nothing.
            if (t > timetolockcount + TimeToLock && d < DistanceLock && d < best && !Target &&
                runtime::Random::range(0, 100) > 80) {
                Target = candidate;
                flight->FollowTarget = true;
                AIstate = AIState::Attacking;
                timestatetemp = t;
                WeaponSelected = runtime::Random::range(0, slotCount());
                best = d;
            }
            // A patrolling pilot fires at anything of its target tags that crosses its nose.
            shootTarget(there);
        }
    }
}

void AIController::attack(float t) {
    GameObject* target = Target.get();
    // A target that has left the scene (or gone back to its pool) is gone.
    if (target && target->active_in_hierarchy()) {
        Vector3 aim = target->transform().position();
        // A player with a FakePosition child is chased and shot at there, not at its own position.
        if (target->compare_tag("Player")) {
            if (GameObject* fake = target->find_child("FakePosition"))
                aim = fake->transform().position();
        }
        flight->PositionTarget = aim;
        shootTarget(aim);
    } else {
        // patrol locks only while Target is empty, so it has to be cleared here.
        Target = nullptr;
        AIstate = AIState::Patrol;
        timestatetemp = t;
    }
    // Tested after the chase so that the return to the centre replaces the steering point and
    // state just set.
    if (outsideLeash()) gotoCenter();
}

void AIController::breakAway(float t) {
    if (t > timestatetemp + kBreakAwaySeconds) {
        timestatetemp = t;
        // The target may have gone in the meantime; attack then falls back to Patrol.
        AIstate = AIState::Attacking;
    }
    if (outsideLeash()) gotoCenter();
    // Each frame pushes the steering point further out and higher.
    const Vector3 forward = transform().forward();
    const float s = flight->Speed;
    Vector3& steer = flight->PositionTarget;
    const float y0 = steer.y;
    // With Speed 100, a forward x of 0.6 and a turn x of -1, x moves by -40 and the height rises
    // by 50. The height depends on speed alone; directionTurn.y plays no part.
    steer.x += (forward.x + directionTurn.x) * s;
    steer.z += (forward.z + directionTurn.z) * s;
    steer.y = y0 + 0.5f * s;
}

bool AIController::outsideLeash() const {
    // Measured in three dimensions, height included; a distance of exactly FlyDistance is still
    // inside.
    return Vector3::distance(transform().position(), BattlePosition) > FlyDistance;
}

int AIController::slotCount() const {
    // Without a weapon controller there are no slots, and the weapon draws get an upper bound of
    // 0.
    if (!flight || !flight->WeaponControl) return 0;
    return static_cast<int>(flight->WeaponControl->WeaponLists.size());
}

/* ACTIONS */

bool AIController::shootTarget(Vector3 targetPos) {
    const runtime::Transform& tf = transform();
    const Vector3 to = targetPos - tf.position();
    // The cosine of the angle between the nose and the target: 1 is dead ahead, 0 is beside, and
    // the default AttackDirection of 0.5 accepts up to 60 degrees off.
    dot = Vector3::dot(tf.forward(), to.normalized());
    const float d = to.magnitude();
    // Range is tested before angle, so a distant target behind the aircraft also speeds it up and
    // returns true.
    if (d > DistanceAttack) {
        flight->SpeedUp();
        return true;
    }
    if (dot >= AttackDirection) {
        attacking = true;
        // The comparison includes equality, so a rate of 0 still fires on a roll of 0.
        if (runtime::Random::range(0, 100) <= AttackRate && flight->WeaponControl)
            flight->WeaponControl->LaunchWeapon(WeaponSelected);
        // With the default of 300 the break-away starts below 100 units, whether or not a shot was
        // fired.
        if (d < DistanceAttack / 3.0f) turnPosition();
        return true;
    }
    // Each call with the target in range but outside the cone draws a new slot, so the next shot
    // may use another weapon.
    WeaponSelected = runtime::Random::range(0, slotCount());
    return false;
}

void AIController::turnPosition() {
    const float x = static_cast<float>(runtime::Random::range(-1, 2));
    const float y = static_cast<float>(runtime::Random::range(-1, 2));
    const float z = static_cast<float>(runtime::Random::range(-1, 2));
    directionTurn = Vector3(x, y, z);
    AIstate = AIState::TurnPosition;
    // breakAway counts its three seconds from this time.
    timestatetemp = now();
    attacking = false;
}

void AIController::gotoCenter() {
    // This is also a registered operation, so it can be called while `flight` is unset.
    if (flight) flight->PositionTarget = BattlePosition;
    timestatetemp = now();
    Target = nullptr;
    AIstate = AIState::Idle;
}

// Casts five rays ahead and returns the first clear direction. The result is not of unit length,
// as forward plus up measures about 1.41, so the caller has to normalize it.
Vector3 AIController::avoidDirection() {
    const runtime::Transform& tf = transform();
    const Vector3 forward = tf.forward();
    const Vector3 up = tf.up();
    const Vector3 right = tf.right();
    // In order of preference: climb, dive, straight on, right, left.
    const Vector3 probes[5] = {forward + up, forward - up, forward, forward + right,
                               forward - right};
    // Starts the rays ahead of the aircraft's own position: with the defaults the straight one
    // covers 10 to 110 units.
    const Vector3 origin = tf.position() + forward * AvoidCheckOffset;
    // The world does not change between the two passes the behaviour
    // describes, so one cast per probe serves both. Trigger zones (the
    // battle zone, pickups) are not obstacles: a pilot would otherwise fly
    // around the very zone it must stay in.
    bool blocked[5];
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        blocked[i] =
            runtime::Physics::raycast(origin, probes[i].normalized(), AvoidChackDistance, true);
        any = any || blocked[i];
    }
    // One blocked ray is enough to evade: if just the right one is blocked, the climb is the first
    // clear probe and is returned.
    if (!any) return Vector3::zero();
    for (int i = 0; i < 5; ++i)
        if (!blocked[i]) return probes[i];
    // With all five blocked, the way out is straight back.
    return -forward;
}

}  // namespace Stratoform
