#pragma once

#include "flight/TouchScreenVal.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/GuiSkin.h"

namespace Stratoform {

class FlightSystem;
class FlightView;

// Direct player control of an aircraft flown by FlightSystem: touch steering
// (left half), fire (right half), throttle strip (bottom of the left half) or
// tilt steering, and a desktop mapping.
class PlayerController : public runtime::Component {
  public:
    runtime::Ref<FlightSystem> flight;
    runtime::Ref<FlightView> View;
    bool Active = true;
    bool SimpleControl = false;
    bool Acceleration = false;  // true: tilt steering; false: touch steering
    float AccelerationSensitivity = 5.0f;
    TouchScreenVal controllerTouch, fireTouch, switchTouch, sliceTouch;
    runtime::Resource<runtime::GuiSkin> skin;
    bool ShowHowto = false;

    static constexpr const char* type_name = "Stratoform::PlayerController";
    static void describe(runtime::TypeBuilder<PlayerController>& t);

    void onStart() override;
    void onUpdate() override;
    void onGUI() override;

    void DesktopController();

  private:
    void MobileController();
    void LaunchWeapon();
    void SwitchWeapon();
    void SwitchView();
};

}  // namespace Stratoform
