/*
 * Turns stick input or a target point into an attitude and a speed and imposes them on the rigid
 * body. The pilot's calls only ease the shared roll, pitch, yaw and MoveSpeed; onFixedUpdate reads
 * these, turns the transform and sets the velocity. The speed flown in a step was worked out at
 * the end of the step before. Landing() counts for one physics step, so a pilot has to repeat it
 * for as long as the landing lasts.
 */
#include "flight/FlightSystem.h"

#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/math/Mathf.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/WeaponController.h"

namespace Stratoform {

using runtime::Quaternion;
using runtime::Vector2;
using runtime::Vector3;
namespace mathf = runtime::mathf;

namespace {

constexpr float kBehindTurnDegrees = 30.0f;

// The weight is clamped, so a long frame or a high rate stops at b instead of overshooting it.
float lerp(float a, float b, float t) {
    return a + (b - a) * mathf::clamp01(t);
}

}  // namespace

void FlightSystem::describe(runtime::TypeBuilder<FlightSystem>& t) {
    t.base<Armament::DamageManager>();
    t.field("AccelerationSpeed", &FlightSystem::AccelerationSpeed);
    t.field("Speed", &FlightSystem::Speed);
    t.field("SpeedMax", &FlightSystem::SpeedMax);
    t.field("RotationSpeed", &FlightSystem::RotationSpeed);
    t.field("SpeedTakeoff", &FlightSystem::SpeedTakeoff);
    t.field("SpeedPitch", &FlightSystem::SpeedPitch);
    t.field("SpeedRoll", &FlightSystem::SpeedRoll);
    t.field("SpeedYaw", &FlightSystem::SpeedYaw);
    t.field("DampingTarget", &FlightSystem::DampingTarget);
    t.field("AutoPilot", &FlightSystem::AutoPilot);
    t.field("MoveSpeed", &FlightSystem::MoveSpeed);
    t.field("VelocitySpeed", &FlightSystem::VelocitySpeed);
    t.field("SimpleControl", &FlightSystem::SimpleControl);
    t.field("FollowTarget", &FlightSystem::FollowTarget);
    t.field("PositionTarget", &FlightSystem::PositionTarget);
    t.field("WeaponControl", &FlightSystem::WeaponControl);
    t.field("positionTarget", &FlightSystem::positionTarget);
    t.field("mainRot", &FlightSystem::mainRot);
    t.field("roll", &FlightSystem::roll);
    t.field("pitch", &FlightSystem::pitch);
    t.field("yaw", &FlightSystem::yaw);
    t.field("LimitAxisControl", &FlightSystem::LimitAxisControl);
    t.field("FixedX", &FlightSystem::FixedX);
    t.field("FixedY", &FlightSystem::FixedY);
    t.field("FixedZ", &FlightSystem::FixedZ);
    t.field("IsLanding", &FlightSystem::IsLanding);
    t.field("gravityVelocity", &FlightSystem::gravityVelocity);
    t.field("normalFlySpeed", &FlightSystem::normalFlySpeed);
    t.field("speedDelta", &FlightSystem::speedDelta);
    t.operation("AxisControl", &FlightSystem::AxisControl);
    t.operation("TurnControl", &FlightSystem::TurnControl);
    // SpeedUp is overloaded, so each cast picks the version to register.
    t.operation("SpeedUp", static_cast<void (FlightSystem::*)(float)>(&FlightSystem::SpeedUp));
    t.operation("SpeedUp", static_cast<void (FlightSystem::*)()>(&FlightSystem::SpeedUp));
    t.operation("Landing", &FlightSystem::Landing);
}

float FlightSystem::flySpeedFraction() const {
    const float full = 2.0f * SpeedTakeoff;
    // A template without a take-off speed flies at full authority at any
    // speed; 0 / 0 would otherwise put NaN into the body's velocity.
    if (full <= 0.0f) return VelocitySpeed > 0.0f ? 1.0f : 0.0f;
    // With SpeedTakeoff at 40, full speed is 80: a VelocitySpeed of 20 gives 0.25, and 80 or more
    // gives 1.
    return mathf::clamp01(VelocitySpeed / full);
}

/* LIFECYCLE */

void FlightSystem::onStart() {
    WeaponControl = get_component<Armament::WeaponController>();
    if (!WeaponControl)
        WeaponControl = game_object().get_component_in_children<Armament::WeaponController>(true);
    MoveSpeed = Speed;
    // The commanded attitude starts from the current one; left at identity, it would pull the
    // aircraft round to the world axes.
    mainRot = transform().rotation();
    if (auto* body = get_component<runtime::Rigidbody>()) body->set_velocity(Vector3::zero());
}

/* INPUT (once per frame, from a pilot) */

void FlightSystem::AxisControl(Vector2 axis) {
    if (SimpleControl) LimitAxisControl.y = LimitAxisControl.x;
    const float lx = LimitAxisControl.x;
    const float ly = LimitAxisControl.y;
    const float dt = runtime::Time::delta_time();
    // The stick sets a goal and roll eases toward it: an axis.x of 5 is limited to 2, times a
    // SpeedRoll of 3 gives 6, and a 0.02 s frame covers 2 percent of the gap.
    if (!IsLanding) roll = lerp(roll, mathf::clamp(axis.x, -lx, lx) * SpeedRoll, dt);
    // On the runway below take-off speed the nose stays down.
    if (IsLanding && VelocitySpeed <= SpeedTakeoff) return;
    // Pitch answers more slowly at low speed: at half of full speed it closes the gap at half the
    // rate.
    pitch = lerp(pitch, mathf::clamp(axis.y, -ly, ly) * SpeedPitch, flySpeedFraction() * dt);
}

void FlightSystem::TurnControl(float turn) {
    yaw += runtime::Time::delta_time() * turn * SpeedYaw;
    runtime::Log::debug("Turning that ass");
}

void FlightSystem::SpeedUp(float delta) {
    // The size of delta does not scale the acceleration; it only has to be positive. A negative
    // value does not brake but counts as zero, which lets onFixedUpdate ease MoveSpeed back.
    const float d = mathf::max(delta, 0.0f);
    if (d > 0.0f)
        MoveSpeed = lerp(MoveSpeed, SpeedMax, runtime::Time::delta_time() * AccelerationSpeed);
    speedDelta = d;
}

void FlightSystem::SpeedUp() {
    MoveSpeed = lerp(MoveSpeed, SpeedMax, runtime::Time::delta_time() * AccelerationSpeed);
    speedDelta = 1.0f;
}

void FlightSystem::Landing() {
    IsLanding = true;
}

/* PHYSICS STEP */

void FlightSystem::onFixedUpdate() {
    auto* body = get_component<runtime::Rigidbody>();
    if (!body) return;
    const float dt = runtime::Time::fixed_delta_time();
    runtime::Transform& tf = transform();

    Vector3 velocity = Vector3::zero();
    normalFlySpeed = flySpeedFraction();

    if (AutoPilot) {
        if (FollowTarget) steerTowardTarget(dt);
        // steerTowardTarget has already turned the transform, so here the velocity follows the new
        // nose. Without FollowTarget the aircraft flies straight on.
        velocity = tf.rotation() * Vector3::forward() * VelocitySpeed;
    } else {
        float p = pitch;
        // Slow flight adds pitch, up to half a degree per step: a fraction of 0.25 adds 0.375.
        if (!IsLanding) p += (1.0f - normalFlySpeed) * 0.5f;
        // Multiplying on the right turns about the aircraft's own axes. The three angles are
        // degrees per physics step, not per second, so changing the step length changes the
        // handling.
        mainRot = mainRot * Quaternion::euler(p, yaw, -roll);
        if (SimpleControl) {
            Vector3 e = mainRot.euler_angles();
            // Held angles settle at one degree, not zero.
            if (FixedX) e.x = 1.0f;
            if (FixedY) e.y = 1.0f;
            if (FixedZ) e.z = 1.0f;
            mainRot = Quaternion::lerp(mainRot, Quaternion::euler(e), 2.0f * dt);
        }
        // The velocity follows the nose as it was before this step's turn.
        velocity = tf.rotation() * Vector3::forward() * VelocitySpeed;
        tf.set_rotation(Quaternion::lerp(tf.rotation(), mainRot, dt * RotationSpeed));
    }

    if (IsLanding) {
        const Vector3 e = mainRot.euler_angles();
        mainRot = Quaternion::lerp(mainRot, Quaternion::euler(1.0f, e.y, 1.0f), 2.0f * dt);
        gravityVelocity = 0.0f;
    } else if (body->useGravity) {
        const Vector3 g = runtime::Physics::gravity();
        const Vector3 u = velocity.normalized() + Vector3::up() * 0.5f;
        // In level flight with gravity straight down the dot product is -0.5. At half of full
        // speed the bracket is then 0 and the sink rate holds; slower flight makes it grow, and
        // faster flight shrinks it until the clamp below stops it at zero, so it never lifts.
        gravityVelocity +=
            dt * g.y * ((1.0f - flySpeedFraction()) + Vector3::dot(g.normalized(), u));
        gravityVelocity = mathf::min(gravityVelocity, 0.0f);
        velocity.y += gravityVelocity;
    }

    // Turn input adds up in TurnControl and drains away here, so the turn dies out once the calls
    // stop.
    yaw = lerp(yaw, 0.0f, dt);

    // Adding the difference as a velocity change replaces the body's velocity whatever its mass,
    // so speed gained from other forces does not build up over the steps.
    body->add_force(velocity - body->velocity(), runtime::ForceMode::VelocityChange);

    if (IsLanding) {
        roll = lerp(roll, 0.0f, 0.5f);
        VelocitySpeed = MoveSpeed;
        if (speedDelta < 1.0f) MoveSpeed = lerp(MoveSpeed, 0.0f, dt * 0.2f);
    } else {
        // In the air MoveSpeed comes on top of Speed: with 50 and 60 the aircraft flies at 110. On
        // the runway MoveSpeed counts alone, so it can run down to a stop.
        VelocitySpeed = Speed + MoveSpeed;
        if (speedDelta < 1.0f) MoveSpeed = lerp(MoveSpeed, Speed, dt * 0.1f);
    }
    IsLanding = false;
}

// PositionTarget is the point to reach; positionTarget is the eased steering point that the nose
// follows, and it carries over from step to step.
void FlightSystem::steerTowardTarget(float dt) {
    runtime::Transform& tf = transform();
    const Vector3 position = tf.position();
    const Vector3 to = (PositionTarget - position).normalized();
    const Vector3 f = tf.forward();
    // The cosine of the angle off the nose: 1 is ahead, 0 beside and -1 behind. The limits 0.3 and
    // -0.9 lie at about 73 and 154 degrees.
    const float d = Vector3::dot(f.normalized(), to);
    float k = 0.1f;
    if (d > 0.3f) {
        positionTarget = Vector3::lerp(positionTarget, PositionTarget, dt * DampingTarget);
    } else {
        // Beside or behind: swing the steering point round through a
        // flattened mirror of the target direction instead of reversing.
        const Vector3 r = Vector3::reflect(to, f);
        const Vector3 aim = position + Vector3(0.3f * r.x, 0.5f * r.y, r.z);
        positionTarget = Vector3::slerp(positionTarget, aim, dt * DampingTarget);
        // Straight behind, lift the point so the turn has a side to choose.
        if (d < -0.9f) positionTarget.y += 0.1f;
        k = 0.05f;
    }
    mainRot = Quaternion::look_rotation(positionTarget - position);
    // Straight behind, the mirrored point lies straight ahead and the lift
    // alone settles into an endless climb away from the target: the turn
    // takes a side (the right) until the target is beside.
    if (d < -0.9f) mainRot = mainRot * Quaternion::euler(0.0f, kBehindTurnDegrees, 0.0f);
    const float lx = tf.inverse_transform_point(positionTarget).normalized().x;
    // With a RotationSpeed of 10 and a 0.02 s step the weight is 0.02 toward a target ahead and
    // 0.01 otherwise.
    Quaternion rotation = Quaternion::lerp(tf.rotation(), mainRot, k * RotationSpeed * dt);
    // The bank grows with the sideways share of the steering direction: an lx of 0.1 with
    // SpeedRoll 3 and a 0.02 s step rolls by -0.9 degrees, and a point dead ahead adds none.
    rotation = rotation * Quaternion::euler(0.0f, 0.0f, -150.0f * lx * SpeedRoll * dt);
    tf.set_rotation(rotation);
}

}  // namespace Stratoform
