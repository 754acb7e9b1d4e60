#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// Marks a computer pilot's aircraft; no behaviour.
class Plane_AI : public runtime::Component {
  public:
    static constexpr const char* type_name = "Stratoform::Plane_AI";
    static void describe(runtime::TypeBuilder<Plane_AI>&) {}
};

}  // namespace Stratoform
