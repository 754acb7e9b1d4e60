#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/services/MarkerService.h"

namespace Stratoform {

// Shows the marker service at work: Q adds a copy of "Cube" at a random
// place with a marker of a random kind.
class DemoScript : public runtime::Component {
  public:
    runtime::Ref<runtime::MarkerService> offScreenArrow;

    static constexpr const char* type_name = "Stratoform::DemoScript";
    static void describe(runtime::TypeBuilder<DemoScript>& t);

    void onUpdate() override;
    void AddTarget();
    void RemoveTarget();
};

}  // namespace Stratoform
