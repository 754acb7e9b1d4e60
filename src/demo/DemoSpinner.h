#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Demo {

// Turns its object about the world up axis at a steady rate.
class DemoSpinner : public runtime::Component {
  public:
    float degreesPerSecond = 90.0f;

    static constexpr const char* type_name = "Demo::DemoSpinner";
    static void describe(runtime::TypeBuilder<DemoSpinner>& t);
    void onUpdate() override;
};

}  // namespace Demo
