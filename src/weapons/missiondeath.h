#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Armament {

// A marker component of mission targets; it has no behaviour of its own.
class missiondeath : public runtime::Component {
  public:
    static constexpr const char* type_name = "Armament::missiondeath";
    static void describe(runtime::TypeBuilder<missiondeath>&) {}
};

}  // namespace Armament
