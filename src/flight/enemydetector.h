#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Stratoform {

// An arrow at the screen edge pointing to one target while the target is
// off screen: the object (a small model) sits just beyond the main camera's
// near plane, turned toward the target; it is hidden while the target is in
// view or gone.
class enemydetector : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> goTarget;

    static constexpr const char* type_name = "Stratoform::enemydetector";
    static void describe(runtime::TypeBuilder<enemydetector>& t);

    void onUpdate() override;
};

}  // namespace Stratoform
