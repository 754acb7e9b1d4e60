#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {

// The set of on-screen controls of a touch control scheme (sticks, tilt,
// touch buttons under its object): shown or hidden together.
class MobileControlRig : public Component {
  public:
    bool showControls = true;

    static constexpr const char* type_name = "Input::MobileControlRig";
    static void describe(TypeBuilder<MobileControlRig>& t);

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible);
    bool visible() const { return showControls; }

    void onEnable() override { SetVisible(showControls); }
};

}  // namespace runtime
