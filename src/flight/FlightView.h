#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace Stratoform {

// A chase camera behind and above the jet tagged "Player"; SwitchCameras()
// cycles through further cameras, and this one takes over again whenever
// none of them is on.
class FlightView : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> Target;
    std::vector<runtime::Ref<runtime::GameObject>> Cameras;
    float FollowSpeedMult = 0.5f;
    float TurnSpeedMult = 5.0f;
    int indexCamera = 0;
    runtime::Vector3 Offset = runtime::Vector3(10.0f, 0.5f, 10.0f);
    runtime::Vector3 positionTargetUp;

    static constexpr const char* type_name = "Stratoform::FlightView";
    static void describe(runtime::TypeBuilder<FlightView>& t);

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

    void AddCamera(runtime::GameObject* cam);
    void SwitchCameras();

  private:
    static void set_camera_on(runtime::GameObject* o, bool on);
    static bool camera_on(const runtime::GameObject* o);
};

}  // namespace Stratoform
