#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/PointerHandler.h"

namespace runtime {
class FollowCamera;
}
namespace MAINCONTROLLER {
class CameraOrbit;
}

namespace Stratoform {

// Switches the overview camera between the automatic follow rig and the
// orbit camera: the orbit while a finger holds its screen element (the
// camera knob), the follow rig otherwise.
class CameraController : public runtime::Component, public runtime::PointerHandler {
  public:
    runtime::Ref<MAINCONTROLLER::CameraOrbit> cameraOrbit;
    runtime::Ref<runtime::FollowCamera> autoCam;

    static constexpr const char* type_name = "Stratoform::CameraController";
    static void describe(runtime::TypeBuilder<CameraController>& t);

    void OrbitActive();
    void AutocamActive();

    unsigned pointer_events() const override { return Down | Up; }
    void on_pointer_down(const runtime::PointerEvent& e) override;
    void on_pointer_up(const runtime::PointerEvent& e) override;

    void onStart() override;

  private:
    void use_orbit(bool on);
};

}  // namespace Stratoform
