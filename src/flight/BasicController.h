#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// Moves its object one unit per frame in world space while keys are held:
// W +z, S -z, A +x, D -x, Q +y, E -y; held keys add up.
class BasicController : public runtime::Component {
  public:
    static constexpr const char* type_name = "Stratoform::BasicController";
    static void describe(runtime::TypeBuilder<BasicController>& t);

    void onUpdate() override;
};

}  // namespace Stratoform
