#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Slider.h"

namespace MAINCONTROLLER {

// Reads a slider: when it first runs it takes the slider of the object named
// "Slider"; SetHealth copies its value into `speed`.
class SLIDER : public runtime::Component {
  public:
    float speed = 0.0f;
    runtime::Ref<runtime::Slider> mySlider;

    static constexpr const char* type_name = "MAINCONTROLLER::SLIDER";
    static void describe(runtime::TypeBuilder<SLIDER>& t);

    void SetHealth();

    void onStart() override;
};

}  // namespace MAINCONTROLLER
