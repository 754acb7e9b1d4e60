#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// A placeholder a scene may carry: no fields, no behaviour.
class ServerManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::ServerManager";
    static void describe(runtime::TypeBuilder<ServerManager>&) {}
};

}  // namespace MAINCONTROLLER
