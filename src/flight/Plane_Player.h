#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// Marks the player's aircraft; no behaviour.
class Plane_Player : public runtime::Component {
  public:
    static constexpr const char* type_name = "Stratoform::Plane_Player";
    static void describe(runtime::TypeBuilder<Plane_Player>&) {}
};

}  // namespace Stratoform
