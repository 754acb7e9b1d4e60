/*
 * Walks a character from the stick axes in the direction the camera looks, with jumping, footstep
 * sounds and a head bob. onUpdate runs per frame: it turns the view, latches the jump button and
 * detects landing and walking off an edge. onFixedUpdate does the moving: it reads the input,
 * builds the velocity in m_MoveDir, moves the character, then advances the step cycle and places
 * the camera. The two share m_Jump, m_Jumping and m_MoveDir, and both do nothing until onStart has
 * found a mover and a main camera.
 */
#include "input/FirstPersonVRController.h"

#include <cmath>
#include <utility>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/camera/Camera.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/RaycastHit.h"
#include "runtime/physics/Rigidbody.h"

namespace MAINCONTROLLER {

using runtime::CrossPlatformInput;
using runtime::Vector2;
using runtime::Vector3;

void FirstPersonVRController::describe(runtime::TypeBuilder<FirstPersonVRController>& t) {
    t.field("m_IsWalking", &FirstPersonVRController::m_IsWalking);
    t.field("m_WalkSpeed", &FirstPersonVRController::m_WalkSpeed);
    t.field("m_RunSpeed", &FirstPersonVRController::m_RunSpeed);
    t.field("m_RunstepLenghten", &FirstPersonVRController::m_RunstepLenghten);
    t.field("m_JumpSpeed", &FirstPersonVRController::m_JumpSpeed);
    t.field("m_StickToGroundForce", &FirstPersonVRController::m_StickToGroundForce);
    t.field("m_GravityMultiplier", &FirstPersonVRController::m_GravityMultiplier);
    t.field("m_MouseLook", &FirstPersonVRController::m_MouseLook);
    t.field("m_UseFovKick", &FirstPersonVRController::m_UseFovKick);
    t.field("m_FovKick", &FirstPersonVRController::m_FovKick);
    t.field("m_UseHeadBob", &FirstPersonVRController::m_UseHeadBob);
    t.field("m_HeadBob", &FirstPersonVRController::m_HeadBob);
    t.field("m_StepInterval", &FirstPersonVRController::m_StepInterval);
    t.field("m_FootstepSounds", &FirstPersonVRController::m_FootstepSounds);
    t.field("m_JumpSound", &FirstPersonVRController::m_JumpSound);
    t.field("m_LandSound", &FirstPersonVRController::m_LandSound);
}

void FirstPersonVRController::onStart() {
    const std::string where = "FirstPersonVRController on " + game_object().path() + ": ";
    m_CharacterController.reset(get_component<runtime::CharacterController>());
    m_Camera.reset(runtime::Camera::main());
    m_AudioSource.reset(get_component<runtime::AudioSource>());
    if (!m_CharacterController) runtime::Log::error(where + "no character mover on the object");
    if (!m_Camera) runtime::Log::error(where + "no main camera to look through");
    if (!m_AudioSource) runtime::Log::warning(where + "no sound source: the walk is silent");
    if (m_FootstepSounds.size() < 2)
        runtime::Log::warning(where + "fewer than two footstep sounds: steps repeat their sound");
    if (m_Camera) {
        m_FovKick.Setup(m_Camera.get());
        // The head bob is added to this rest position, so it is taken before anything displaces
        // the camera.
        camera_rest_ = m_Camera->transform().local_position();
        m_MouseLook.Init(transform(), m_Camera->transform());
    }
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;
    // Standing where the walk begins is no landing: no thud, no dip.
    m_PreviouslyGrounded = true;
    // A missing sound source only silences the walk, but without a mover or a camera nothing runs.
    ready_ = m_CharacterController && m_Camera;
}

void FirstPersonVRController::onUpdate() {
    if (!ready_ || !m_CharacterController || !m_Camera) return;
    m_MouseLook.LookRotation(transform(), m_Camera->transform());
    // The press is reported for one frame, in which a physics step may not run, so it is held
    // until onFixedUpdate uses it on the ground.
    if (!m_Jump) m_Jump = CrossPlatformInput::get_button_down("Jump");

    const bool grounded = m_CharacterController->is_grounded();
    if (!m_PreviouslyGrounded && grounded) {
        since_landing_ = 0.0f;
        PlayLandingSound();
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
    }
    // Walked off an edge without a jump: the downward ground force is cleared, so the fall starts
    // from zero vertical speed.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;
    m_PreviouslyGrounded = grounded;
}

// Stores the stick in m_Input and returns the pace. A diagonal of (1, 1) has length 1.41 and is
// cut to about (0.71, 0.71).
float FirstPersonVRController::GetInput() {
    m_Input = Vector2(CrossPlatformInput::get_axis("Horizontal"),
                      CrossPlatformInput::get_axis("Vertical"));
    if (m_Input.sqr_magnitude() > 1.0f) m_Input = m_Input.normalized();
    return m_IsWalking ? m_WalkSpeed : m_RunSpeed;
}

void FirstPersonVRController::onFixedUpdate() {
    if (!ready_ || !m_CharacterController || !m_Camera) return;
    const float dt = runtime::Time::fixed_delta_time();
    const float speed = GetInput();
    runtime::CharacterController& mover = *m_CharacterController;

    // Along the ground under the character, the way the camera looks.
    const runtime::Transform& eye = m_Camera->transform();
    Vector3 desiredMove = eye.forward() * m_Input.y + eye.right() * m_Input.x;
    runtime::RaycastHit hit;
    // The cast reaches down half the character's height to find the slope it stands on; with no
    // hit the direction stays as the camera gives it.
    if (runtime::Physics::sphere_cast(transform().position(), mover.radius, Vector3::down(), hit,
                                      mover.height / 2.0f, true))
        desiredMove = Vector3::project_on_plane(desiredMove, hit.normal);
    // Looking down does not slow the walk: at 60 degrees down on flat ground the projected forward
    // has length 0.5, and this brings it back to 1. It also means the stick's tilt sets the
    // direction only, not the pace.
    desiredMove = desiredMove.normalized();

    // Only x and z are replaced; y carries the fall or jump speed from step to step.
    m_MoveDir.x = desiredMove.x * speed;
    m_MoveDir.z = desiredMove.z * speed;
    if (mover.is_grounded()) {
        // A steady downward speed keeps the character on the ground over slopes and small drops; a
        // jump replaces it.
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            PlayJumpSound();
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        // Gravity times dt adds to the speed here, and move below multiplies by dt again to get a
        // distance.
        m_MoveDir += runtime::Physics::gravity() * m_GravityMultiplier * dt;
    }
    // The flags are kept for onControllerColliderHit.
    m_CollisionFlags = mover.move(m_MoveDir * dt);

    // The step cycle goes first, as the camera's bob is worked out from m_StepCycle, m_NextStep
    // and footsteps_.
    ProgressStepCycle(speed);
    since_landing_ += dt;
    UpdateCameraPosition(speed);
}

void FirstPersonVRController::ProgressStepCycle(float speed) {
    const runtime::CharacterController& mover = *m_CharacterController;
    if (mover.velocity().sqr_magnitude() > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f)) {
        // The cycle grows by the real speed plus the set pace. Walking at 5 with a pace of 5 adds
        // 10 per second, so a step interval of 5 gives two steps a second.
        m_StepCycle +=
            (mover.velocity().magnitude() + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten)) *
            runtime::Time::fixed_delta_time();
    }
    // Both values start at 0 and the test is strict, so standing still at the start makes no step.
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonVRController::PlayFootStepAudio() {
    if (!m_CharacterController->is_grounded() || !m_AudioSource) return;
    const int count = static_cast<int>(m_FootstepSounds.size());
    if (count == 0) return;
    if (count == 1) {
        m_AudioSource->play_one_shot(m_FootstepSounds[0]);
        ++footsteps_;
        return;
    }
    // Any clip but the one played last, which then waits at the front.
    const int n = runtime::Random::range(1, count);
    m_AudioSource->play_one_shot(m_FootstepSounds[static_cast<std::size_t>(n)]);
    // With clips A, B, C and n = 2, C plays and the list becomes C, B, A; the next draw starts at
    // 1 and can only give B or A.
    std::swap(m_FootstepSounds[static_cast<std::size_t>(n)], m_FootstepSounds[0]);
    ++footsteps_;
}

