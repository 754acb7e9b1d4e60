#pragma once

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"

namespace Armament {

// A timed damage-flash sequence: three parts shown and hidden in turn.
class soneffectdamage : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> one, two, three;

    static constexpr const char* type_name = "Armament::soneffectdamage";
    static void describe(runtime::TypeBuilder<soneffectdamage>& t);

    void onStart() override;
    runtime::Routine Sequence();

  private:
    static void show(const runtime::Ref<runtime::GameObject>& part, bool shown);
};

}  // namespace Armament
