/*
 * Turns pilot inputs into drag, velocity, rotation, force and torque on a rigid body. onStart
 * caches the body and its base drag values; a control component then calls Move, which runs the
 * private steps in a fixed order. The steps pass results through member fields: the angles feed
 * the levelling, forward speed feeds the drag, lift and torque, and m_AeroFactor links the
 * aerodynamic step to the two after it. Immobilize and Reset only flip a flag that the throttle
 * step reads.
 */
#include "flight/AeroplaneController.h"

#include <cmath>

#include "runtime/Time.h"
#include "runtime/math/Mathf.h"
#include "runtime/physics/Physics.h"

namespace Stratoform {

using runtime::Quaternion;
using runtime::Vector3;
namespace mathf = runtime::mathf;

void AeroplaneController::describe(runtime::TypeBuilder<AeroplaneController>& t) {
    t.field("speedparticles", &AeroplaneController::speedparticles);
    t.field("m_Lift", &AeroplaneController::m_Lift);
    t.field("m_ZeroLiftSpeed", &AeroplaneController::m_ZeroLiftSpeed);
    t.field("m_RollEffect", &AeroplaneController::m_RollEffect);
    t.field("m_PitchEffect", &AeroplaneController::m_PitchEffect);
    t.field("m_YawEffect", &AeroplaneController::m_YawEffect);
    t.field("m_BankedTurnEffect", &AeroplaneController::m_BankedTurnEffect);
    t.field("m_AerodynamicEffect", &AeroplaneController::m_AerodynamicEffect);
    t.field("m_AutoTurnPitch", &AeroplaneController::m_AutoTurnPitch);
    t.field("m_AutoRollLevel", &AeroplaneController::m_AutoRollLevel);
    t.field("m_AutoPitchLevel", &AeroplaneController::m_AutoPitchLevel);
    t.field("m_AirBrakesEffect", &AeroplaneController::m_AirBrakesEffect);
    t.field("m_ThrottleChangeSpeed", &AeroplaneController::m_ThrottleChangeSpeed);
    t.field("m_DragIncreaseFactor", &AeroplaneController::m_DragIncreaseFactor);
    t.field("m_MaxEnginePower", &AeroplaneController::m_MaxEnginePower);
    t.operation("Immobilize", &AeroplaneController::Immobilize);
    t.operation("Reset", &AeroplaneController::Reset);
}

void AeroplaneController::onStart() {
    // Replaces whatever value the registered field was given before the start.
    m_MaxEnginePower = 40.0f;
    m_Rigidbody = get_component<runtime::Rigidbody>();
    if (m_Rigidbody) {
        // CalculateDrag rewrites the body's drag on each step from these base values; starting
        // from the live value instead would make the increase pile up.
        m_OriginalDrag = m_Rigidbody->drag;
        m_OriginalAngularDrag = m_Rigidbody->angularDrag;
    }
    // The runtime has no wheel colliders, so there is no wheel torque to set.
}

void AeroplaneController::Move(float rollInput, float pitchInput, float yawInput,
                               float throttleInput, bool airBrakes) {
    RollInput = rollInput;
    PitchInput = pitchInput;
    YawInput = yawInput;
    ThrottleInput = throttleInput;
    AirBrakes = airBrakes;
    if (!m_Rigidbody) return;  // a jet without its body cannot fly

    // The order matters. AutoLevel needs fresh angles and clamped inputs, the throttle must set
    // EnginePower before the linear forces, and ForwardSpeed and m_AeroFactor must be current
    // before lift and torque use them.
    ClampInputs();
    CalculateRollAndPitchAngles();
    AutoLevel();
    CalculateForwardSpeed();
    ControlThrottle();
    CalculateDrag();
    CaluclateAerodynamicEffect();
    CalculateLinearForces();
    CalculateTorque();
    CalculateAltitude();
}

void AeroplaneController::ClampInputs() {
    RollInput = mathf::clamp(RollInput, -1.0f, 1.0f);
    PitchInput = mathf::clamp(PitchInput, -1.0f, 1.0f);
    YawInput = mathf::clamp(YawInput, -1.0f, 1.0f);
    ThrottleInput = mathf::clamp(ThrottleInput, -1.0f, 1.0f);
}

// Measures attitude by expressing the level forward and right directions in the jet's own frame.
// With the nose 30 degrees up, level forward lies below the nose, so PitchAngle is about -0.52;
// with the right wing down, RollAngle is positive.
void AeroplaneController::CalculateRollAndPitchAngles() {
    Vector3 flat_forward = transform().forward();
    flat_forward.y = 0.0f;
    // Straight up or down there is no horizon to measure from: keep the angles.
    if (flat_forward.sqr_magnitude() <= 0.0f) return;
    flat_forward.normalize();
    Vector3 local_flat_forward = transform().inverse_transform_direction(flat_forward);
    PitchAngle = std::atan2(local_flat_forward.y, local_flat_forward.z);
    Vector3 flat_right = Vector3::cross(Vector3::up(), flat_forward);
    Vector3 local_flat_right = transform().inverse_transform_direction(flat_right);
    RollAngle = std::atan2(local_flat_right.y, local_flat_right.x);
}

// Supplies roll or pitch only where the input is exactly zero, so the slightest pilot input
// switches that axis's help off. The correction opposes the angle: a roll of 0.5 rad gives an
// input of -0.1 at the default 0.2.
void AeroplaneController::AutoLevel() {
    m_BankedTurnAmount = std::sin(RollAngle);
    if (RollInput == 0.0f) RollInput = -RollAngle * m_AutoRollLevel;
    if (PitchInput == 0.0f) {
        PitchInput = -PitchAngle * m_AutoPitchLevel;
        // Pulls the nose up in a bank to either side, since the sine is squared: at 30 degrees it
        // subtracts 0.25 * 0.5 = 0.125.
        PitchInput -= std::abs(m_BankedTurnAmount * m_BankedTurnAmount * m_AutoTurnPitch);
    }
}

void AeroplaneController::CalculateForwardSpeed() {
    Vector3 local_velocity = transform().inverse_transform_direction(m_Rigidbody->velocity());
    // Only motion along the nose counts; sliding backwards gives 0, which also removes lift and
    // steering torque.
    ForwardSpeed = std::max(0.0f, local_velocity.z);
}

void AeroplaneController::ControlThrottle() {
    // Overrides the pilot, so the throttle runs down rather than cutting out: at the default
    // change speed it loses 0.15 per second, nearly 7 seconds from full to zero.
    if (m_Immobilized) ThrottleInput = -0.5f;
    Throttle = mathf::clamp01(Throttle +
                              ThrottleInput * runtime::Time::delta_time() * m_ThrottleChangeSpeed);
    EnginePower = Throttle * m_MaxEnginePower;
}

void AeroplaneController::CalculateDrag() {
    // Drag grows with total speed, sideways motion included: at 100 units the default factor adds
    // 0.1, and the air brakes multiply the whole sum.
    float extra_drag = m_Rigidbody->velocity().magnitude() * m_DragIncreaseFactor;
    m_Rigidbody->drag =
        AirBrakes ? (m_OriginalDrag + extra_drag) * m_AirBrakesEffect : m_OriginalDrag + extra_drag;
    m_Rigidbody->angularDrag = m_OriginalAngularDrag * ForwardSpeed;
}

// Bends the velocity towards the nose, then turns the body towards the new velocity, so the jet
// tends to fly where it points.
void AeroplaneController::CaluclateAerodynamicEffect() {
    Vector3 velocity = m_Rigidbody->velocity();
    // A body at rest has no direction to compare or look along. m_AeroFactor keeps its last value,
    // which does no harm to lift or torque because ForwardSpeed is 0 then.
    if (velocity.magnitude() <= 0.0f) return;
    const float dt = runtime::Time::delta_time();
    Vector3 forward = transform().forward();
    float along = Vector3::dot(forward, velocity.normalized());
    // The squared cosine of the angle between nose and flight path: 1 when aligned, 0.25 at 60
    // degrees, 0 when flying sideways.
    m_AeroFactor = along * along;
    Vector3 new_velocity = Vector3::lerp(velocity, forward * ForwardSpeed,
                                         m_AeroFactor * ForwardSpeed * m_AerodynamicEffect * dt);
    m_Rigidbody->set_velocity(new_velocity);
    Quaternion toward = Quaternion::look_rotation(new_velocity, transform().up());
    m_Rigidbody->set_rotation(
        Quaternion::slerp(m_Rigidbody->rotation(), toward, m_AerodynamicEffect * dt));
}

void AeroplaneController::CalculateLinearForces() {
    Vector3 forward = transform().forward();
    Vector3 forces = forward * EnginePower;
    Vector3 lift_direction =
        Vector3::cross(m_Rigidbody->velocity(), transform().right()).normalized();
    // Falls from 1 at standstill to 0 at m_ZeroLiftSpeed. At 150 with the defaults it is 0.5, so
    // an aligned jet gets a lift of 150 * 150 * 0.002 * 0.5 = 22.5.
    float zero_lift_factor = mathf::inverse_lerp(m_ZeroLiftSpeed, 0.0f, ForwardSpeed);
    float lift_power = ForwardSpeed * ForwardSpeed * m_Lift * zero_lift_factor * m_AeroFactor;
    forces += lift_direction * lift_power;
    m_Rigidbody->add_force(forces);
}

void AeroplaneController::CalculateTorque() {
    Vector3 torque;
    torque += transform().right() * (PitchInput * m_PitchEffect);
    torque += transform().up() * (YawInput * m_YawEffect);
    // Subtracted so that positive input lowers the right wing and raises RollAngle, the sense
    // AutoLevel and the control adapters rely on.
    torque -= transform().forward() * (RollInput * m_RollEffect);
    // Yaws the nose into the bank, because m_BankedTurnAmount carries the sign of the roll.
    torque += transform().up() * (m_BankedTurnAmount * m_BankedTurnEffect);
    // Scaling the sum by speed and alignment leaves the controls without effect at a standstill
    // and weak in a sideslip.
    m_Rigidbody->add_torque(torque * (ForwardSpeed * m_AeroFactor));
}

void AeroplaneController::CalculateAltitude() {
    Vector3 below = transform().position() - Vector3(0.0f, 10.0f, 0.0f);
    runtime::RaycastHit hit;
    // The ray starts 10 units below the jet, so 10 is added back: a hit at 90 means an altitude of
    // 100. With no hit, the world height stands in.
    Altitude = runtime::Physics::raycast(below, Vector3::down(), hit) ? hit.distance + 10.0f
                                                                      : transform().position().y;
}

void AeroplaneController::Immobilize() {
    m_Immobilized = true;
}

// Lets the pilot's throttle input through again; Throttle itself climbs back from wherever it had
// sunk to.
void AeroplaneController::Reset() {
    m_Immobilized = false;
}

}  // namespace Stratoform