void FirstPersonVRController::PlayJumpSound() {
    if (!m_AudioSource || !m_JumpSound) return;
    m_AudioSource->clip = m_JumpSound;
    m_AudioSource->play();
}

void FirstPersonVRController::PlayLandingSound() {
    if (m_AudioSource && m_LandSound) {
        m_AudioSource->clip = m_LandSound;
        m_AudioSource->play();
    }
    // The next footstep follows half a cycle unit after landing, whether or not a landing sound is
    // set.
    m_NextStep = m_StepCycle + 0.5f;
}

void FirstPersonVRController::UpdateCameraPosition(float) {
    if (!m_UseHeadBob) return;
    const runtime::CharacterController& mover = *m_CharacterController;
    const bool walking = mover.is_grounded() && mover.velocity().magnitude() > 0.1f &&
                         (m_Input.x != 0.0f || m_Input.y != 0.0f);
    // The bob fades in and out over a few steps of the physics, not at once.
    const float dt = runtime::Time::fixed_delta_time();
    // The amount changes by 4 per second, so a full fade takes a quarter of a second.
    bob_amount_ = runtime::mathf::move_towards(bob_amount_, walking ? 1.0f : 0.0f, dt * 4.0f);
    // Runs from 0 just after a step to 1 just before the next. With an interval of 5 and 2 left to
    // go it is 0.6; an interval of 0 would divide by zero.
    const float stride =
        m_StepInterval > 0.0f ? 1.0f - (m_NextStep - m_StepCycle) / m_StepInterval : 0.0f;
    // Set from the rest position each time rather than added to the current one, so the camera
    // does not drift.
    m_Camera->transform().set_local_position(
        camera_rest_ + m_HeadBob.offset(stride, footsteps_, bob_amount_, since_landing_));
}

// Pushes loose bodies the character walks into. The test is for exactly Below: a move that touched
// the ground and a side at once still pushes.
void FirstPersonVRController::onControllerColliderHit(const runtime::ControllerColliderHit& hit) {
    // Standing on a body does not shove it.
    if (m_CollisionFlags == runtime::CollisionFlags::Below) return;
    runtime::Rigidbody* body = hit.rigidbody.get();
    // Forces do not move a kinematic body, and static scenery has no body at all.
    if (!body || body->isKinematic) return;
    // The mover's own velocity is what it actually covered, nothing once the
    // body blocks it; the push takes the pace the walker is walking at.
    const Vector3 pace(m_MoveDir.x, 0.0f, m_MoveDir.z);
    // A pace of 5 gives an impulse of 0.5, applied at the contact point, so an off-centre push
    // also turns the body.
    body->add_force_at_position(pace * 0.1f, hit.point, runtime::ForceMode::Impulse);
}

}  // namespace MAINCONTROLLER
