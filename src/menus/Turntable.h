#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// Turns its object slowly about the vertical axis: the hangar's aircraft stand.
class Turntable : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Turntable";
    float degreesPerSecond = 6.0f;

    static void describe(runtime::TypeBuilder<Turntable>& t);

    void onUpdate() override;
};

}  // namespace MAINCONTROLLER
