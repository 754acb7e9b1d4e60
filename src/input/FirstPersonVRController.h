#pragma once

#include <vector>

#include "input/FovKick.h"
#include "input/HeadBob.h"
#include "input/MouseLookVR.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/ControllerHitHandler.h"

namespace runtime {
class AudioSource;
class Camera;
}  // namespace runtime

namespace MAINCONTROLLER {

// First-person walking on the runtime's capsule character mover: moves by
// the virtual axes "Horizontal" and "Vertical" the way the camera looks,
// looks around with its look component, jumps with "Jump", sticks to the
// ground, falls, and plays footsteps (never the same clip twice running),
// the jump and the landing; the camera bobs with the steps. It pushes the
// loose bodies it walks into.
class FirstPersonVRController : public runtime::Component, public runtime::ControllerHitHandler {
  public:
    /* SET IN THE SCENE */
    bool m_IsWalking = true;
    float m_WalkSpeed = 4.0f;
    float m_RunSpeed = 8.0f;
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 5.0f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    MouseLookVR m_MouseLook;
    bool m_UseFovKick = true;
    FovKick m_FovKick;
    bool m_UseHeadBob = true;
    HeadBob m_HeadBob;
    float m_StepInterval = 5.0f;
    std::vector<runtime::Resource<runtime::AudioClip>> m_FootstepSounds;
    runtime::Resource<runtime::AudioClip> m_JumpSound;
    runtime::Resource<runtime::AudioClip> m_LandSound;

    /* RUN TIME */
    runtime::Ref<runtime::Camera> m_Camera;
    bool m_Jump = false;
    float m_YRotation = 0.0f;
    runtime::Vector2 m_Input;
    runtime::Vector3 m_MoveDir;
    runtime::Ref<runtime::CharacterController> m_CharacterController;
    runtime::CollisionFlags m_CollisionFlags = runtime::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    bool m_Jumping = false;
    runtime::Ref<runtime::AudioSource> m_AudioSource;

    static constexpr const char* type_name = "MAINCONTROLLER::FirstPersonVRController";
    static void describe(runtime::TypeBuilder<FirstPersonVRController>& t);

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onControllerColliderHit(const runtime::ControllerColliderHit& hit) override;

    // Footsteps played since the walk began.
    int footsteps_played() const { return footsteps_; }

  private:
    float GetInput();
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void PlayJumpSound();
    void PlayLandingSound();
    void UpdateCameraPosition(float speed);

    runtime::Vector3 camera_rest_;
    float bob_amount_ = 0.0f;
    float since_landing_ = 1e9f;
    int footsteps_ = 0;
    bool ready_ = false;
};

}  // namespace MAINCONTROLLER
