#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/physics/Rigidbody.h"

namespace Stratoform {

// The player jet's aerodynamic model: four control inputs and an air-brake
// flag become forces and torques on the jet's rigid body, once per physics
// step (Move, called by a control adapter).
class AeroplaneController : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> speedparticles;  // boost effect, shown by the battle manager
    float m_Lift = 0.002f;
    float m_ZeroLiftSpeed = 300.0f;
    float m_RollEffect = 1.0f;
    float m_PitchEffect = 1.0f;
    float m_YawEffect = 0.2f;
    float m_BankedTurnEffect = 0.5f;
    float m_AerodynamicEffect = 0.02f;
    float m_AutoTurnPitch = 0.5f;
    float m_AutoRollLevel = 0.2f;
    float m_AutoPitchLevel = 0.2f;
    float m_AirBrakesEffect = 3.0f;
    float m_ThrottleChangeSpeed = 0.3f;
    float m_DragIncreaseFactor = 0.001f;
    float m_MaxEnginePower = 40.0f;

    // Readable state of the last step.
    float Altitude = 0.0f;
    float Throttle = 0.0f;
    bool AirBrakes = false;
    float ForwardSpeed = 0.0f;
    float EnginePower = 0.0f;
    float RollAngle = 0.0f;   // radians
    float PitchAngle = 0.0f;  // radians
    float RollInput = 0.0f;
    float PitchInput = 0.0f;
    float YawInput = 0.0f;
    float ThrottleInput = 0.0f;

    float m_OriginalDrag = 0.0f;
    float m_OriginalAngularDrag = 0.0f;
    float m_AeroFactor = 0.0f;
    bool m_Immobilized = false;
    float m_BankedTurnAmount = 0.0f;
    runtime::Ref<runtime::Rigidbody> m_Rigidbody;

    static constexpr const char* type_name = "Stratoform::AeroplaneController";
    static void describe(runtime::TypeBuilder<AeroplaneController>& t);

    void onStart() override;
    void Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
              bool airBrakes);
    void Immobilize();
    void Reset();

  private:
    void ClampInputs();
    void CalculateRollAndPitchAngles();
    void AutoLevel();
    void CalculateForwardSpeed();
    void ControlThrottle();
    void CalculateDrag();
    void CaluclateAerodynamicEffect();
    void CalculateLinearForces();
    void CalculateTorque();
    void CalculateAltitude();
};

}  // namespace Stratoform
