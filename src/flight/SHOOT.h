#pragma once

#include "runtime/Animator.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Slider.h"

namespace Armament {
class WeaponController;
}

namespace Stratoform {

class AeroplaneController;

// Button handlers that fire or switch the weapons of whichever aircraft is
// tagged "Player".
class SHOOT : public runtime::Component {
  public:
    enum class GearState { Raised = -1, Lowered = 1 };

    runtime::Ref<runtime::Slider> hSlider;
    runtime::Ref<Armament::WeaponController> controllerwp;
    runtime::Ref<AeroplaneController> playercontroller;
    float player = 0.0f;
    float m_MaxEnginePower = 0.0f;
    runtime::Ref<runtime::Animator> m_Animator;
    GearState m_State = GearState::Lowered;

    static constexpr const char* type_name = "Stratoform::SHOOT";
    static void describe(runtime::TypeBuilder<SHOOT>& t);

    void onUpdate() override;

    void LaunchWeapon();
    void switcher();
    void flip();
    // Bound to the slider in the scene; the speed is the cockpit's business.
    void OnhSliderChanged() {}
};

}  // namespace Stratoform
